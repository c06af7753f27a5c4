// A file system held in memory, for tests and for stores that need no disk.
//
// Every path names one shared node: File objects opened on the same path see the same bytes and
// the same lock table, in which each File is one holder, so locks and share modes behave as the
// disk implementation's do. Removing or renaming over a path detaches the node from the name; Files
// still open on it keep their bytes, as on disk. Folders do not exist: any absolute path may be
// created. All operations are thread-safe (the directory and each node have a mutex; the directory's
// is always taken first).
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>

#include "store/platform/ByteLockHolds.h"
#include "store/platform/File.h"
#include "store/platform/FileErrors.h"

namespace quorvane {

namespace {

// Writes beyond this size fail as on a disk that refuses the size, instead of exhausting memory.
constexpr uint64_t kMaxMemoryFileSize = uint64_t{1} << 40;

struct MemoryNode {
    std::mutex mutex;
    std::string bytes;
    std::map<uint64_t, ByteLockHolds> holders;  // by the holder id of each open File

    // Whether a lock may be taken; the holder's own locks count like anybody else's.
    bool Permits(uint64_t offset, bool exclusive) const {
        for (const auto& [id, holds] : holders) {
            if (!holds.Permits(offset, exclusive)) {
                return false;
            }
        }
        return true;
    }
};

uint64_t NextHolderId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

// Zero when the file may grow to `end` bytes; else the errno to report.
int SizeError(uint64_t offset, uint64_t n) {
    return (offset > kMaxMemoryFileSize || n > kMaxMemoryFileSize - offset) ? EFBIG : 0;
}

class MemoryFile : public File {
public:
    MemoryFile(std::shared_ptr<MemoryNode> node, std::string path, bool readOnly, uint64_t holderId)
        : m_node(std::move(node)), m_path(std::move(path)), m_readOnly(readOnly), m_holderId(holderId) {}

    ~MemoryFile() override {
        std::lock_guard guard(m_node->mutex);
        m_node->holders.erase(m_holderId);
    }

    void Read(uint64_t offset, void* buffer, size_t n) override {
        std::lock_guard guard(m_node->mutex);
        const size_t done = CopyOut(offset, buffer, n);
        if (done < n) {
            ThrowFileRead(m_path, offset, n, offset + done, Length(), FileError::EndOfFile());
        }
    }

    size_t ReadSome(uint64_t offset, void* buffer, size_t n) override {
        std::lock_guard guard(m_node->mutex);
        return CopyOut(offset, buffer, n);
    }

    void Write(uint64_t offset, const void* buffer, size_t n) override {
        std::lock_guard guard(m_node->mutex);
        const int error = m_readOnly ? EBADF : SizeError(offset, n);
        if (error != 0) {
            ThrowFileWrite(m_path, offset, n, offset, Length(), FileError::FromErrno(error));
        }
        if (n == 0) {
            return;
        }
        std::string& bytes = m_node->bytes;
        if (offset + n > bytes.size()) {
            Resize(offset + n,
                   [&](int e) { ThrowFileWrite(m_path, offset, n, offset, Length(), FileError::FromErrno(e)); });
        }
        std::memcpy(bytes.data() + offset, buffer, n);
    }

    uint64_t Size() override {
        std::lock_guard guard(m_node->mutex);
        return m_node->bytes.size();
    }

    void Truncate(uint64_t size) override {
        std::lock_guard guard(m_node->mutex);
        const int error = m_readOnly ? EBADF : SizeError(size, 0);
        if (error != 0) {
            ThrowFileTruncate(m_path, size, FileError::FromErrno(error));
        }
        Resize(size, [&](int e) { ThrowFileTruncate(m_path, size, FileError::FromErrno(e)); });
    }

    void Flush() override {}

    bool TryLockByte(uint64_t offset, bool exclusive) override {
        std::lock_guard guard(m_node->mutex);
        if (!m_node->Permits(offset, exclusive)) {
            return false;
        }
        m_node->holders[m_holderId].Add(offset, exclusive);
        return true;
    }

    void UnlockByte(uint64_t offset) override {
        std::lock_guard guard(m_node->mutex);
        const auto it = m_node->holders.find(m_holderId);
        if (it != m_node->holders.end()) {
            it->second.Release(offset);
        }
    }

    const std::string& Path() const override { return m_path; }
    bool IsReadOnly() const override { return m_readOnly; }

private:
    size_t CopyOut(uint64_t offset, void* buffer, size_t n) const {
        const std::string& bytes = m_node->bytes;
        if (offset >= bytes.size()) {
            return 0;
        }
        const size_t done = std::min<uint64_t>(n, bytes.size() - offset);
        std::memcpy(buffer, bytes.data() + offset, done);
        return done;
    }

    int64_t Length() const { return static_cast<int64_t>(m_node->bytes.size()); }

    template <typename Fail>
    void Resize(uint64_t size, Fail fail) {
        try {
            m_node->bytes.resize(size);
        } catch (const std::bad_alloc&) {
            fail(ENOSPC);
        } catch (const std::length_error&) {
            fail(EFBIG);
        }
    }

    std::shared_ptr<MemoryNode> m_node;
    std::string m_path;
    bool m_readOnly;
    uint64_t m_holderId;
};

class MemoryFileSystem : public FileSystem {
public:
    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
        std::lock_guard guard(m_mutex);
        const auto it = m_files.find(CanonicalPath(path));
        if (it == m_files.end()) {
            ThrowFileOpen(path, FileError::FromErrno(ENOENT));
        }
        const auto holderId = TakeShareLock(*it->second, mode == OpenMode::kExclusive);
        if (holderId == 0) {
            ThrowFileOpen(path, FileError::SharingViolation());
        }
        return std::make_unique<MemoryFile>(it->second, path, mode == OpenMode::kReadOnly, holderId);
    }

    std::unique_ptr<File> Create(const std::string& path) override {
        if (IsBlankFileName(path)) {
            ThrowFileBlankName();
        }
        std::lock_guard guard(m_mutex);
        auto& node = m_files[CanonicalPath(path)];
        if (!node) {
            node = std::make_shared<MemoryNode>();
        }
        const auto holderId = TakeShareLock(*node, false);
        if (holderId == 0) {
            ThrowFileCreate(path, FileError::SharingViolation());
        }
        {
            std::lock_guard nodeGuard(node->mutex);
            node->bytes.clear();
        }
        return std::make_unique<MemoryFile>(node, path, false, holderId);
    }

    bool Exists(const std::string& path) override {
        std::lock_guard guard(m_mutex);
        return m_files.count(CanonicalPath(path)) != 0;
    }

    bool IsReadOnlyFile(const std::string&) override { return false; }

    void Remove(const std::string& path) override {
        std::lock_guard guard(m_mutex);
        if (m_files.erase(CanonicalPath(path)) == 0) {
            ThrowFileRemove(path, FileError::FromErrno(ENOENT));
        }
    }

    void Rename(const std::string& from, const std::string& to) override {
        std::lock_guard guard(m_mutex);
        const auto it = m_files.find(CanonicalPath(from));
        if (it == m_files.end()) {
            ThrowFileRename(from, to, FileError::FromErrno(ENOENT));
        }
        auto node = it->second;
        m_files.erase(it);
        m_files[CanonicalPath(to)] = std::move(node);
    }

    // Relative paths hang off the root, as if the current folder were "/".
    std::string CanonicalPath(const std::string& path) override {
        if (path.empty()) {
            return {};
        }
        const std::filesystem::path p = path.front() == '/' ? path : "/" + path;
        return p.lexically_normal().string();
    }

private:
    // The id of the new holder, or 0 when the share mode refuses it.
    static uint64_t TakeShareLock(MemoryNode& node, bool exclusive) {
        std::lock_guard guard(node.mutex);
        if (!node.Permits(kShareLockOffset, exclusive)) {
            return 0;
        }
        const uint64_t id = NextHolderId();
        node.holders[id].Add(kShareLockOffset, exclusive);
        return id;
    }

    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<MemoryNode>> m_files;
};

}  // namespace

std::unique_ptr<FileSystem> NewMemoryFileSystem() {
    return std::make_unique<MemoryFileSystem>();
}

}  // namespace quorvane
