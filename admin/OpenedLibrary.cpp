/*
 * Gives the user's last chosen library only when it is a library path that has a remembered
 * password.
 */
#include "admin/OpenedLibrary.h"

#include "library/LibraryPaths.h"

namespace hadr {

std::optional<std::string> LastChosenLibrary::LastOpened() const {
    const std::string& path = m_values.currentLibraryPath;
    if (path.empty() || !IsLibraryPath(path) || !m_values.storePasswords.Find(path)) return std::nullopt;
    return path;
}

}  // namespace hadr
