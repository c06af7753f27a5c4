// The store files of an installation by name, and the paths the program derives from a data store
// path. "/" separates folders.
#pragma once

#include <string>

namespace hadr {

inline constexpr const char* kDataStoreFileName = "LedgroD.abs";
inline constexpr const char* kDictionaryFileName = "ExDict.abs";
inline constexpr const char* kLibraryTemplateFileName = "LedgroDLIBRARY.abs";

// The data folder of a data store path: the path up to the first "LEDGROD.ABS" of its upper-case form,
// less a trailing separator; empty when the name is not in it.
std::string DataFolderOf(const std::string& dataStorePath);

// folder + "/" + name.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace hadr
