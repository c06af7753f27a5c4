// The page manager of one store file: the file header, control block, lock block and next object
// number; the free-space maps; page reads and writes with encryption; the page cache; the commit;
// and the byte locks of the file. What the pages hold is for the layers above: the catalogue
// (Catalogue.h: system directory, connection slots, table list) and the tables.
//
// One PageManager per open store file in the process. Its methods are not thread-safe on their own:
// callers serialise (the Store holds its mutex).
//
// Transactions. The first change (AllocatePage, MarkDirty, ReleasePage) opens a transaction: it takes
// the header lock (byte S+360) and keeps it until Commit() or Rollback(), after SyncWithFile(). Every
// change of the transaction lives in memory only: dirty pages, map bits, page count and last used
// page. The file does not grow or shrink before the commit. Pages the transaction added by growth
// read as empty pages until then.
//  - Commit(): nothing at all when nothing changed. Otherwise it re-reads the header (20196 "Cannot
//    write changes. Database file was modified by external application" if another writer committed
//    regardless of the lock), puts the original bytes of every page it will overwrite or cut into the
//    rollback journal (Journal.h) and flushes it, writes the header with state 1 (for the other
//    processes; no flush: after a crash the flushed journal alone marks the commit), writes the dirty pages in
//    ascending order (and new pages nobody wrote, as empty pages), cuts the file when it shrank, writes the header with
//    the new page count, last used page, commit counter + 1 and state 2, flushes, and invalidates the journal: the
//    moment of commit. Durable when it returns. If anything fails, the changes are forgotten in memory and the journal
//    puts the file back at once; when that fails too, the file keeps state 1 and the journal, and the next open (or the
//    next operation of another process's manager, which sees state 1 under the header lock) rolls the commit back.
//    Pages appended past the old end need no journal entry: the length restore cuts them.
//  - Open() rolls back an interrupted commit before the header is read; a read-only open that finds
//    one refuses (kHotJournalReadOnly) rather than read a half-written store.
//  - Rollback(): forgets every change; the manager and the file are as after the last commit. The
//    clean cache is dropped too, since a caller may have changed a page in place without MarkDirty.
// A read-only manager refuses every change (kStoreReadOnly) and never writes the file; neither does
// opening, reading, or a failed open.
//
// Cache. Pages are kept decrypted. Dirty pages stay until commit or rollback; clean pages are kept
// up to PageCache::kDefaultCleanCapacity, least recently used out first, except pages somebody still
// holds a PageRef to (so one page never has two objects). A caller changes a page it read in place and
// then calls MarkDirty with it.
//
// Between processes: SyncWithFile() (called by the Store at the start of an operation) compares the
// file's commit counter with the last one seen and drops the cache and re-reads the header when it
// differs. A released page is written as an "Empty Page", so free pages never keep old contents.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "store/crypto/Encryption.h"
#include "store/file/PageStore.h"
#include "store/platform/File.h"

namespace quorvane {

constexpr char kStoreSignature[] = "QUORVANEDATABASE";  // 16 characters, no terminator in the file
constexpr double kFileFormatVersion = 5.13;
constexpr uint32_t kFileHeaderSize = 76;
constexpr uint32_t kControlBlockSize = 280;
constexpr uint32_t kLockBlockSize = 20;
constexpr uint32_t kPagesOffset = 380;  // from the start S

// Lock bytes, relative to S.
constexpr uint64_t kTableStructureLockByte = 359;
constexpr uint64_t kHeaderLockByte = 360;
constexpr uint64_t kNextObjectLockByte = 376;

class PageManager : public PageStore {
public:
    struct CreateOptions {
        TABSPassword password;
        uint16_t pageSize = 4096;
        uint16_t extentPageCount = 8;
    };
    struct OpenOptions {
        TABSPassword password;
        bool readOnly = false;
        bool exclusive = false;
    };

    // Creates the file with its header, control block (check block when a password is given), lock
    // block and next object number, and no pages yet: the first allocation makes the maps and takes
    // page 2 (the catalogue's system directory, Catalogue::Create). The new manager is open on the file.
    // A cipher code above 7 is refused (kInvalidCipherCode) before any file is made.
    static std::unique_ptr<PageManager> Create(FileSystem& fs, const std::string& path, const CreateOptions& options);
    // Opens an existing store (the steps of opening a store file, without the in-use check, which
    // the process-wide list of open stores makes). Read-only detection included.
    static std::unique_ptr<PageManager> Open(FileSystem& fs, const std::string& path, const OpenOptions& options);
    ~PageManager() override;

    // Header facts.
    uint32_t PageSize() const override;
    uint16_t ExtentPageCount() const;
    uint32_t PageCount() const override;
    int32_t LastUsedPage() const;
    uint32_t CommitCounter() const;
    uint8_t StateByte() const;
    double FileVersion() const;
    bool IsEncrypted() const;
    uint8_t CipherCode() const;
    bool IsReadOnly() const;
    bool NeedsRepair() const;  // state byte not 2, or version at or below 2.99
    uint64_t StartOffset() const;
    const std::string& Path() const;
    const std::string& Password() const;
    File& GetFile();

    // PageStore.
    PageRef ReadPage(uint32_t pageNo) override;
    PageRef AllocatePage(PageType type) override;
    void MarkDirty(const PageRef& page) override;
    void ReleasePage(uint32_t pageNo) override;
    // Reads the raw bytes of a page as they are in the file (no decryption, no cache): for checks.
    std::vector<uint8_t> ReadRawPage(uint32_t pageNo);
    // Whether the page's PFS bit is set.
    bool IsPageInUse(uint32_t pageNo);
    static bool IsMapPage(uint32_t pageNo, uint32_t pageSize, uint16_t extentPageCount);

    void Commit();
    void Rollback();
    bool HasChanges() const;
    // Drops clean cached pages and re-reads the header when another process committed since.
    void SyncWithFile();

    // Next object number under its lock byte ("Cannot get NextObjectID. File area is Locked."): the
    // number in the file raised by one, written back at once (outside the transaction). A read-only
    // store writes nothing and adds a random 1..9999 instead.
    uint32_t NextObjectNumber();

    // Cuts the file by (page count - 1 - last used page) pages, and commits (with any changes pending).
    void TruncateFreeTail();

    // Header lock (byte S+360), counted: nested takers share it. Retries every 20 ms up to 4500 times
    // (the retry count can be lowered for tests; 0 restores it); "Database is locked" (20230) when it
    // stays locked. The same retries serve the next-object-number lock byte.
    void LockHeader();
    void UnlockHeader();
    static void SetLockRetriesForTesting(int retries);
    // The header lock of the store that begins at `start` in a file of its own (a copy taken between
    // commits), with the same retries; false when it stays locked. UnlockByte(start + kHeaderLockByte)
    // releases it.
    static bool TryLockHeaderOf(File& file, uint64_t start);
    // Where the store begins in its file: 0 when the file starts with a plausible header, else at the
    // first plausible header found in it, else 0.
    static uint64_t FindStoreStart(File& file);

    // Walks the maps and page headers; one line per fault: page marks, page types, map pages in
    // their places, PFS bits against page types (a free page is an "Empty Page"), EAM bits against
    // PFS bits, the last used page, and page count against file size. The catalogue checks its own
    // chains (Catalogue::Check). Meant for a manager without uncommitted changes.
    void Check(std::vector<std::string>& faults);
    // Compares the pages in use with the pages the structures own (the catalogue's files, record,
    // blob and index pages, metadata, counters and lock files), all given by the caller. One line per
    // page listed twice, listed but free, or in use but owned by nothing.
    void CheckPagesInUse(const std::vector<uint32_t>& structurePages, std::vector<std::string>& faults);

private:
    PageManager();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace quorvane
