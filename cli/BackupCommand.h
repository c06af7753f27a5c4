// hadr-cli backup DIR: the Admin tab's Backup of a data folder (its LedgroD.abs and ExDict.abs) into the
// next rotating slot, for cron. No password is needed: the copies stay encrypted. Prints each copy made;
// a copy that fails is printed on standard error with the file and the system's error, and gives exit
// status 1 (the other copy is still made).
#pragma once

#include "cli/Command.h"

namespace hadr::cli {

class BackupCommand : public Command {
public:
    BackupCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
