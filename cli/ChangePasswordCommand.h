// hadr-cli change-password PROGDIR [--new-password-fd N] [--library LIBRARY]...: the Admin tab's Save
// of a new program access password followed by its Change Password, over the whole installation the
// program folder names, all or nothing. --password is the current program access password; the new one
// NEW comes from file descriptor N, HADR_NEW_PASSWORD or the terminal (PasswordSource.h), never from the
// command line. The configuration store goes to NEW (trimmed); the data store, dictionary, library template and the
// libraries named go to the data access password when one is set, else NEW. Prints the messages the Admin tab shows
// ("ALL DONE..." on success); exit status 0 only when every store was changed, 1 when the change
// stopped (every store then keeps its former password, and the settings name it), 2 for a refusal (a
// blank new password) before anything changed.
#pragma once

#include "cli/InstallationCommand.h"

namespace hadr::cli {

class ChangePasswordCommand : public InstallationCommand {
public:
    ChangePasswordCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
