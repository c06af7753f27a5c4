// hadr-cli flags DIR --mark-todo|--unmark-todo|--clear-library|--clear-import [--step STEP]...: the Edit
// menu's bulk flag command over the view the steps make (the whole register without steps); prints the
// number of records changed.
#pragma once

#include "cli/RegisterCommand.h"

namespace hadr::cli {

class FlagsCommand : public RegisterCommand {
public:
    FlagsCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
