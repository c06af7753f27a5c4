// One backup: the data store and the dictionary copied into the slot the data store's copies choose
// (BackupSlots.h). The core of the Admin tab's "Backup" and of hadr-cli backup.
//
// Each copy is taken between commits and goes through "<slot>.part", flushed and renamed over the slot
// (store/file/StoreFileCopy.h): a copy that fails leaves the slot's former copy as it was, and a
// process killed meanwhile leaves every earlier backup intact. A failed copy does not stop the other.
// No password is needed: the copies stay encrypted as the stores are, under the password each carried
// when it was copied.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/platform/File.h"

namespace hadr {

struct BackupCopy {
    std::string source;
    std::string target;
    std::optional<std::string> error;  // the engine's text (file and system error) when the copy failed
};

struct BackupResult {
    int slot = 0;
    std::vector<BackupCopy> copies;
    bool AllCopied() const;
};

// Copies `dataStorePath` and, when not empty, `dictionaryPath` into the chosen slot. `progress` (may
// be empty) gets 0..100 over both copies. Throws nothing for a failed copy (see BackupCopy::error).
BackupResult BackupStores(quorvane::FileSystem& fs, const std::string& dataStorePath, const std::string& dictionaryPath,
                          const std::function<void(int)>& progress = {});

}  // namespace hadr
