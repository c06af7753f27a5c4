// hadr-cli sync-email DIR: SyncEmailList, as every pick-list refresh runs it: the register's referrer and
// address pairs missing from the dictionary's e-mail list are added; prints how many.
#pragma once

#include "cli/RegisterCommand.h"

namespace hadr::cli {

class SyncEmailCommand : public RegisterCommand {
public:
    SyncEmailCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
