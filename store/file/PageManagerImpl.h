// The inside of PageManager, shared by its source files (PageManager.cpp, PageManagerCheck.cpp).
// Not for use elsewhere.
//
// Transaction state: `header` is the working header (page count and last used page as changed by
// the running transaction); `committed` is the header as the file holds it. Pages numbered
// `freshFrom` or above hold nothing of the file in this transaction (they were added by growth, or
// cut and added again): they read as empty pages and are written at commit.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/file/FileHeader.h"
#include "store/file/FreeSpaceMaps.h"
#include "store/file/Journal.h"
#include "store/file/PageCache.h"
#include "store/file/PageManager.h"

namespace quorvane {

struct PageManager::Impl : MapPageAccess {
    FileSystem* fs = nullptr;
    std::unique_ptr<File> file;
    std::string path;
    TABSPassword password;
    bool readOnly = false;
    uint64_t start = 0;  // S: where the store begins in the file

    FileHeader header;     // working
    FileHeader committed;  // as in the file
    ControlBlock control;
    std::optional<MapGeometry> geometry;
    std::unique_ptr<FreeSpaceMaps> maps;
    PageCache cache;
    uint32_t freshFrom = 0;

    bool inTransaction = false;
    int headerLocks = 0;
    JournalBuilder journalBuffer;  // kept between commits

    // Offsets in the file.
    uint64_t PageOffset(uint32_t pageNo) const { return start + kPagesOffset + uint64_t(pageNo) * header.pageSize; }
    uint64_t ExpectedFileSize(uint32_t pageCount) const {
        return start + kPagesOffset + uint64_t(pageCount) * header.pageSize;
    }

    // Set up once the header is known.
    void SetUpMaps();

    FileHeader ReadHeaderFromFile();
    void WriteHeaderToFile(const FileHeader& h);

    PageRef Read(uint32_t pageNo);
    // Reads and decrypts the page into `bytes` (resized to a page).
    void ReadFromFile(uint32_t pageNo, std::vector<uint8_t>& bytes);
    void CheckAddressable(uint32_t pageNo) const;
    uint32_t WriteCounterOf(uint32_t pageNo);
    PageRef FreshPage(uint32_t pageNo, PageType type);

    // The first change of a transaction takes the header lock and catches up with the file.
    void BeginChange();
    void EndTransaction();
    bool HasChanges() const;
    void WritePages();
    // The original bytes of every page the pending commit overwrites or cuts, for the journal.
    // Builds it in `journalBuffer`.
    void JournalOfCommit();
    // Under the header lock: rolls back a commit another writer left unfinished. True when it did.
    bool RollBackInterruptedCommit();
    // At close: removes a journal that no longer counts, so none is left lying beside a closed store.
    void RemoveSpentJournal() noexcept;
    void ForgetChanges();

    void LockHeader();
    void UnlockHeader();
    void Sync();

    // MapPageAccess.
    PageRef ReadMapPage(uint32_t pageNo) override { return Read(pageNo); }
    PageRef NewMapPage(uint32_t pageNo, PageType type) override;
    void MapPageChanged(const PageRef& page) override { cache.AddDirty(page); }
};

}  // namespace quorvane
