// The inside of Store and StoredTable (StoreCore, TableCore), shared by their source files (Store.cpp, StoredTable.cpp,
// TableCursors.cpp, StoreCheck.cpp). Not for use elsewhere.
//
// Locking: every public operation of Store, StoredTable and the cursors holds the store's recursive
// mutex for its whole length (OperationScope). A write also holds the file's header lock, taken
// before the store catches up with other processes' commits, so that nothing can commit between
// the reload of a table's counters and the write that relies on them.
//
// Cached state and its refresh: each StoredTable keeps its counters, the record counts per record
// page and the free space per blob page in memory. They are reloaded lazily (EnsureLoaded) after a
// rollback and after another process committed; `generation` moves on with every change so that
// cursors know when to find their place again.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "store/file/BTree.h"
#include "store/file/BlobPages.h"
#include "store/file/Catalogue.h"
#include "store/file/IndexKey.h"
#include "store/file/PageManager.h"
#include "store/file/RecordFormat.h"
#include "store/file/RecordPages.h"
#include "store/file/Store.h"
#include "store/file/TableCounters.h"
#include "store/file/TableList.h"
#include "store/file/TableMetadata.h"

namespace quorvane {

struct TableCore;

struct StoreCore {
    FileSystem* fs = nullptr;
    std::string path;
    std::string canonicalPath;
    std::unique_ptr<PageManager> pages;
    Catalogue catalogue;  // loaded at open; the directory never changes
    std::recursive_mutex mutex;
    std::weak_ptr<Store> self;
    bool multiUser = false;
    bool inTransaction = false;
    bool transactionHeaderLock = false;
    int readSnapshots = 0;  // ReadSnapshots holding the header lock: nobody else can commit meanwhile
    uint32_t seenCommit = 0;
    struct CachedTable {
        std::shared_ptr<StoredTable> table;
        TableCore* core = nullptr;
    };
    std::map<std::string, CachedTable> tables;  // by lower-case name

    uint32_t TableListPage() const { return catalogue.TableListPage(); }
    TableList LoadTableList() { return catalogue.LoadTableList(*pages); }

    // Catches up with commits of other processes: drops every table's cached state when the file's
    // commit counter moved. Nothing to do inside a transaction or a ReadSnapshot (the header lock is
    // ours), nor for a single-user store opened for writing.
    void Refresh();
    // Whether other processes can commit to the file (when nobody holds the header lock for us).
    bool SharedWithWriters() const { return multiUser || pages->IsReadOnly(); }
    void InvalidateTables();

    // Runs `change` as one transaction: committed before returning unless the caller has one open.
    // On failure everything since the last commit is rolled back (inside a caller's transaction the
    // whole transaction, which then ends) and the exception passes on.
    void Change(const std::function<void()>& change);
    void AbortTransaction();
};

// Holds the store and its mutex (and, for writes, the header lock) for one operation.
class OperationScope {
public:
    OperationScope(StoreCore& store, bool write);
    ~OperationScope();
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;

private:
    StoreCore& m_store;
    std::unique_lock<std::recursive_mutex> m_lock;
    bool m_headerLocked = false;
};

struct TableCore {
    std::weak_ptr<Store> store;
    StoreCore* storeImpl = nullptr;  // valid while `store` can be locked
    std::weak_ptr<StoredTable> self;

    TableListEntry entry;
    TableMetadata metadata;
    std::unique_ptr<RecordFormat> format;
    std::vector<std::unique_ptr<IndexKey>> keys;  // one per index, stable addresses for the comparators
    std::vector<std::unique_ptr<BTree>> trees;
    std::unique_ptr<RecordPages> records;
    std::unique_ptr<BlobPages> blobs;
    std::vector<int> autoIncFields;  // positions of the AUTOINC fields, in field order
    TableCounters counters;

    bool loaded = false;
    bool dropped = false;
    uint64_t generation = 0;

    PageManager& Pages() { return *storeImpl->pages; }
    const TableSchema& Schema() const { return metadata.schema; }

    // Builds the table's structures from its metadata (throws what reading the metadata throws).
    void Open(StoreCore& owner, const TableListEntry& listEntry);
    // Reloads the counters and the in-memory page maps when they may be stale; throws 20132 when the
    // table is gone from the store.
    void EnsureLoaded();
    void Invalidate() {
        loaded = false;
        ++generation;
        // The index pages may have changed behind the trees (a rollback, another process's commit): their
        // cursors seek again and their leaf directories are read again.
        for (auto& tree : trees) tree->MarkChanged();
    }

    // Locks the owning store for one operation; throws when the store is closed or the table gone.
    std::shared_ptr<Store> Lock();
    // The search key of an index for the leading values `from` (empty when `from` is).
    std::vector<uint8_t> SearchKey(int index, const Record& from) const;
    // Puts a tree cursor of an index on the first entry at or after the leading values `from` (empty:
    // the first entry); false when there is none.
    bool SeekIndex(int index, const Record& from, BTree::Cursor& cursor);
    // Decodes the given fields of a stored record into `record` (blob and memo fields read in full).
    void DecodeFields(const uint8_t* stored, const std::vector<int>& fields, Record& record);

    // The stored bytes of a record (copied).
    std::vector<uint8_t> ReadStored(const RecordRef& ref);
    // The values of an index's columns in a record, as the full order needs them (only cut string
    // columns are filled); false when the record does not exist.
    bool ReadColumnValues(int index, const RecordRef& ref, std::vector<uint8_t>* key, Record& values);
    Record ColumnValues(int index, const Record& normalised) const;
    std::vector<uint8_t> KeyOf(int index, const uint8_t* stored) const;
    // Whether two stored forms of a record may have different keys in an index: some column's field
    // differs in its null bit or its bytes (a key is made of nothing else).
    bool IndexFieldsDiffer(int index, const uint8_t* a, const uint8_t* b) const;

    // Compares records in an index's full order, then by reference.
    int Compare(int index, const Record& a, const RecordRef& refA, const Record& b, const RecordRef& refB) const;

    [[noreturn]] void ThrowNotFound() const;
};

struct Store::Impl : StoreCore {};
struct StoredTable::Impl : TableCore {};

}  // namespace quorvane
