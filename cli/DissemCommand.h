// hadr-cli dissem DIR [--filter TEXT] [--step STEP]...: the "Dissemination" button: the register ordered
// by referrer (order code 3), its view written as the dissemination text DISM + compact date + ".txt"
// in DIR. Prints the file's path and the number of records.
#pragma once

#include "cli/RegisterCommand.h"

namespace hadr::cli {

class DissemCommand : public RegisterCommand {
public:
    DissemCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
