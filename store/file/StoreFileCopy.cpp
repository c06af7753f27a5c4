/*
 * Copies a store file byte for byte to another path. CopyStoreFile opens the source read-only,
 * finds where the store starts, and holds the store's header lock through a HeaderLock for the
 * whole copy. It then checks the signature and refuses an unfinished commit. CopyBytes streams the
 * file in chunks into a ".part" file, which is flushed, closed and renamed over the target. On any
 * failure the partial file is removed and the original error rethrown.
 */
#include "store/file/StoreFileCopy.h"

#include <algorithm>
#include <vector>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/file/FileHeader.h"
#include "store/file/Journal.h"
#include "store/file/PageManager.h"

namespace quorvane {

namespace {

// 4 MiB per read: a 10 MiB file goes over in reads of 4, 4 and 2 MiB.
constexpr size_t kCopyChunk = size_t(1) << 22;

// Holds the header lock of the store in `file` for a scope.
class HeaderLock {
public:
    // The unlocked byte is kept as start plus kHeaderLockByte, so the destructor releases the byte
    // that TryLockHeaderOf took.
    HeaderLock(File& file, uint64_t start) : m_file(file), m_byte(start + kHeaderLockByte) {
        if (!PageManager::TryLockHeaderOf(file, start))
            throw EABSException(native::kDatabaseLocked, "Database is locked");
    }
    ~HeaderLock() { m_file.UnlockByte(m_byte); }
    // A copy would unlock the same byte a second time in its destructor.
    HeaderLock(const HeaderLock&) = delete;
    HeaderLock& operator=(const HeaderLock&) = delete;

private:
    File& m_file;
    uint64_t m_byte;
};

[[noreturn]] void ThrowUnfinishedCommit(const std::string& source) {
    throw EABSException(native::kUnfinishedCommit,
                        Format("Cannot copy database file '%s': a commit of it was not finished. Open the database "
                               "once to roll the commit back, then copy it.",
                               source.c_str()));
}

// Under the header lock nobody is in a commit: a commit found unfinished was left by a dead writer.
void RefuseUnfinishedCommit(FileSystem& fs, File& file, const std::string& source, const FileHeader& header) {
    if (header.state != kStateClosed) ThrowUnfinishedCommit(source);
    try {
        // With no handle to write through, a journal that would have to be rolled back throws.
        const std::function<File*()> noWriter = []() -> File* { return nullptr; };
        Journal::RollBackIfHot(fs, file, source, noWriter);
    } catch (const EABSException& e) {
        // Only the read-only hot-journal error becomes the unfinished-commit error; any other
        // error passes through unchanged.
        if (e.NativeCode() == native::kHotJournalReadOnly) ThrowUnfinishedCommit(source);
        throw;
    }
}

void CopyBytes(File& from, File& to, const std::function<void(int)>& progress) {
    const uint64_t size = from.Size();
    std::vector<uint8_t> chunk(kCopyChunk);
    int reported = -1;
    for (uint64_t offset = 0; offset < size;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(chunk.size(), size - offset));
        from.Read(offset, chunk.data(), n);
        to.Write(offset, chunk.data(), n);
        offset += n;
        // After 4 MiB of a 10 MiB file this gives 40. An empty file never enters the loop, so
        // there is no division by zero.
        const int percent = static_cast<int>(offset * 100 / size);
        if (progress && percent != reported) progress(reported = percent);
    }
}

}  // namespace

void CopyStoreFile(FileSystem& fs, const std::string& source, const std::string& target,
                   const std::function<void(int percentDone)>& progress) {
    std::unique_ptr<File> from = fs.Open(source, OpenMode::kReadOnly);
    const uint64_t start = PageManager::FindStoreStart(*from);
    HeaderLock lock(*from, start);

    uint8_t bytes[FileHeader::kEncodedLength] = {};
    // The buffer starts zeroed so a short read leaves no stale bytes, and `got` limits the
    // signature shown to bytes actually read.
    const size_t got = from->ReadSome(start, bytes, sizeof bytes);
    FileHeader header;
    header.DecodeFrom(bytes);
    if (!header.HasSignature()) {
        std::string found(reinterpret_cast<const char*>(bytes), std::min(got, FileHeader::kSignatureLength));
        throw EABSException(
            native::kInvalidFileFormat,
            Format("Invalid file format. Found signature: '%s', expected: '%s'", found.c_str(), kStoreSignature));
    }
    RefuseUnfinishedCommit(fs, *from, source, header);

    if (progress) progress(0);
    const std::string part = target + kPartialCopySuffix;
    try {
        std::unique_ptr<File> to = fs.Create(part);
        fs.CopyPermissions(source, part);
        CopyBytes(*from, *to, progress);
        to->Flush();
        // Closing before the rename means `target` only ever names a complete, flushed file.
        to.reset();
        fs.Rename(part, target);
    } catch (...) {
        try {
            // The failure may come before Create, when no part file exists yet.
            if (fs.Exists(part)) fs.Remove(part);
        } catch (...) {
            // The failure that ended the copy is the one to report.
        }
        throw;
    }
}

}  // namespace quorvane
