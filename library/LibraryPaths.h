// Library file names and paths: the library test, the display name a catalogue row shows, the rules a
// typed library name must pass before anything is created, and the file identity by which the
// program tells its own stores from a library whatever path names them.
//
// Paths are the bytes the file system takes ("/" separates folders). These routines look at the
// machine's own file system (a store in memory has no folder to list and no inode).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hadr {

// The most a catalogue row's Service field holds.
inline constexpr size_t kCataloguePathSize = 175;

// A path is a library when its upper-case form holds both ".ABS" and "DLIBRARY" (the folders count too).
bool IsLibraryPath(const std::string& path);
// The file name without its folders and its last 12 characters, followed by " Library"
// (/data/MarchdLibrary.abs gives "March Library").
std::string LibraryDisplayName(const std::string& path);
// Upper-case equality, as the catalogue compares paths.
bool SameCataloguePath(const std::string& a, const std::string& b);

// The check of a name typed for a new library, in `folder`, against the files there and the catalogue's
// paths. Refused: a name that is empty or blank, starts or ends with a blank, or holds a character
// below 32 or one of . \ * , ? / (kInvalidName); a path a catalogue row cannot hold (too long); a path
// whose canonical parent is not the folder; a name that exists already in the folder or the catalogue
// when letter case is ignored.
struct NewLibraryPath {
    std::string path;     // folder + "/" + name + "dLibrary.abs"
    std::string refusal;  // the message for the user; empty when the name is accepted
    bool Accepted() const { return refusal.empty(); }
};
NewLibraryPath CheckNewLibraryName(const std::string& folder, const std::string& name,
                                   const std::vector<std::string>& cataloguePaths);

// A file's identity (device and inode), following symbolic links; nothing when it does not exist.
struct FileId {
    uint64_t device = 0;
    uint64_t inode = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};
std::optional<FileId> IdentityOf(const std::string& path);
// Whether both paths name one existing file (hard links, symbolic links and "./" included).
bool SameFile(const std::string& a, const std::string& b);

// Renames `from` to `to` only when nothing exists at `to`, and makes the folder entry durable. Throws
// std::system_error (EEXIST when `to` exists).
void RenameNoReplace(const std::string& from, const std::string& to);
// Removes a file; does nothing when it is gone. Throws nothing.
void RemoveQuietly(const std::string& path);

}  // namespace hadr
