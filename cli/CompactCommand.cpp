/*
 * Compacts a data folder by rebuilding its data store and then its dictionary with
 * RepairStoreFile, each under a progress panel. The same password is used for both stores. A
 * target that is not a directory is handed to RepairCommand under the name "compact". The first
 * engine error stops the run with status 1. Otherwise each store's losses and result lines are
 * printed, and the status is 0 only when both rebuilds were clean.
 */
#include "cli/CompactCommand.h"

#include <filesystem>
#include <system_error>

#include "admin/AdminTexts.h"
#include "admin/StoreRepair.h"
#include "cli/PasswordSource.h"
#include "cli/RepairCommand.h"
#include "cli/TerminalProgressPanel.h"
#include "core/StoreFiles.h"
#include "store/common/Errors.h"

namespace hadr::cli {

CompactCommand::CompactCommand()
    : StoreCommand("compact",
                   "Compacts the data store and the dictionary of a data folder (or one store file): the repair's "
                   "rebuild, which leaves no unused space behind.",
                   {"DIR|STORE"}, {}, false) {}

int CompactCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::string& target = args.positionals.at(0);
    std::error_code error;
    // The error_code form does not throw: a missing or unreadable path counts as not a directory
    // and goes the store-file way.
    if (!std::filesystem::is_directory(target, error)) return RepairCommand("compact").RunOn(args, io);

    const std::string data = JoinPath(target, kDataStoreFileName);
    // Only the data store is checked here, before the password is asked for.
    if (!io.fs.Exists(data)) throw quorvane::EDatabaseError("", "Database file '" + data + "' does not exist");
    const std::string password = ResolvePassword(args, io);
    bool clean = true;
    // The data store is rebuilt before the dictionary, so an error in the data store leaves the
    // dictionary untouched.
    for (const std::string& store : {data, JoinPath(target, kDictionaryFileName)}) {
        RepairOutcome outcome;
        {
            TerminalProgressPanel panel(io);
            PanelShown shown(panel, store + "\n" + AdminText::kCompacting);
            outcome = RepairStoreFile(io.fs, store, password, [&](int percentDone) { panel.Move(percentDone); });
        }
        if (outcome.error) {
            // The repair raised: this store is as it was, and the compaction stops here.
            io.err << TerminalLine(store + ": " + *outcome.error) << "\n";
            return kExitFaults;
        }
        io.out << store << ": " << outcome.recordsLost << " records lost, " << outcome.fieldsLost << " fields lost\n";
        PrintLines(outcome.resultText, io.out);
        // clean is cleared by either store and never set again, so one lossy rebuild gives status
        // 1.
        if (!outcome.Clean()) clean = false;
    }
    return clean ? kExitOk : kExitFaults;
}

}  // namespace hadr::cli
