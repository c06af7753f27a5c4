// hadr-cli passwd STORE --new-password NEW [--cipher CODE]: rewrites the store under a new password
// (an empty one makes it a plain store), with the cipher code 0-7 given or the store's own. The current
// password comes from --password, HADR_PASSWORD or the prompt. Exit status 0 when the password was
// changed.
#pragma once

#include "cli/StoreCommand.h"

namespace hadr::cli {

class PasswdCommand : public StoreCommand {
public:
    PasswdCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
