// The only door to the operating system's files. Every byte the engine reads or writes
// goes through a File opened by a FileSystem, so tests can swap in an in-memory or a
// fault-injecting implementation.
//
// All failures throw EABSException with the engine's fixed file-error texts
// ("Cannot Read from file: '%s' Position = %d, ...") and native codes kFileRead etc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quorvane {

enum class OpenMode {
    kReadOnly,   // read only, shared for reading and writing
    kReadWrite,  // read and write, shared for reading and writing
    kExclusive,  // read and write, for this open file alone (emulated with a lock on a reserved byte)
};

class File {
public:
    virtual ~File() = default;

    // Reads exactly n bytes at offset; throws kFileRead when fewer are available.
    virtual void Read(uint64_t offset, void* buffer, size_t n) = 0;
    // Reads up to n bytes at offset; returns how many were read (0 at or past the end).
    virtual size_t ReadSome(uint64_t offset, void* buffer, size_t n) = 0;
    virtual void Write(uint64_t offset, const void* buffer, size_t n) = 0;
    virtual uint64_t Size() = 0;
    virtual void Truncate(uint64_t size) = 0;
    // Makes everything written so far durable.
    virtual void Flush() = 0;

    // Byte-range locks on single bytes, held by this open file (not by the process):
    // two File objects of one process on the same path exclude each other, as on Windows.
    // Non-blocking: returns false when the lock cannot be had. The rules are Windows' rules and
    // treat this File like any other holder: an exclusive lock needs the byte free of every lock,
    // this File's own included; a shared lock needs it free of exclusive locks. Shared locks of
    // one File stack, and each needs its own UnlockByte. Unlocking a byte not held does nothing.
    // Closing the File releases its locks. Offsets from 0x7FFF'FFFF'0000'0000 up are reserved.
    // A read-only File whose file the process may not write takes an exclusive lock as a shared
    // one at the operating-system level: it still excludes every writer, but not another such
    // reader (neither can change the file).
    virtual bool TryLockByte(uint64_t offset, bool exclusive) = 0;
    virtual void UnlockByte(uint64_t offset) = 0;

    virtual const std::string& Path() const = 0;
    virtual bool IsReadOnly() const = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Opens an existing file; throws kFileOpen ("Cannot open file:'%s' Error code: %d. ErrorMessage: %s").
    // A missing file gives Error code 2; a file another File holds in kExclusive mode, or a
    // kExclusive open of a file that is open elsewhere, gives the sharing violation, code 32.
    // Writing through a kReadOnly File throws kFileWrite even where the descriptor could write.
    virtual std::unique_ptr<File> Open(const std::string& path, OpenMode mode) = 0;
    // Creates (or truncates) a file for reading and writing, shared as kReadWrite; throws
    // kFileCreate / kFileBlankName. A file held in kExclusive mode elsewhere is left untouched.
    virtual std::unique_ptr<File> Create(const std::string& path) = 0;
    virtual bool Exists(const std::string& path) = 0;
    // Whether the file carries no write permission for us (the read-only attribute): false for a
    // missing file; true for a file without any write permission bit even when root could write it.
    virtual bool IsReadOnlyFile(const std::string& path) = 0;
    // Throws kFileRemove, also when the file does not exist. Open Files keep their contents.
    virtual void Remove(const std::string& path) = 0;
    // Replaces `to` by `from` in one step and makes the folder entry durable; throws kFileRename.
    virtual void Rename(const std::string& from, const std::string& to) = 0;
    // An absolute, normalised form of the path: the key of the process-wide list of open stores.
    virtual std::string CanonicalPath(const std::string& path) = 0;
    // Gives `to` the permission bits of `from`, so that a file made beside another (a store's journal)
    // is readable by no more users than it. Does nothing where files carry no permissions; throws nothing.
    virtual void CopyPermissions(const std::string& from, const std::string& to) {}

    // The real file system of the machine.
    static FileSystem& Default();
};

// A file system held in memory: files vanish with the object. Locks behave as on disk.
std::unique_ptr<FileSystem> NewMemoryFileSystem();

}  // namespace quorvane
