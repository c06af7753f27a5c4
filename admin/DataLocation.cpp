/*
 * Maps a typed data location to the store file it names, and checks that this store is an existing
 * regular file.
 */
#include "admin/DataLocation.h"

#include <filesystem>
#include <system_error>

#include "core/StoreFiles.h"

namespace hadr {

std::string CheckedDataLocation(const std::string& typed) {
    const size_t slash = typed.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // A "." counts only after the last "/": data/x.abs becomes data/ followed by the data store
    // file name.
    if (typed.find('.', nameStart) == std::string::npos) return typed;
    if (slash == std::string::npos) return typed.substr(0, 1) + kDataStoreFileName;
    return typed.substr(0, slash + 1) + kDataStoreFileName;
}

bool DataLocationExists(const std::string& checkedLocation) {
    std::error_code error;
    // The error_code overload reports failure through `error` instead of throwing, so an
    // unreadable path counts as absent.
    return !checkedLocation.empty() && std::filesystem::is_regular_file(checkedLocation, error);
}

}  // namespace hadr
