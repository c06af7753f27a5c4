// hadr-cli keycheck KEY: the check a pattern key passes before it is stored or selected. Prints the
// check's messages, one a line, and exits 1 when the key is refused; prints nothing and exits 0 when it
// is accepted.
#pragma once

#include "cli/Command.h"

namespace hadr::cli {

class KeyCheckCommand : public Command {
public:
    KeyCheckCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
