// A FileSystem over another one that fails or "crashes" on request, for tests of what the engine does
// when the disk misbehaves.
//
// Every Read, ReadSome, Write, Flush and Truncate through a File of this file system is counted, one
// count per kind of operation over all its files. A fault armed for the Nth operation of a kind
// (counted from the moment it is armed) fires once:
//  - an I/O error: the operation does nothing and throws the engine's file error of its kind
//    (kFileRead, kFileWrite, kFileFlush, kFileTruncate) with EIO;
//  - a crash (writes and flushes only): the file system remembers, for every file, what the last
//    Flush made durable. At a crash the operation that crashes does not happen, and each 512-byte
//    sector that changed since the last flush of its file is, at random (seeded), kept as written,
//    lost (back to its durable bytes) or torn (a leading part written, the rest durable); a size
//    changed since the last flush is kept or lost at random. The result is written to the base
//    file system, which then holds what the "disk" holds. From then on every operation of every
//    File of this file system throws kFileWrite/kFileRead (the process is dead), until Revive().
// Opening, creating, removing and renaming pass through unchanged (and count as durable at once).
//
// Owns nothing but its bookkeeping; the base file system must outlive it. Not thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "store/platform/File.h"

namespace quorvane {

enum class FileOperation { kRead = 0, kWrite = 1, kFlush = 2, kTruncate = 3 };

class FaultInjectionFileSystem : public FileSystem {
public:
    explicit FaultInjectionFileSystem(FileSystem& base, uint64_t seed = 1);
    ~FaultInjectionFileSystem() override;

    // Arms one fault at the Nth (1-based) operation of the kind from now; replaces any armed fault.
    void FailAt(FileOperation operation, uint64_t n);
    // Crashes at the Nth write or flush from now.
    void CrashAt(FileOperation operation, uint64_t n);
    void Disarm();
    // Operations of the kind so far (not reset by arming).
    uint64_t Count(FileOperation operation) const;
    bool HasFired() const { return m_fired; }
    // Files of this file system not yet closed.
    size_t OpenFileCount() const;
    bool HasCrashed() const { return m_crashed; }
    // Lets the file system work again after a crash (Files opened before stay dead).
    void Revive();

    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override;
    std::unique_ptr<File> Create(const std::string& path) override;
    bool Exists(const std::string& path) override;
    bool IsReadOnlyFile(const std::string& path) override;
    void Remove(const std::string& path) override;
    void Rename(const std::string& from, const std::string& to) override;
    std::string CanonicalPath(const std::string& path) override;
    void CopyPermissions(const std::string& from, const std::string& to) override;

    // For the files of this class only.
    struct Tracked;
    // Counts the operation; true when an armed fault fires on it (the caller then fails or crashes).
    bool Fires(FileOperation operation);
    bool IsCrashFault() const { return m_crashFault; }
    void Crash();
    bool IsDead(uint64_t generation) const { return m_crashed || generation != m_generation; }
    uint64_t Generation() const { return m_generation; }
    std::shared_ptr<Tracked> TrackedFile(const std::string& path);

private:
    FileSystem& m_base;
    std::mt19937_64 m_random;
    uint64_t m_counts[4] = {};
    int m_armedKind = -1;
    uint64_t m_armedAt = 0;
    bool m_crashFault = false;
    bool m_fired = false;
    bool m_crashed = false;
    uint64_t m_generation = 0;
    std::map<std::string, std::shared_ptr<Tracked>> m_files;  // by canonical path
};

}  // namespace quorvane
