#include "store/maintenance/StoreMaintenance.h"

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/components/DatabaseMaintenance.h"
#include "store/components/StoreConnections.h"
#include "store/components/TABSDatabase.h"
#include "store/maintenance/MaintenanceProgress.h"
#include "store/maintenance/StoreRebuild.h"
#include "store/platform/File.h"

namespace quorvane {

namespace {

constexpr char kTemporarySuffix[] = ".tmp";

void RemoveIfPresent(FileSystem& fs, const std::string& path) {
    try {
        if (fs.Exists(path)) fs.Remove(path);
    } catch (...) {
        // Nothing more can be done about it; the error that ended the operation matters more.
    }
}

void PutInPlace(TABSDatabase& database, const std::string& newFile) {
    FileSystem& fs = database.StoreFileSystem();
    const std::string path = database.StoreFileName();
    // A connection made meanwhile would go on writing the replaced file.
    if (StoreConnections::IsOpen(fs, fs.CanonicalPath(path))) {
        throw EABSException(native::kDatabaseFileInUse, Format("Error - database file %s is in use.", path.c_str()));
    }
    fs.Rename(newFile, path);
}

bool RunMaintenance(TABSDatabase& database, MaintenanceProgress progress, RebuildRequest request,
                    std::string& errorText) {
    if (database.DatabaseName().empty()) throw EDatabaseError(database.Name(), "Database name missing");
    if (database.Connected()) {
        throw EDatabaseError(database.Name(), "Cannot perform this operation on an open database");
    }
    FileSystem& fs = database.StoreFileSystem();
    request.targetPath = database.StoreFileName() + kTemporarySuffix;
    progress.Before();
    errorText.clear();
    bool replaced = false;
    try {
        replaced = StoreRebuild(database, request, progress, errorText).Run();
        if (replaced) PutInPlace(database, request.targetPath);
    } catch (...) {
        RemoveIfPresent(fs, request.targetPath);
        try {
            progress.After();
        } catch (...) {
            // The operation's own error is the one to report.
        }
        throw;
    }
    if (replaced && !request.repair) {
        database.SetPassword(request.password);
        database.SetCipherAlgorithm(request.cipherCode);
    }
    if (!replaced) {
        if (request.repair && errorText.empty()) errorText = "Unknown error";
        RemoveIfPresent(fs, request.targetPath);
    }
    progress.After();
    return replaced;
}

}  // namespace

bool RepairStore(TABSDatabase& database, std::string& errorText) {
    RebuildRequest request;
    request.repair = true;
    return RunMaintenance(database, MaintenanceProgress::ForRepair(database), request, errorText);
}

bool ChangeStorePassword(TABSDatabase& database, const std::string& newPassword, uint8_t cipherCode,
                         std::string& errorText) {
    RebuildRequest request;
    request.password = newPassword;
    request.cipherCode = cipherCode;
    return RunMaintenance(database, MaintenanceProgress::ForPasswordChange(database), request, errorText);
}

namespace {

class StoreRebuildMaintenance : public DatabaseMaintenance {
public:
    bool Repair(TABSDatabase& database, std::string& errorText) override { return RepairStore(database, errorText); }
    bool ChangePassword(TABSDatabase& database, const std::string& newPassword, uint8_t cipherCode,
                        std::string& errorText) override {
        return ChangeStorePassword(database, newPassword, cipherCode, errorText);
    }
};

StoreRebuildMaintenance g_storeRebuildMaintenance;
[[maybe_unused]] const bool g_installed = (SetDatabaseMaintenance(&g_storeRebuildMaintenance), true);

}  // namespace

}  // namespace quorvane

// Nothing in the component model refers to this file, so a static library would leave it out of a
// program; the engine's CMake target makes every program that links it ask for this symbol.
extern "C" void quorvane_link_store_maintenance() {}

namespace quorvane {}  // namespace quorvane
