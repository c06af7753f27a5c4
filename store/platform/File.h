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
    // Non-blocking: returns false when another holder has a conflicting lock.
    virtual bool TryLockByte(uint64_t offset, bool exclusive) = 0;
    virtual void UnlockByte(uint64_t offset) = 0;

    virtual const std::string& Path() const = 0;
    virtual bool IsReadOnly() const = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Opens an existing file; throws kFileOpen ("Cannot open file:'%s' Error code: %d. ErrorMessage: %s").
    virtual std::unique_ptr<File> Open(const std::string& path, OpenMode mode) = 0;
    // Creates (or truncates) a file for reading and writing; throws kFileCreate / kFileBlankName.
    virtual std::unique_ptr<File> Create(const std::string& path) = 0;
    virtual bool Exists(const std::string& path) = 0;
    // Whether the file carries no write permission for us (the read-only attribute).
    virtual bool IsReadOnlyFile(const std::string& path) = 0;
    virtual void Remove(const std::string& path) = 0;
    // Replaces `to` by `from` in one step and makes the folder entry durable.
    virtual void Rename(const std::string& from, const std::string& to) = 0;
    // An absolute, normalised form of the path: the key of the process-wide list of open stores.
    virtual std::string CanonicalPath(const std::string& path) = 0;

    // The real file system of the machine.
    static FileSystem& Default();
};

// A file system held in memory: files vanish with the object. Locks behave as on disk.
std::unique_ptr<FileSystem> NewMemoryFileSystem();

}  // namespace quorvane
