// The installation step: brings the three delivered stores into being in a data folder, since the
// system itself never creates them.
//
// InstallStores creates LedgroD.abs (register, settings row, library catalogue), ExDict.abs (the
// dictionary tables) and LedgroDLIBRARY.abs (the register in the library layout) in `dir`, each
// encrypted under `password` with cipher code 0, with every table and index of StoreSchema. The
// settings row points EDBLocation at the absolute path of dir's own LedgroD.abs, so the folder is its
// own configuration and data store. `sampleCount` generated register records (SampleRecords) are
// added, one transaction per kSampleBatch records.
//
// Throws InstallationError when a store file already exists in dir (nothing is touched), when the
// password is empty or does not fit the settings row, or when the store path does not fit
// EDBLocation; engine errors (EABSException) pass through. After a failure no store file created by
// the call is left behind. `dir` must exist; password is Windows-1252 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "store/platform/File.h"

namespace hadr {

class InstallationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kSampleBatch = 1000;

void InstallStores(const std::string& dir, const std::string& password, int sampleCount, int32_t today,
                   quorvane::FileSystem& fs = quorvane::FileSystem::Default());

// The path of the first delivered store file that already exists in dir, if any.
std::optional<std::string> FirstExistingStore(const std::string& dir, quorvane::FileSystem& fs);

// dir joined with a file name by "/".
std::string StorePath(const std::string& dir, const std::string& fileName);

}  // namespace hadr
