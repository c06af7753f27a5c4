/*
 * Manages the store files open in this process: a registry shares one Store per file system and
 * canonical path, and tables are cached per Store by lower-cased name. Each table operation takes
 * an OperationScope, which holds the store mutex, locks the file header for writes outside a
 * transaction, and catches up with other processes' commits through Refresh. Changes run inside
 * StoreCore::Change, which commits at once or leaves the commit to the caller's transaction.
 * ReadSnapshot keeps the header locked across a run of reads, and BeginTransaction keeps it locked
 * until Commit or Rollback.
 */
#include "store/file/Store.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/file/BTreePage.h"
#include "store/file/InternalFile.h"
#include "store/file/StoreImpl.h"

namespace quorvane {

namespace {

// The stores open in this process, by file system and canonical path. Opening an open store shares
// it; the entry goes when the last holder lets go.
struct Registry {
    // The mutex is recursive because ~Store locks it and can run while Open holds it: the
    // shared_ptr from lock() can be the last holder when Open throws.
    std::recursive_mutex mutex;
    // A weak_ptr does not keep a store open. Expired entries stay until ~Store erases them or Open
    // overwrites them.
    std::map<std::pair<FileSystem*, std::string>, std::weak_ptr<Store>> stores;
};

Registry& OpenStores() {
    static Registry registry;
    return registry;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A change that is not allowed inside a caller's transaction.
void RefuseInTransaction(const StoreCore& store, int code, const char* operation) {
    if (store.inTransaction)
        throw EABSException(code, Format("Cannot perform '%s' operation on a database in transaction", operation));
}

// Checks a new table's definitions and fills what the store gives: field and index numbers.
void PrepareSchema(const std::string& tableName, TableSchema& schema, uint32_t dataSize) {
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        FieldDef& f = schema.fields[i];
        // Field numbers count from 1 in schema order, and so do index numbers below.
        f.fieldNo = static_cast<int32_t>(i + 1);
        // A GUID field declared without a size gets 38.
        if (f.type == FieldType::kGuid && f.size == 0) f.size = 38;
        // The mode is checked only for blob-stored fields with compression switched on, and must
        // be 1 to 9.
        if (IsBlobStorage(f.Storage()) && f.blobCompression != 0 &&
            (f.blobCompressionMode < 1 || f.blobCompressionMode > 9))
            throw EABSException(native::kInvalidBlobCompressionMode,
                                Format("Invalid BlobCompressionMode (must be in 1..9 range) for blob field '%s'. "
                                       "Cannot create table '%s'",
                                       f.name.c_str(), tableName.c_str()));
    }
    for (size_t i = 0; i < schema.indexes.size(); ++i) schema.indexes[i].indexNo = static_cast<int32_t>(i + 1);
    RecordFormat format(schema.fields);
    // A record that does not fit even once in a page's data area is refused.
    if (RecordPageCapacity(dataSize, format.Width()) == 0)
        throw EABSException(native::kRecordTooLarge,
                            "Cannot create table. Record is too large to fit in current database page. Please "
                            "increase page size of database file or decrease record size");
    // Unknown or blob columns throw here; an index tree needs at least three keys in a node page.
    const uint32_t room = dataSize - BTreePage::kHeaderSize;
    for (const auto& index : schema.indexes) {
        const uint32_t keyLength = IndexKey(format, index).Length();
        // Each tree page must hold at least three entries, both with record references and with
        // 4-byte additions. For example, room 3000 with a 1000-byte key gives 3000 / 1004 = 2, so
        // the table is refused. The key length must also fit in 16 bits.
        if (room / (keyLength + kRecordRefSize) < 3 || room / (keyLength + 4) < 3 || keyLength > UINT16_MAX)
            throw EABSException(native::kIndexKeyTooLarge,
                                Format("Cannot create table. Key of index '%s' is too large to fit in current "
                                       "database page. Please increase page size of database file or decrease "
                                       "key size",
                                       index.name.c_str()));
    }
}

// The catalogue of a freshly opened store, read under the header lock so that no commit of another
// process is half-way through the pages meanwhile.
Catalogue LoadCatalogue(PageManager& pages) {
    // The lock is taken before the try, so the catch releases only a lock that was actually held.
    pages.LockHeader();
    try {
        Catalogue catalogue = Catalogue::Load(pages);
        pages.UnlockHeader();
        return catalogue;
    } catch (...) {
        pages.UnlockHeader();
        throw;
    }
}

// Releases the pages of a table: every tree, record page, blob, the metadata, counters and lock files.
void DropTablePages(TableCore& t) {
    PageManager& pages = t.Pages();
    // Blobs are found through the records, so this walk must come before records->Clear(). Only
    // references with a negative blobNo are erased one by one; the rest go with blobs->Clear().
    for (auto ref = t.records->First(); ref; ref = t.records->After(*ref)) {
        std::vector<uint8_t> stored = t.ReadStored(*ref);
        for (size_t f = 0; f < t.format->FieldCount(); ++f) {
            if (!t.format->IsBlob(f)) continue;
            auto blob = t.format->GetBlobRef(stored.data(), f);
            if (blob && blob->blobNo < 0) t.blobs->Erase(*blob);
        }
    }
    t.blobs->Clear();
    t.blobs->Index().Drop();
    t.records->Clear();
    t.records->Index().Drop();
    for (auto& tree : t.trees) tree->Drop();
    TransactedFile::Delete(pages, t.entry.metadataPage, PageType::kTableMetaData);
    TransactedFile::Delete(pages, t.entry.countersPage, PageType::kTableMostUpdated);
    // Lock-file pages are released page by page along their chain.
    for (uint32_t page : TransactedFile::Chain(pages, t.entry.lockFilePage, PageType::kTableLocks))
        pages.ReleasePage(page);
}

}  // namespace

// ---- StoreCore -------------------------------------------------------------------------------

void StoreCore::InvalidateTables() {
    for (auto& [name, cached] : tables) cached.core->Invalidate();
}

// Inside a transaction, or while a snapshot holds the header, no other process can commit, so
// there is nothing to catch up with.
void StoreCore::Refresh() {
    // Only a store shared with writers in other processes can change under us: a single-user
    // connection is the only writer of its file.
    if (inTransaction || readSnapshots > 0 || !SharedWithWriters()) return;
    pages->SyncWithFile();
    // Cached tables are invalidated only when the file's commit counter moved past the last one
    // this store saw.
    if (pages->CommitCounter() != seenCommit) {
        seenCommit = pages->CommitCounter();
        InvalidateTables();
    }
}

void StoreCore::AbortTransaction() {
    // Cached tables may hold pages the rollback discarded, so every one is invalidated.
    pages->Rollback();
    InvalidateTables();
    // The header is unlocked only if BeginTransaction took it, which keeps locks and unlocks
    // paired.
    if (inTransaction && transactionHeaderLock) pages->UnlockHeader();
    inTransaction = false;
    transactionHeaderLock = false;
}

void StoreCore::Change(const std::function<void()>& change) {
    try {
        change();
        // Inside a transaction the change stays pending until Store::Commit.
        if (!inTransaction) {
            pages->Commit();
            // Recording its own commit keeps the next Refresh from invalidating tables for a
            // change this store made itself.
            seenCommit = pages->CommitCounter();
        }
    } catch (...) {
        if (inTransaction) {
            // A failed change inside a transaction aborts the whole transaction, not just this
            // change.
            AbortTransaction();
        } else {
            pages->Rollback();
            InvalidateTables();
        }
        throw;
    }
}

// The store mutex is taken in the initialiser, so it is held before any check or header lock.
OperationScope::OperationScope(StoreCore& store, bool write) : m_store(store), m_lock(store.mutex) {
    if (write && store.pages->IsReadOnly())
        throw EABSException(native::kStoreReadOnly, "Cannot write to a database opened in read-only mode");
    // Inside a transaction the header is already locked by BeginTransaction, so only writes
    // outside one lock it here.
    if (write && !store.inTransaction) {
        store.pages->LockHeader();
        m_headerLocked = true;
    }
    // Refresh runs after the header lock, so a write starts from the latest committed state.
    store.Refresh();
}

OperationScope::~OperationScope() {
    if (m_headerLocked) m_store.pages->UnlockHeader();
}

// ---- ReadSnapshot ------------------------------------------------------------------------------

ReadSnapshot::ReadSnapshot(Store& store) : m_store(store.m_impl->self.lock()) {
    Hold();
}

ReadSnapshot::ReadSnapshot(StoredTable& table) : m_store(table.m_impl->Lock()) {
    Hold();
}

void ReadSnapshot::Hold() {
    // With no store (the table's store already gone) nothing is held.
    if (!m_store) return;
    StoreCore& core = *m_store->m_impl;
    m_lock = std::unique_lock<std::recursive_mutex>(core.mutex);
    // Only the outermost snapshot locks the header. Nested ones, those in a transaction or on an
    // unshared store just hold the mutex and leave m_holdsHeader false, so their destructor does
    // nothing.
    if (core.inTransaction || core.readSnapshots > 0 || !core.SharedWithWriters()) return;
    // The header is locked before Refresh, so the state caught up with cannot move until the
    // snapshot ends.
    core.pages->LockHeader();
    try {
        core.Refresh();
    } catch (...) {
        core.pages->UnlockHeader();
        throw;
    }
    // The count rises only after Refresh succeeded. A throw above leaves neither the count nor the
    // lock behind.
    ++core.readSnapshots;
    m_holdsHeader = true;
}

ReadSnapshot::~ReadSnapshot() {
    if (!m_holdsHeader) return;
    StoreCore& core = *m_store->m_impl;
    --core.readSnapshots;
    core.pages->UnlockHeader();
}

// ---- Store -------------------------------------------------------------------------------------

Store::Store() : m_impl(std::make_unique<Impl>()) {}

// By the time this runs, the registry's weak_ptr to this store has expired.
Store::~Store() {
    Registry& registry = OpenStores();
    std::lock_guard<std::recursive_mutex> lock(registry.mutex);
    auto it = registry.stores.find({m_impl->fs, m_impl->canonicalPath});
    // A live entry under the same key belongs to a store opened since and is kept.
    if (it != registry.stores.end() && it->second.expired()) registry.stores.erase(it);
    try {
        if (m_impl->inTransaction) m_impl->AbortTransaction();
    } catch (...) {
        // Closing goes on: the page manager forgets what was not committed.
    }
    // Marking cached tables dropped makes StoredTable objects still held by cursors refuse further
    // calls.
    for (auto& [name, cached] : m_impl->tables) cached.core->dropped = true;
    m_impl->tables.clear();
    // The page manager goes last, after the rollback and the table cache.
    m_impl->pages.reset();
}

void Store::CreateFile(FileSystem& fs, const std::string& path, const StoreCreateOptions& options) {
    Registry& registry = OpenStores();
    std::lock_guard<std::recursive_mutex> lock(registry.mutex);
    // An empty path is not canonicalised.
    const std::string canonical = path.empty() ? path : fs.CanonicalPath(path);
    auto it = registry.stores.find({&fs, canonical});
    // Only a live registered store blocks creation. An expired entry does not.
    if (it != registry.stores.end() && !it->second.expired())
        throw EABSException(native::kDatabaseFileInUse, Format("Error - database file %s is in use.", path.c_str()));
    PageManager::CreateOptions create;
    create.password = options.password;
    create.pageSize = options.pageSize;
    create.extentPageCount = options.extentPageCount;
    std::unique_ptr<PageManager> pages = PageManager::Create(fs, path, create);
    Catalogue::Create(*pages, options.maxConnections);
    // The catalogue written by Create is made durable before returning. The new file is not
    // registered; Open does that.
    pages->Commit();
}

std::shared_ptr<Store> Store::Open(FileSystem& fs, const std::string& path, const StoreOpenOptions& options) {
    Registry& registry = OpenStores();
    std::lock_guard<std::recursive_mutex> lock(registry.mutex);
    const std::string canonical = fs.CanonicalPath(path);
    auto it = registry.stores.find({&fs, canonical});
    if (it != registry.stores.end()) {
        if (std::shared_ptr<Store> open = it->second.lock()) {
            // A shared store must match on password, when encrypted, and on multiUser. The
            // readOnly and exclusive options of later openers are not compared, so the first
            // opener's settings stand.
            if (open->IsEncrypted() && options.password.password != open->Password())
                throw EABSException(native::kDatabasePasswordInvalid, "Database password is invalid.");
            if (open->m_impl->multiUser != options.multiUser)
                throw EABSException(native::kMultiAndSingleUser,
                                    "Cannot open database in multi-user and signle-user mode at the same time");
            return open;
        }
    }
    PageManager::OpenOptions open;
    open.password = options.password;
    open.readOnly = options.readOnly;
    open.exclusive = options.exclusive;
    // The constructor is private, so make_shared cannot be used.
    std::shared_ptr<Store> store(new Store());
    Impl& impl = *store->m_impl;
    impl.fs = &fs;
    impl.path = path;
    impl.canonicalPath = canonical;
    impl.pages = PageManager::Open(fs, path, open);
    impl.catalogue = LoadCatalogue(*impl.pages);
    impl.multiUser = options.multiUser;
    // Starts from the file's current commit counter, so the first Refresh invalidates nothing.
    impl.seenCommit = impl.pages->CommitCounter();
    // Tables and snapshots reach back to the store through this weak pointer.
    impl.self = store;
    // The store is registered only after the file and catalogue opened, so a failed open leaves
    // the registry as it was.
    registry.stores[{&fs, canonical}] = store;
    return store;
}

bool Store::IsReadOnly() const {
    return m_impl->pages->IsReadOnly();
}
bool Store::IsEncrypted() const {
    return m_impl->pages->IsEncrypted();
}
bool Store::NeedsRepair() const {
    return m_impl->pages->NeedsRepair();
}
double Store::FileVersion() const {
    return m_impl->pages->FileVersion();
}
uint8_t Store::CipherCode() const {
    return m_impl->pages->CipherCode();
}
uint16_t Store::PageSize() const {
    return static_cast<uint16_t>(m_impl->pages->PageSize());
}
uint16_t Store::ExtentPageCount() const {
    return m_impl->pages->ExtentPageCount();
}
uint32_t Store::MaxConnections() const {
    return m_impl->catalogue.MaxConnections();
}
const std::string& Store::Path() const {
    return m_impl->path;
}
const std::string& Store::Password() const {
    return m_impl->pages->Password();
}
PageManager& Store::Pages() {
    return *m_impl->pages;
}
const Catalogue& Store::GetCatalogue() const {
    return m_impl->catalogue;
}
std::recursive_mutex& Store::Mutex() {
    return m_impl->mutex;
}

std::vector<std::string> Store::TableNames() {
    OperationScope scope(*m_impl, false);
    return m_impl->LoadTableList().Names();
}

bool Store::TableExists(const std::string& name) {
    OperationScope scope(*m_impl, false);
    return m_impl->LoadTableList().Find(name) != nullptr;
}

void Store::CreateTable(const std::string& name, TableSchema schema) {
    OperationScope scope(*m_impl, true);
    // The transaction is refused after the scope has locked the mutex.
    RefuseInTransaction(*m_impl, native::kCreateTableInTransaction, "CreateTable");
    PageManager& pages = *m_impl->pages;
    if (m_impl->LoadTableList().Find(name))
        throw EABSException(native::kTableAlreadyExists,
                            Format("Cannot create table. Table '%s' already exists", name.c_str()));
    // The name check and PrepareSchema come before Change, so their errors write nothing and need
    // no rollback.
    PrepareSchema(name, schema, pages.DataSize());
    m_impl->Change([&] {
        TableListEntry entry;
        entry.name = name;
        entry.tableNumber = static_cast<int32_t>(pages.NextObjectNumber());
        TableMetadata metadata;
        metadata.schema = std::move(schema);
        metadata.recordPageIndexRoot = BTree::Create(pages, 4, -1);
        metadata.blobPageIndexRoot = BTree::Create(pages, 4, -1);
        RecordFormat format(metadata.schema.fields);
        // Each index tree is created with its key length, which must match the IndexKey used for
        // its entries.
        for (auto& index : metadata.schema.indexes) {
            IndexKey key(format, index);
            index.rootPage = static_cast<int32_t>(BTree::Create(pages, key.Length(), -1));
        }
        TableCounters counters;
        for (const auto& f : metadata.schema.fields)
            if (f.type == FieldType::kAutoInc) counters.autoIncLast.push_back(f.autoInitial);
        entry.metadataPage = metadata.Create(pages);
        entry.countersPage = counters.Create(pages);
        // The lock file: byte 0 locks the table, the others stand for records.
        entry.lockFilePage = DirectAccessFile::Create(pages, PageType::kTableLocks, pages.DataSize() - 10);
        // The list is reloaded inside the change and saved with the new entry, as one commit with
        // the pages above.
        TableList list = m_impl->LoadTableList();
        list.Add(entry);
        list.Save(pages, m_impl->TableListPage());
    });
}

void Store::DeleteTable(const std::string& name) {
    OperationScope scope(*m_impl, true);
    RefuseInTransaction(*m_impl, native::kDeleteTableInTransaction, "DeleteTable");
    TableList list = m_impl->LoadTableList();
    const TableListEntry* found = list.Find(name);
    if (!found) throw EABSException(native::kTableNotExists, Format("Table '%s' not exists.", name.c_str()));
    // Opening the table loads its trees, record and blob stores, which DropTablePages walks.
    std::shared_ptr<StoredTable> table = OpenTable(name);
    m_impl->Change([&] {
        table->m_impl->EnsureLoaded();
        DropTablePages(*table->m_impl);
        list.Remove(name);
        list.Save(*m_impl->pages, m_impl->TableListPage());
    });
    // The table is marked dropped and taken out of the cache only after the change committed. A
    // failed delete leaves it usable.
    table->m_impl->dropped = true;
    m_impl->tables.erase(Lower(table->Name()));
}

std::shared_ptr<StoredTable> Store::OpenTable(const std::string& name) {
    OperationScope scope(*m_impl, false);
    // The cache key is lower-cased to match the case-insensitive table names.
    const std::string key = Lower(name);
    auto cached = m_impl->tables.find(key);
    if (cached != m_impl->tables.end()) {
        try {
            cached->second.core->EnsureLoaded();
            return cached->second.table;
        } catch (const EABSException&) {
            // Only a table found dropped is looked up afresh. Any other load error passes on.
            if (!cached->second.core->dropped) throw;
            m_impl->tables.erase(cached);  // gone or replaced by another process: look again
        }
    }
    TableList list = m_impl->LoadTableList();
    const TableListEntry* entry = list.Find(name);
    if (!entry) throw EABSException(native::kTableNotFound, Format("Table '%s' not found", name.c_str()));
    std::shared_ptr<StoredTable> table(new StoredTable());
    table->m_impl->self = table;
    table->m_impl->store = m_impl->self;
    table->m_impl->Open(*m_impl, *entry);
    table->m_impl->EnsureLoaded();
    // The cache keeps the shared table and a raw pointer to its core for Invalidate and dropped.
    m_impl->tables[key] = {table, table->m_impl.get()};
    return table;
}

void Store::BeginTransaction() {
    std::lock_guard<std::recursive_mutex> lock(m_impl->mutex);
    // Transactions do not nest.
    if (m_impl->inTransaction) throw EDatabaseError("", "Database already in transaction");
    if (m_impl->pages->IsReadOnly())
        throw EABSException(native::kStoreReadOnly, "Cannot write to a database opened in read-only mode");
    // The header lock is held until Commit or Rollback, so other processes cannot commit during
    // the transaction.
    m_impl->pages->LockHeader();
    try {
        m_impl->Refresh();
    } catch (...) {
        m_impl->pages->UnlockHeader();
        throw;
    }
    m_impl->inTransaction = true;
    m_impl->transactionHeaderLock = true;
}

void Store::Commit() {
    std::lock_guard<std::recursive_mutex> lock(m_impl->mutex);
    // Commit and Rollback do nothing outside a transaction.
    if (!m_impl->inTransaction) return;
    try {
        m_impl->pages->Commit();
        m_impl->seenCommit = m_impl->pages->CommitCounter();
    } catch (...) {
        // A failed commit discards the whole transaction and unlocks the header before rethrowing.
        m_impl->AbortTransaction();
        throw;
    }
    m_impl->inTransaction = false;
    m_impl->transactionHeaderLock = false;
    m_impl->pages->UnlockHeader();
}

void Store::Rollback() {
    std::lock_guard<std::recursive_mutex> lock(m_impl->mutex);
    if (!m_impl->inTransaction) return;
    m_impl->AbortTransaction();
}

bool Store::InTransaction() const {
    return m_impl->inTransaction;
}

void Store::TruncateFreeTail() {
    OperationScope scope(*m_impl, true);
    // Inside a transaction truncation is skipped without an error.
    if (m_impl->inTransaction) return;
    m_impl->pages->TruncateFreeTail();
    // Truncation counts as this store's own commit, so it must not invalidate its tables on the
    // next Refresh.
    m_impl->seenCommit = m_impl->pages->CommitCounter();
}

}  // namespace quorvane
