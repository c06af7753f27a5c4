/*
 * Opens the register and its dictionary, runs SyncEmailList over the data module and prints the
 * value it returns. The dictionary is opened first because the e-mail list is kept there.
 */
#include "cli/SyncEmailCommand.h"

#include "views/EmailList.h"

namespace hadr::cli {

SyncEmailCommand::SyncEmailCommand()
    : RegisterCommand("sync-email", "Adds the register's referrer e-mail pairs missing from the e-mail list.", {"DIR"},
                      {}) {}

int SyncEmailCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::unique_ptr<OpenedRegister> opened = OpenRegister(args, io);
    OpenDictionary(*opened);
    io.out << SyncEmailList(opened->data) << "\n";
    return kExitOk;
}

}  // namespace hadr::cli
