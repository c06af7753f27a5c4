// The change of passwords over several store files, all or nothing: either every store ends under its
// target password, or every store is back under the password it carried before.
//
// ReencryptStores:
//  1. Opens every store with the password it carries (learning its cipher code) and refuses a store
//     that does not open or may not be written. Nothing is changed yet.
//  2. Checks that the folder of every store to change has room for its rebuilt copy (the engine
//     writes the new file beside the old one before it takes its place).
//  3. Re-encrypts, in the given order, every store not already under its target (a store whose
//     password already is its target is skipped: the configuration store serving as the data store is
//     rebuilt once), keeping each store's cipher code.
//  4. On a failure, changes the stores already done back, in reverse order, and reports the store that
//     failed with the engine's text.
// Afterwards each store's `carried` holds the password it carries now, including after a failure and a
// change back that failed too (those are listed in notChangedBack). Never throws for the engine's
// errors.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/platform/File.h"

namespace hadr {

struct StoreToReencrypt {
    std::string path;
    std::string carried;  // the password the store carries now
    std::string target;   // the password it is to carry
    quorvane::FileSystem* fs = nullptr;
};

struct ReencryptionReport {
    bool done = false;
    std::string failedStore;  // the path of the store at which it stopped
    std::string failure;      // the engine's text, or why it was refused
    std::vector<std::string> notChangedBack;
};

// Bytes free for the files of a folder; nothing when that cannot be learnt (the check is then skipped).
using FreeSpaceProbe = std::function<std::optional<uint64_t>(const std::string& folder)>;
std::optional<uint64_t> AvailableSpace(const std::string& folder);

// Room a store's rebuild needs beside it: its size, an eighth more and a megabyte.
uint64_t RoomForRebuild(uint64_t storeBytes);

// `beforeChanges` (may be empty) runs once the checks have passed, before the first store is changed;
// when it throws, nothing is changed and its error is reported at the first store. `progress` (may be
// empty) gets 0..100 over the stores changed. While a store changes, the engine's progress window
// shows as well when the program installed one; its "Abort" stops that store's change, which counts as
// its failure (the stores done are changed back, silently and to their end).
ReencryptionReport ReencryptStores(std::vector<StoreToReencrypt>& stores, const FreeSpaceProbe& freeSpace,
                                   const std::function<void()>& beforeChanges = {},
                                   const std::function<void(int)>& progress = {});

}  // namespace hadr
