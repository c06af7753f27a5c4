// A dataset over one stored table, in the order of its current index (IndexName, or the index found for
// IndexFieldNames; physical order when neither is set), plus the table operations CreateTable,
// DeleteTable, EmptyTable and Exists.
//
// Opening: "DatabaseName property is blank"; "Table '%s' not found" (20132); "Error creating table
// handle" (20001); "Cannot find index %s" (10325). In multi-user mode the table is locked shared while
// open (exclusively when Exclusive is set): "Cannot open table '%s'. Table is locked" (20209).
// Index names, field names and table names match without regard to case.
#pragma once

#include <string>

#include "store/components/TABSDataSet.h"
#include "store/components/TIndexDefs.h"

namespace quorvane {

class TABSTable : public TABSDataSet {
public:
    TABSTable();
    ~TABSTable() override;

    const std::string& TableName() const { return m_tableName; }
    void SetTableName(const std::string& name);  // closed tables only

    // On an open table: posts a pending change, switches to the index (10325 when no index has that
    // name; empty = physical order) and stays on the current record. On a closed table the name is only
    // remembered. Setting IndexName clears IndexFieldNames and the other way round.
    const std::string& IndexName() const { return m_indexName; }
    void SetIndexName(const std::string& name);
    const std::string& IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const std::string& fields);

    TIndexDefs& IndexDefs() { return m_indexDefs; }
    bool StoreDefs() const { return m_storeDefs; }
    void SetStoreDefs(bool storeDefs) { m_storeDefs = storeDefs; }
    bool Exclusive() const { return m_exclusive; }
    void SetExclusive(bool exclusive);  // closed tables only

    // False when DatabaseName is empty or on any error.
    bool Exists();
    // Creates the table from FieldDefs and IndexDefs (a persistent field object without a definition adds
    // one); a table of that name is deleted first. Closed tables only.
    void CreateTable();
    // Closes the table if open and deletes it from the store.
    void DeleteTable();
    // Deletes every record and blob of a closed table that no dataset has open: "Table '%s' not found"
    // (20133), 20242 when a dataset of this process has it open, 20208 when another process has.
    void EmptyTable();

protected:
    void InternalOpen() override;
    void InternalClose() override;

private:
    // Resolves the index by IndexName / IndexFieldNames against the open table's definitions.
    int ResolveIndex() const;
    void LockTableShared();
    void UnlockTable();
    // Runs a structure operation with the database connected for the call.
    void WithDatabase(const std::function<void(TABSDatabase&)>& operation);
    // Refuses a table some dataset of this process has open (20242); in multi-user mode takes the
    // table's lock exclusively for the operation (20208 when another process holds it).
    void RunExclusive(TABSDatabase& database, const std::string& tableName, const std::function<void()>& operation);
    TableSchema BuildSchema();

    std::string m_tableName;
    std::string m_indexName;
    std::string m_indexFieldNames;
    TIndexDefs m_indexDefs;
    bool m_storeDefs = false;
    bool m_exclusive = false;
    std::optional<ByteLockTable::Key> m_tableLock;
    bool m_tableLockExclusive = false;
};

}  // namespace quorvane
