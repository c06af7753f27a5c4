/*
 * Derives the data folder from a data store path by a case-insensitive search for the store file
 * name, and joins folders with "/".
 */
#include "core/StoreFiles.h"

#include <cctype>

namespace hadr {

namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string DataFolderOf(const std::string& dataStorePath) {
    // Upper-casing keeps the length, so the offset found fits the original:
    // "/srv/Data/ledgrod.abs" gives "/srv/Data".
    size_t at = Upper(dataStorePath).find(Upper(kDataStoreFileName));
    if (at == std::string::npos) return {};
    std::string folder = dataStorePath.substr(0, at);
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

}  // namespace hadr
