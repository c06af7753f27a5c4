/*
 * Path helpers for libraries: recognising and displaying library paths, checking a new library
 * name against its folder and the catalogue, identifying files by device and inode, and renaming
 * without overwriting. Catalogue comparisons ignore letter case, and the folder is scanned for a
 * file of the same name in any case. A successful RenameNoReplace also flushes the destination
 * folder to disk.
 */
#include "library/LibraryPaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "library/LibraryTexts.h"
#include "store/platform/CaseMapping.h"

namespace hadr {

namespace {

// Control characters below 32 are refused along with the listed ones; refusing '/' and '\\' keeps
// the name a single path component.
bool InvalidNameCharacter(char c) {
    if (static_cast<unsigned char>(c) < 32) return true;
    switch (c) {
        case '.':
        case '\\':
        case '*':
        case ',':
        case '?':
        case '/':
            return true;
        default:
            return false;
    }
}

// An empty name, or one with a leading or trailing space, is refused.
bool BadName(const std::string& name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ') return true;
    for (char c : name)
        if (InvalidNameCharacter(c)) return true;
    return false;
}

// "/a/b" gives "/a", "/b" gives "/", and "b" gives "."; only '/' separates here, while FileNameOf
// also splits on '\\'.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether a file of this name, in any letter case, is in the folder. The folder is case-sensitive but
// the catalogue is not: two files differing only in case would share one catalogue row.
bool NameInFolder(const std::string& folder, const std::string& fileName) {
    std::error_code error;
    // An error opening or stepping through the folder ends the scan and counts as not found.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (SameCataloguePath(it->path().filename().string(), fileName)) return true;
    }
    return false;
}

// Flushing the folder makes the rename itself durable; a folder that cannot be opened is passed
// over.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool IsLibraryPath(const std::string& path) {
    const std::string upper = quorvane::UpperCase(path);
    return upper.find(".ABS") != std::string::npos && upper.find("DLIBRARY") != std::string::npos;
}

// Drops as many trailing characters as the library suffix has; a name no longer than the suffix
// becomes empty before the display suffix is added.
std::string LibraryDisplayName(const std::string& path) {
    std::string name = FileNameOf(path);
    const size_t suffix = std::string(LibraryText::kLibrarySuffix).size();
    name.resize(name.size() > suffix ? name.size() - suffix : 0);
    return name + LibraryText::kDisplayNameSuffix;
}

// Sizes are compared first, so differing lengths never reach the upper-casing.
bool SameCataloguePath(const std::string& a, const std::string& b) {
    return a.size() == b.size() && quorvane::UpperCase(a) == quorvane::UpperCase(b);
}

NewLibraryPath CheckNewLibraryName(const std::string& folder, const std::string& name,
                                   const std::vector<std::string>& cataloguePaths) {
    NewLibraryPath result;
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // The path is built before any check so every refusal message can show it.
    result.path = base + name + LibraryText::kLibrarySuffix;
    if (BadName(name)) {
        result.refusal = LibraryText::kInvalidName;
        return result;
    }
    if (result.path.size() > kCataloguePathSize) {
        result.refusal = LibraryText::kPathTooLongPrefix + result.path + LibraryText::kPathTooLongSuffix;
        return result;
    }
    // The name rules above leave no way out of the folder; the canonical check keeps it so should they
    // ever be loosened.
    std::error_code error;
    // The folder must exist for the canonical form; a failure of either call, or a parent other
    // than the folder, is treated as an invalid name.
    const std::filesystem::path canonicalFolder = std::filesystem::canonical(folder.empty() ? "." : folder, error);
    const std::filesystem::path canonicalParent = std::filesystem::weakly_canonical(result.path, error).parent_path();
    if (error || canonicalParent != canonicalFolder) {
        result.refusal = LibraryText::kInvalidName;
        return result;
    }
    // Taken as existing when the folder holds the name in any case, or any catalogue path matches
    // it.
    bool exists = NameInFolder(folder.empty() ? "." : folder, FileNameOf(result.path));
    for (const std::string& path : cataloguePaths) exists = exists || SameCataloguePath(path, result.path);
    if (exists) result.refusal = LibraryText::kAlreadyExistsPrefix + result.path + LibraryText::kAlreadyExistsSuffix;
    return result;
}

std::optional<FileId> IdentityOf(const std::string& path) {
    struct stat status {};
    // An empty path or a failed stat gives no identity.
    if (path.empty() || ::stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileId{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

// False when the first path cannot be stat'd; otherwise true only when both resolve to the same
// device and inode, so two spellings or hard links of one file match.
bool SameFile(const std::string& a, const std::string& b) {
    const std::optional<FileId> first = IdentityOf(a);
    return first && first == IdentityOf(b);
}

void RenameNoReplace(const std::string& from, const std::string& to) {
    // With RENAME_NOREPLACE an existing target makes the call fail with EEXIST, which is thrown;
    // only EINVAL and ENOSYS fall back to link and unlink.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        const int error = errno;
        if (error != EINVAL && error != ENOSYS)
            throw std::system_error(error, std::generic_category(), "Cannot rename '" + from + "' to '" + to + "'");
        // A file system without the no-replace rename: a hard link refuses an existing name too.
        if (::link(from.c_str(), to.c_str()) != 0)
            throw std::system_error(errno, std::generic_category(), "Cannot rename '" + from + "' to '" + to + "'");
        ::unlink(from.c_str());
    }
    SyncFolder(FolderOf(to));
}

// Any error from unlink is ignored.
void RemoveQuietly(const std::string& path) {
    ::unlink(path.c_str());
}

}  // namespace hadr
