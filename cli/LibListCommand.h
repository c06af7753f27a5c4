// hadr-cli lib-list DIR: the library catalogue, one row a line as CSV (Service, UserName, DateSet).
#pragma once

#include "cli/LibraryCommand.h"

namespace hadr::cli {

class LibListCommand : public LibraryCommand {
public:
    LibListCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
