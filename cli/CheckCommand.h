// hadr-cli check STORE: walks every page and structure of the store; one line per fault found on
// standard output and exit status 1, or "No faults found." and 0.
#pragma once

#include "cli/StoreCommand.h"

namespace hadr::cli {

class CheckCommand : public StoreCommand {
public:
    CheckCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
