// The machine's file system over POSIX calls (Linux).
//
// Byte locks are open-file-description locks (F_OFD_SETLK): they belong to one open() like
// Windows locks belong to one handle, so two File objects of this process exclude each other.
// Share modes are emulated with a lock on kShareLockOffset.
//
// A kReadOnly File still opens the file for reading and writing when it may, because only a
// writable descriptor can take an exclusive lock; it never writes through it (Write and
// Truncate refuse before reaching the system). When the file cannot be opened for writing the
// descriptor is read-only and exclusive locks are taken as shared ones (see File.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <optional>

#include "store/platform/ByteLockHolds.h"
#include "store/platform/File.h"
#include "store/platform/FileErrors.h"

namespace quorvane {

namespace {

enum class LockResult { kTaken, kConflict, kFailed };

// One attempt at a lock (or an unlock) of a single byte, never waiting.
LockResult SetByteLock(int fd, uint64_t offset, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = 1;
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) {
        return LockResult::kTaken;
    }
    return (errno == EAGAIN || errno == EACCES) ? LockResult::kConflict : LockResult::kFailed;
}

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Zero when fd is a regular file; else the errno to report.
int NotRegularFileError(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        return errno;
    }
    if (S_ISREG(st.st_mode)) {
        return 0;
    }
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

// Makes a folder's entries durable after a rename.
void SyncFolder(const std::filesystem::path& folder) {
    const std::string name = folder.empty() ? std::string(".") : folder.string();
    const int fd = OpenRetrying(name, O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        ThrowFileFlush(name, FileError::FromErrno(errno));
    }
    int rc;
    do {
        rc = fsync(fd);
    } while (rc != 0 && errno == EINTR);
    const int error = errno;
    ::close(fd);
    if (rc != 0) {
        ThrowFileFlush(name, FileError::FromErrno(error));
    }
}

class PosixFile : public File {
public:
    PosixFile(int fd, std::string path, bool readOnly, bool writableFd)
        : m_fd(fd), m_path(std::move(path)), m_readOnly(readOnly), m_writableFd(writableFd) {}
    ~PosixFile() override { ::close(m_fd); }  // also drops every lock of this open file

    void Read(uint64_t offset, void* buffer, size_t n) override {
        int error = 0;
        const size_t done = Transfer(offset, buffer, n, error);
        if (done == n) {
            return;
        }
        ThrowFileRead(m_path, offset, n, offset + done, CurrentSize(),
                      error != 0 ? FileError::FromErrno(error) : FileError::EndOfFile());
    }

    size_t ReadSome(uint64_t offset, void* buffer, size_t n) override {
        int error = 0;
        const size_t done = Transfer(offset, buffer, n, error);
        if (error != 0) {
            ThrowFileRead(m_path, offset, n, offset + done, CurrentSize(), FileError::FromErrno(error));
        }
        return done;
    }

    void Write(uint64_t offset, const void* buffer, size_t n) override {
        if (m_readOnly) {
            ThrowFileWrite(m_path, offset, n, offset, CurrentSize(), FileError::FromErrno(EBADF));
        }
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        size_t done = 0;
        while (done < n) {
            const ssize_t got = pwrite(m_fd, bytes + done, n - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                // A write that moves nothing without an error means the device is full.
                const int error = got < 0 ? errno : ENOSPC;
                ThrowFileWrite(m_path, offset, n, offset + done, CurrentSize(), FileError::FromErrno(error));
            }
            done += static_cast<size_t>(got);
        }
    }

    uint64_t Size() override {
        const int64_t size = CurrentSize();
        if (size < 0) {
            ThrowFileRead(m_path, 0, 0, 0, size, FileError::FromErrno(errno));
        }
        return static_cast<uint64_t>(size);
    }

    void Truncate(uint64_t size) override {
        if (m_readOnly) {
            ThrowFileTruncate(m_path, size, FileError::FromErrno(EBADF));
        }
        int rc;
        do {
            rc = ftruncate(m_fd, static_cast<off_t>(size));
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            ThrowFileTruncate(m_path, size, FileError::FromErrno(errno));
        }
    }

    // fdatasync also writes the size when it changed, so a flushed commit survives a crash.
    void Flush() override {
        int rc;
        do {
            rc = fdatasync(m_fd);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            ThrowFileFlush(m_path, FileError::FromErrno(errno));
        }
    }

    bool TryLockByte(uint64_t offset, bool exclusive) override {
        std::lock_guard guard(m_lockMutex);
        if (!m_holds.Permits(offset, exclusive)) {
            return false;
        }
        if (!m_holds.Holds(offset)) {
            const short type = (exclusive && m_writableFd) ? F_WRLCK : F_RDLCK;
            if (SetByteLock(m_fd, offset, type) != LockResult::kTaken) {
                return false;
            }
        }
        m_holds.Add(offset, exclusive);
        return true;
    }

    void UnlockByte(uint64_t offset) override {
        std::lock_guard guard(m_lockMutex);
        if (m_holds.Release(offset)) {
            SetByteLock(m_fd, offset, F_UNLCK);
        }
    }

    const std::string& Path() const override { return m_path; }
    bool IsReadOnly() const override { return m_readOnly; }

private:
    // Reads until n bytes, the end of the file or an error (left in error).
    size_t Transfer(uint64_t offset, void* buffer, size_t n, int& error) {
        auto* bytes = static_cast<uint8_t*>(buffer);
        size_t done = 0;
        while (done < n) {
            const ssize_t got = pread(m_fd, bytes + done, n - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                error = errno;
                break;
            }
            if (got == 0) {
                break;
            }
            done += static_cast<size_t>(got);
        }
        return done;
    }

    int64_t CurrentSize() const {
        struct stat st {};
        return fstat(m_fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
    }

    int m_fd;
    std::string m_path;
    bool m_readOnly;
    bool m_writableFd;
    std::mutex m_lockMutex;
    ByteLockHolds m_holds;
};

class PosixFileSystem : public FileSystem {
public:
    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
        bool writableFd = true;
        int fd = OpenRetrying(path, O_RDWR);
        if (fd < 0 && mode == OpenMode::kReadOnly) {
            writableFd = false;
            fd = OpenRetrying(path, O_RDONLY);
        }
        if (fd < 0) {
            ThrowFileOpen(path, FileError::FromErrno(errno));
        }
        if (const int error = NotRegularFileError(fd)) {
            ::close(fd);
            ThrowFileOpen(path, FileError::FromErrno(error));
        }
        const bool exclusive = mode == OpenMode::kExclusive;
        if (const auto failure = TakeShareLock(fd, exclusive)) {
            ::close(fd);
            ThrowFileOpen(path, *failure);
        }
        return std::make_unique<PosixFile>(fd, path, mode == OpenMode::kReadOnly, writableFd);
    }

    std::unique_ptr<File> Create(const std::string& path) override {
        if (IsBlankFileName(path)) {
            ThrowFileBlankName();
        }
        // No O_TRUNC here: the file is emptied only once the share lock shows nobody holds it alone.
        const int fd = OpenRetrying(path, O_RDWR | O_CREAT, 0644);
        if (fd < 0) {
            ThrowFileCreate(path, FileError::FromErrno(errno));
        }
        if (const int error = NotRegularFileError(fd)) {
            ::close(fd);
            ThrowFileCreate(path, FileError::FromErrno(error));
        }
        if (const auto failure = TakeShareLock(fd, false)) {
            ::close(fd);
            ThrowFileCreate(path, *failure);
        }
        if (ftruncate(fd, 0) != 0) {
            const int error = errno;
            ::close(fd);
            ThrowFileCreate(path, FileError::FromErrno(error));
        }
        return std::make_unique<PosixFile>(fd, path, false, true);
    }

    bool Exists(const std::string& path) override {
        struct stat st {};
        return !path.empty() && stat(path.c_str(), &st) == 0;
    }

    void CopyPermissions(const std::string& from, const std::string& to) override {
        struct stat st {};
        if (stat(from.c_str(), &st) == 0) ::chmod(to.c_str(), st.st_mode & 07777);
    }

    // The write bits stand for the Windows read-only attribute, which holds even for root;
    // access() adds what the bits do not show (a read-only mount, another owner's file).
    bool IsReadOnlyFile(const std::string& path) override {
        struct stat st {};
        if (path.empty() || stat(path.c_str(), &st) != 0) {
            return false;
        }
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
    }

    void Remove(const std::string& path) override {
        if (::unlink(path.c_str()) != 0) {
            ThrowFileRemove(path, FileError::FromErrno(errno));
        }
    }

    void Rename(const std::string& from, const std::string& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0) {
            ThrowFileRename(from, to, FileError::FromErrno(errno));
        }
        const auto toFolder = std::filesystem::path(to).parent_path();
        const auto fromFolder = std::filesystem::path(from).parent_path();
        SyncFolder(toFolder);
        if (fromFolder != toFolder) {
            SyncFolder(fromFolder);
        }
    }

    // weakly_canonical resolves the part of the path that exists, so a file gets the same key
    // before and after it is created.
    std::string CanonicalPath(const std::string& path) override {
        if (path.empty()) {
            return {};
        }
        std::error_code ec;
        const auto absolute = std::filesystem::absolute(path, ec);
        if (ec) {
            return std::filesystem::path(path).lexically_normal().string();
        }
        const auto canonical = std::filesystem::weakly_canonical(absolute, ec);
        return ec ? absolute.lexically_normal().string() : canonical.string();
    }

private:
    // Nothing on success; else why the open must fail.
    static std::optional<FileError> TakeShareLock(int fd, bool exclusive) {
        switch (SetByteLock(fd, kShareLockOffset, exclusive ? F_WRLCK : F_RDLCK)) {
            case LockResult::kTaken:
                return std::nullopt;
            case LockResult::kConflict:
                return FileError::SharingViolation();
            case LockResult::kFailed:
                break;
        }
        return FileError::FromErrno(errno);
    }
};

}  // namespace

FileSystem& FileSystem::Default() {
    static PosixFileSystem fileSystem;
    return fileSystem;
}

}  // namespace quorvane
