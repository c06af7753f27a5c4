/*
 * Runs backup without any password. It checks that the data store exists, then copies the data
 * store and the dictionary through BackupStores while a progress panel shows the percentage.
 * Afterwards it reports each copy on standard output, or its error on standard error.
 */
#include "cli/BackupCommand.h"

#include "admin/AdminTexts.h"
#include "admin/StoreBackup.h"
#include "cli/TerminalProgressPanel.h"
#include "core/StoreFiles.h"
#include "store/common/Errors.h"

namespace hadr::cli {

BackupCommand::BackupCommand()
    : Command("backup",
              "Copies the data store and the dictionary of a data folder into the next of three rotating backup "
              "slots (LedgroDBK1.abs ...); the copies stay encrypted.",
              {"DIR"}, {}) {}

int BackupCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::string& folder = args.positionals.at(0);
    const std::string data = JoinPath(folder, kDataStoreFileName);
    // A missing data store is an error raised before any copy starts, not a failed copy.
    if (!io.fs.Exists(data)) throw quorvane::EDatabaseError("", "Database file '" + data + "' does not exist");
    BackupResult result;
    {
        TerminalProgressPanel panel(io);
        PanelShown shown(panel, AdminText::kBackingUp);
        result = BackupStores(io.fs, data, JoinPath(folder, kDictionaryFileName),
                              [&](int percentDone) { panel.Move(percentDone); });
    }
    for (const BackupCopy& copy : result.copies) {
        if (copy.error) {
            io.err << TerminalLine(AdminText::kBackupFailed + copy.source + ": " + *copy.error) << "\n";
        } else {
            io.out << copy.source << " -> " << copy.target << "\n";
        }
    }
    // One failed copy is enough for exit status 1, even when the other copy was made.
    return result.AllCopied() ? kExitOk : kExitFaults;
}

}  // namespace hadr::cli
