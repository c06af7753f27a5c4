/*
 * Copies the data store, and the dictionary when one is given, into one backup slot chosen from
 * the data store's copies. Each copy's error is recorded instead of stopping the backup.
 */
#include "admin/StoreBackup.h"

#include <exception>

#include "admin/BackupSlots.h"
#include "store/file/StoreFileCopy.h"

namespace hadr {

bool BackupResult::AllCopied() const {
    for (const BackupCopy& copy : copies) {
        if (copy.error) return false;
    }
    return true;
}

BackupResult BackupStores(quorvane::FileSystem& fs, const std::string& dataStorePath, const std::string& dictionaryPath,
                          const std::function<void(int)>& progress) {
    BackupResult result;
    // The dictionary's copy takes the data store's slot, so both copies of one backup share a
    // number.
    result.slot = ChooseBackupSlot(fs, dataStorePath);
    std::vector<std::string> sources{dataStorePath};
    if (!dictionaryPath.empty()) sources.push_back(dictionaryPath);
    const int count = static_cast<int>(sources.size());
    for (int i = 0; i < count; ++i) {
        BackupCopy copy{sources[static_cast<size_t>(i)], BackupName(sources[static_cast<size_t>(i)], result.slot), {}};
        try {
            quorvane::CopyStoreFile(fs, copy.source, copy.target, [&](int percentDone) {
                // Each copy gets an equal share of 0..100. With two sources, the second at 50%
                // reports (100 + 50) / 2 = 75.
                if (progress) progress((i * 100 + percentDone) / count);
            });
        } catch (const std::exception& error) {
            copy.error = error.what();
        }
        result.copies.push_back(std::move(copy));
    }
    if (progress) progress(100);
    return result;
}

}  // namespace hadr
