// hadr-cli init DIR [--password P] [--sample N]: creates the stores of a fresh installation in DIR
// (made when missing), each encrypted under the password, with N generated register records.
#pragma once

#include "cli/Command.h"

namespace hadr::cli {

class InitCommand : public Command {
public:
    InitCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
