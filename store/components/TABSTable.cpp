/*
 * Implements the table dataset. Opening looks the database up, checks that the table exists,
 * copies the stored index definitions into IndexDefs, picks the index and attaches the table. In
 * multi-user mode it then takes the table's byte lock, which InternalClose releases before the
 * base close. On an open table, changing the index ends any pending edit and switches the cursor's
 * order. CreateTable, DeleteTable and EmptyTable connect through the session with WithDatabase and
 * run their destructive step inside RunExclusive. RunExclusive refuses a table that still has an
 * open count and holds the table lock exclusively for the call.
 */
#include "store/components/TABSTable.h"

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/components/StoreConnections.h"
#include "store/components/TABSDatabase.h"
#include "store/components/TABSLocalSession.h"
#include "store/components/TABSSession.h"

namespace quorvane {

namespace {

[[noreturn]] void CannotFindIndex(const std::string& name) {
    throw EABSException(native::kCannotFindIndex, Format("Cannot find index %s", name.c_str()));
}

}  // namespace

TABSTable::TABSTable() = default;

// Errors from Close are swallowed because the destructor must not throw.
TABSTable::~TABSTable() {
    try {
        Close();
    } catch (...) {
    }
}

void TABSTable::SetTableName(const std::string& name) {
    if (Active()) Error("Cannot perform this operation on an open dataset");
    m_tableName = name;
}

void TABSTable::SetExclusive(bool exclusive) {
    if (Active()) Error("Cannot perform this operation on an open dataset");
    m_exclusive = exclusive;
}

// ---- opening ----

void TABSTable::InternalOpen() {
    TABSDatabase& database = AcquireDatabase();
    Store& store = database.GetStore();
    // The empty-name test comes first, so the store is never asked about an empty name.
    if (m_tableName.empty() || !store.TableExists(m_tableName)) {
        throw EABSException(native::kTableNotFound, Format("Table '%s' not found", m_tableName.c_str()));
    }
    std::shared_ptr<StoredTable> table = store.OpenTable(m_tableName);
    // The definitions are rebuilt on each open from the stored table, replacing whatever was set
    // before opening; ResolveIndex searches these.
    m_indexDefs.Clear();
    for (const IndexDef& def : table->Schema().indexes) m_indexDefs.Add(TIndexDef::FromIndexDef(def));
    int index = ResolveIndex();
    // If LockTableShared throws here, Open's failure path calls InternalClose; UnlockTable then
    // does nothing, because m_tableLock is still empty.
    AttachTable(std::move(table), index, true);
    LockTableShared();
}

void TABSTable::InternalClose() {
    UnlockTable();
    TABSDataSet::InternalClose();
}

// IndexName wins over IndexFieldNames, although each setter clears the other; -1 means physical
// order.
int TABSTable::ResolveIndex() const {
    if (!m_indexName.empty()) {
        int index = m_indexDefs.IndexOf(m_indexName);
        if (index < 0) CannotFindIndex(m_indexName);
        return index;
    }
    if (!m_indexFieldNames.empty()) {
        int index = m_indexDefs.IndexOfFields(m_indexFieldNames);
        if (index < 0) CannotFindIndex(m_indexFieldNames);
        return index;
    }
    return -1;
}

void TABSTable::LockTableShared() {
    // Single-user connections and tables without a lock file open without any lock.
    if (!MultiUserConnection() || !LockFile()) return;
    ByteLockTable::Key key{LockFile()->TableLockOffset(), 0};
    if (StoreConnections::Lock(Database()->GetStore(), key, ConnectionId(), m_exclusive) !=
        ByteLockTable::Result::kLocked) {
        throw EABSException(native::kTableLockedOnOpen,
                            Format("Cannot open table '%s'. Table is locked", m_tableName.c_str()));
    }
    // The key is kept together with the mode it was taken in, and UnlockTable passes both back.
    m_tableLock = key;
    m_tableLockExclusive = m_exclusive;
}

void TABSTable::UnlockTable() {
    if (!m_tableLock) return;
    // With the database gone or disconnected the release is skipped, but the key is still cleared,
    // so a second close never unlocks again.
    if (Database() != nullptr && Database()->Connected()) {
        StoreConnections::Unlock(Database()->GetStore(), *m_tableLock, ConnectionId(), m_tableLockExclusive);
    }
    m_tableLock.reset();
}

// ---- index ----

void TABSTable::SetIndexName(const std::string& name) {
    if (Active()) {
        // A pending edit is posted if modified and cancelled otherwise before the order changes.
        CheckBrowseMode();
        int index = -1;
        if (!name.empty()) {
            index = m_indexDefs.IndexOf(name);
            // An unknown name throws before anything changes, so the current index and stored
            // names stay as they were.
            if (index < 0) CannotFindIndex(name);
        }
        SwitchIndex(index);
    }
    // On a closed table the name is stored unchecked; ResolveIndex validates it at the next open.
    m_indexName = name;
    m_indexFieldNames.clear();
}

void TABSTable::SetIndexFieldNames(const std::string& fields) {
    if (Active()) {
        CheckBrowseMode();
        int index = -1;
        if (!fields.empty()) {
            index = m_indexDefs.IndexOfFields(fields);
            if (index < 0) CannotFindIndex(fields);
        }
        SwitchIndex(index);
    }
    m_indexFieldNames = fields;
    m_indexName.clear();
}

// ---- table operations ----

void TABSTable::WithDatabase(const std::function<void(TABSDatabase&)>& operation) {
    // The error goes through the dataset's Error, so it carries the component's name.
    if (DatabaseName().empty()) Error("DatabaseName property is blank");
    TABSSession& session = TABSSession::Named(SessionName());
    TABSDatabase& database = session.OpenDatabase(DatabaseName());
    // Every path closes the database exactly once, lowering the use count OpenDatabase raised; a
    // temporary component is freed here when the count reaches zero.
    try {
        operation(database);
    } catch (...) {
        session.CloseDatabase(database);
        throw;
    }
    session.CloseDatabase(database);
}

void TABSTable::RunExclusive(TABSDatabase& database, const std::string& tableName,
                             const std::function<void()>& operation) {
    Store& store = database.GetStore();
    // A nonzero open count refuses the operation before any lock is taken.
    if (StoreConnections::OpenCount(store, tableName) > 0) {
        throw EABSException(native::kTableExclusiveByCursors,
                            Format("Cannot access table '%s' in exclusive mode. Probably the table is open by "
                                   "another cursors",
                                   tableName.c_str()));
    }
    std::optional<ByteLockTable::Key> key;
    // The lock is owned by the database's local-session connection, not by this dataset's
    // ConnectionId.
    int owner = database.LocalSession().ConnectionId();
    if (database.LocalSession().MultiUser()) {
        // A table without a lock file gets only the open-count check.
        if (auto lockFile = LockFileBytes::ForTable(store, tableName)) {
            key = ByteLockTable::Key{lockFile->TableLockOffset(), 0};
            if (StoreConnections::Lock(store, *key, owner, true) != ByteLockTable::Result::kLocked) {
                throw EABSException(native::kTableExclusiveByUser,
                                    Format("Cannot access table '%s' in exclusive mode. Probably the table is "
                                           "open by another user",
                                           tableName.c_str()));
            }
        }
    }
    // The lock taken above is released whether the operation succeeds or throws; the error is
    // rethrown unchanged.
    try {
        operation();
    } catch (...) {
        if (key) StoreConnections::Unlock(store, *key, owner, true);
        throw;
    }
    if (key) StoreConnections::Unlock(store, *key, owner, true);
}

TableSchema TABSTable::BuildSchema() {
    // A copy is taken, so adding fields for persistent field objects leaves the dataset's own
    // FieldDefs untouched.
    TFieldDefs defs = FieldDefs();
    for (const auto& field : PersistentFields()) {
        // A persistent field whose name already has a definition uses the definition's type and
        // size, not its own.
        if (defs.IndexOf(field->FieldName()) < 0) defs.Add(field->FieldName(), field->DataType(), field->Size());
    }
    if (defs.Count() == 0) Error(Format("Table '%s' has no field definitions", m_tableName.c_str()));
    TableSchema schema;
    for (const TFieldDef& def : defs) {
        FieldDef field;
        field.name = def.Name;
        field.type = FieldTypeOf(def.DataType);
        // The size is kept only for types IsSizedType accepts and is 0 for the rest.
        field.size = IsSizedType(def.DataType) ? def.Size : 0;
        schema.fields.push_back(field);
    }
    for (const TIndexDef& def : m_indexDefs) schema.indexes.push_back(def.ToIndexDef());
    return schema;
}

bool TABSTable::Exists() {
    if (DatabaseName().empty()) return false;
    try {
        bool exists = false;
        // The lambda writes into exists, because WithDatabase returns nothing.
        WithDatabase([&](TABSDatabase& database) { exists = database.TableExists(m_tableName); });
        return exists;
    } catch (...) {
        return false;
    }
}

void TABSTable::CreateTable() {
    if (Active()) Error("Cannot perform this operation on an open dataset");
    // The schema is built before connecting, so a table with no fields fails without touching the
    // store.
    TableSchema schema = BuildSchema();
    WithDatabase([&](TABSDatabase& database) {
        Store& store = database.GetStore();
        if (store.InTransaction()) {
            throw EABSException(native::kCreateTableInTransaction,
                                Format("Cannot perform '%s' operation on a database in transaction", "CreateTable"));
        }
        if (store.TableExists(m_tableName)) {
            // Only the deletion of the old table runs under the exclusive hold. If the create that
            // follows fails, the old table is already gone.
            RunExclusive(database, m_tableName, [&] { store.DeleteTable(m_tableName); });
        }
        store.CreateTable(m_tableName, schema);
    });
}

void TABSTable::DeleteTable() {
    Close();
    WithDatabase([&](TABSDatabase& database) {
        Store& store = database.GetStore();
        if (store.InTransaction()) {
            throw EABSException(native::kDeleteTableInTransaction,
                                Format("Cannot perform '%s' operation on a database in transaction", "DeleteTable"));
        }
        if (!store.TableExists(m_tableName)) {
            store.DeleteTable(m_tableName);  // raises the store's "not exists" error
            return;
        }
        RunExclusive(database, m_tableName, [&] { store.DeleteTable(m_tableName); });
    });
}

void TABSTable::EmptyTable() {
    WithDatabase([&](TABSDatabase& database) {
        Store& store = database.GetStore();
        if (!store.TableExists(m_tableName)) {
            throw EABSException(native::kTableNotFound2, Format("Table '%s' not found", m_tableName.c_str()));
        }
        // The table is opened and emptied while the exclusive hold lasts; the handle from
        // OpenTable is released at the end of the statement.
        RunExclusive(database, m_tableName, [&] { store.OpenTable(m_tableName)->Empty(); });
    });
}

}  // namespace quorvane
