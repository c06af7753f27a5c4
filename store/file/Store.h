// The tables of one open store file, and the table operations the components build on.
//
// Ownership: one Store per open store file in the process (shared by every connection to it through
// shared_ptr); one StoredTable per table of a Store, shared by every cursor on that table, so index
// trees and their change counters are seen by all. A Store serialises its operations with its mutex.
//
// Every change (insert, update, delete, create, empty, delete table) is one transaction committed to
// the file before the call returns, unless the caller opened a transaction with BeginTransaction,
// in which case Commit makes them durable together. A change that throws is rolled back whole.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/crypto/Encryption.h"
#include "store/file/Schema.h"
#include "store/platform/File.h"

namespace quorvane {

class Catalogue;
class PageManager;
class StoredTable;

using Record = std::vector<Value>;

// A record's address: record page and slot. Also the dataset's bookmark.
struct RecordRef {
    uint32_t page = 0;
    uint16_t slot = 0;
    friend bool operator==(const RecordRef&, const RecordRef&) = default;
    friend auto operator<=>(const RecordRef&, const RecordRef&) = default;
};

struct StoreCreateOptions {
    TABSPassword password;  // empty password: a plain store
    uint16_t pageSize = 4096;
    uint16_t extentPageCount = 8;
    uint32_t maxConnections = 500;
};

struct StoreOpenOptions {
    TABSPassword password;
    bool readOnly = false;
    bool exclusive = false;
    bool multiUser = false;
};

class Store {
public:
    // Creates a new store file ("Error - database file %s is in use." when open in this process).
    static void CreateFile(FileSystem& fs, const std::string& path, const StoreCreateOptions& options);
    // Opens (or shares, when this process has it open already) a store file. Throws 30445 for a wrong
    // password on an encrypted store, 10470 for a file that is not a store, 20237, 30446, file errors.
    static std::shared_ptr<Store> Open(FileSystem& fs, const std::string& path, const StoreOpenOptions& options);

    ~Store();

    // Store properties as read from the file.
    bool IsReadOnly() const;
    bool IsEncrypted() const;
    bool NeedsRepair() const;  // not closed correctly, or an old format version
    double FileVersion() const;
    uint8_t CipherCode() const;
    uint16_t PageSize() const;
    uint16_t ExtentPageCount() const;
    uint32_t MaxConnections() const;
    const std::string& Path() const;
    const std::string& Password() const;  // the password the store was opened with
    PageManager& Pages();
    // The system directory's view of the store: the connection-slot file and the table list.
    const Catalogue& GetCatalogue() const;
    std::recursive_mutex& Mutex();

    std::vector<std::string> TableNames();
    bool TableExists(const std::string& name);
    // "Cannot create table. Table '%s' already exists" (20173); record too large (20174);
    // invalid blob compression mode (20257). Fills fieldNo, indexNo and rootPage.
    void CreateTable(const std::string& name, TableSchema schema);
    // "Table '%s' not exists." when absent.
    void DeleteTable(const std::string& name);
    // "Table '%s' not found" (20132) when absent.
    std::shared_ptr<StoredTable> OpenTable(const std::string& name);

    void BeginTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // Gives the unused pages at the end of the file back to the file system.
    void TruncateFreeTail();

    // Walks every page and structure; one line per fault found (empty when sound).
    std::vector<std::string> Check();

private:
    Store();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    friend class StoredTable;
    friend class ReadSnapshot;
};

// Moves over a table's records in the order of one index, or in physical order.
//
// Moving past either end makes a cursor invalid (the move returns false); Next and Prior on an
// invalid cursor return false, and a failed GoTo leaves it invalid. After any change to the table,
// through any cursor or call, the next move first finds its place again: Next goes to the record that
// follows the current one in the order, Prior to the one before it, whether or not the current record
// is still there. A cursor keeps its table object alive, not its store: once the store is closed (or
// the table deleted) every call throws EABSException 20132.
class TableCursor {
public:
    virtual ~TableCursor() = default;
    virtual bool First() = 0;
    virtual bool Last() = 0;
    virtual bool Next() = 0;
    virtual bool Prior() = 0;
    // Positions on the given record (re-synchronisation after an index switch or a change).
    virtual bool GoTo(const RecordRef& ref) = 0;
    // Positions on the first record whose key is >= the given leading values (fewer values than
    // columns compare only the leading columns); for Locate and the SQL layer.
    virtual bool Seek(const Record& keyValues) = 0;
    virtual bool Valid() const = 0;
    virtual RecordRef Current() const = 0;
    // Positions in the cursor's order (0 for the first record), for cursors that find them without
    // walking the records before (an index's: BTree ranks). Position answers nothing on an invalid
    // cursor or one that knows no positions; SeekPosition answers false past the last record (the cursor
    // is then invalid) and for a cursor that knows no positions (the cursor is then unchanged).
    virtual bool KnowsPositions() const { return false; }
    virtual std::optional<uint64_t> Position() { return std::nullopt; }
    virtual bool SeekPosition(uint64_t /*position*/) { return false; }
    // Does up to this many steps (leaves read) of what the first Position or SeekPosition would do,
    // so that a caller with time to spare has it done before; true when nothing is left to do.
    virtual bool PreparePositions(size_t /*mostSteps*/) { return true; }
};

class StoredTable {
public:
    const std::string& Name() const;
    const TableSchema& Schema() const;
    int32_t TableNumber() const;
    uint32_t RecordCount();
    uint32_t ChangeCounter();
    // Moves on with every change to the table made through this process's store and whenever a
    // rollback or another process's commit may have changed it (it never comes back to a number it
    // had): while it stays the same, what was read of the table is as stored.
    uint64_t Generation();

    // Reads a record; blob and memo fields are read too unless withBlobs is false (then they are null).
    Record Read(const RecordRef& ref, bool withBlobs = true);
    // Reads only the given fields (positions in the schema; blob and memo fields with their contents);
    // the other values of the record are null. For scans that need a few fields of every record.
    Record ReadFields(const RecordRef& ref, const std::vector<int>& fields);
    // Visits every record in physical order with the given fields read as ReadFields reads them
    // (the record handed over is reused from one call to the next), until `visit` answers false.
    // One pass over the record pages under one hold of the store: the fast way to look at every
    // record. `visit` must not change the store; what it throws passes on.
    using FieldVisitor = std::function<bool(const RecordRef& ref, const Record& record)>;
    void ScanFields(const std::vector<int>& fields, const FieldVisitor& visit);
    // The same along an index (position in Schema().indexes), from the first entry whose key is at or
    // after the leading values `from` (empty: from the first entry), in the order of the index's tree:
    // the index's order, except that entries whose long strings differ only after the characters the
    // key keeps come in reference order. For walks over a range of an index that need no finer order.
    void ScanIndexFields(int index, const Record& from, const std::vector<int>& fields, const FieldVisitor& visit);
    // The entries of an index (position in Schema().indexes) from the first whose key is at or after
    // the leading values `from` (empty: from the first entry), in the order of the index's tree, without
    // reading records: each entry's record and the value of the index's leading field as the key holds
    // it, or nullptr where the key cannot tell it (LeadingValuesInKeys). `sameValue` says the leading
    // value is the previous entry's (equal key bytes), so that a caller can reuse what it made of it.
    using EntryVisitor = std::function<bool(const RecordRef& ref, const Value* leading, bool sameValue)>;
    void ScanIndexEntries(int index, const Record& from, const EntryVisitor& visit);
    // Whether the keys of an index hold the value of its leading field in every entry (no long strings
    // cut, a kind whose key bytes tell values apart).
    bool LeadingValuesInKeys(int index) const;
    // Whether ScanIndexTextEntries serves the index: one led by an 8-bit string field, ascending, while
    // the store's collation is in force.
    bool CanScanTextEntries(int index) const;
    // The entries of such an index that may hold a value whose primary weights (its letters as such,
    // case and accents aside) equal those of the plain text `target`, or begin with them when `prefix`
    // (Collation.h), as ScanIndexEntries hands them on; the entries of every such value among others,
    // not in one order. A caller tests the values it gets (and reads the records of cut keys).
    void ScanIndexTextEntries(int index, std::string_view target, bool prefix, const EntryVisitor& visit);
    // The first record in physical order of each distinct value of the index's leading field, in
    // physical order, found from the index's entries alone (and the records of long strings the keys
    // cut, at most maxRecordReads of them). Nothing when the index cannot tell values apart by its
    // entries (floating-point, wide-string leading fields) or more records would have to be read.
    std::optional<std::vector<RecordRef>> FirstRecordOfEachLeadingValue(int index, size_t maxRecordReads);
    bool Exists(const RecordRef& ref);

    // Inserts the record: assigns auto-increment fields (writes the assigned values back into
    // `record`), stores blobs, maintains every index, commits. Unique index violations throw
    // kKeyViolation before anything is written; so do values a field cannot hold (kInvalidFieldValue)
    // and an exhausted auto-increment field (20160).
    RecordRef Insert(Record& record);
    // Replaces the whole record, blob fields included: a blob field left null loses its blob, so a
    // record read with withBlobs = false must not be written back as it is. `stored`, when given,
    // receives the record as it now reads back (blobs included), saving the caller a Read.
    void Update(const RecordRef& ref, Record& record, Record* stored = nullptr);
    void Delete(const RecordRef& ref);
    // Deletes every record and blob.
    void Empty();

    // indexNo is the position in Schema().indexes, or -1 for physical order.
    std::unique_ptr<TableCursor> NewCursor(int index);

    // Compares two records in the order of the given index (-1: physical order by reference).
    int CompareInIndex(int index, const Record& a, const RecordRef& refA, const Record& b, const RecordRef& refB);

private:
    StoredTable();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    friend class Store;
    friend class ReadSnapshot;
};

// Holds a store still for a run of reads that goes to its end without waiting for the user (a
// query's scan, a filter's search for the next visible record, a count): other processes cannot
// commit until it ends, so the run sees one moment of the file and catches up with their commits
// once, at its start, instead of at every read (a header read and a lock per call on a shared
// store). A writer elsewhere waits for it with the header-lock retries. Nests; holds the store's
// mutex throughout. Costs nothing where nobody else can commit (a single-user store opened for
// writing) or inside a transaction. Throws what catching up throws ("Database is locked" 20230 when
// another process keeps the header locked, file errors); 20132 when the table's store is gone.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Store& store);
    explicit ReadSnapshot(StoredTable& table);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    void Hold();

    std::shared_ptr<Store> m_store;  // kept open for the run
    std::unique_lock<std::recursive_mutex> m_lock;
    bool m_holdsHeader = false;
};

}  // namespace quorvane
