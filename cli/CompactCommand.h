// hadr-cli compact DIR|STORE: on a data folder, the Admin tab's Compact/Repair of its data store and
// dictionary (--password is their password); on a store file, the same rebuild as repair. For a
// folder it prints, per store, how many records and fields the repair lost and the engine's result
// lines; exit status 0 when both were rebuilt without loss, 1 otherwise (an engine error stops it and
// leaves the store as it was).
#pragma once

#include "cli/StoreCommand.h"

namespace hadr::cli {

class CompactCommand : public StoreCommand {
public:
    CompactCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
