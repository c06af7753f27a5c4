// Temporary result tables: the rows of a query result that is not a view of its base table (DISTINCT,
// grouping, computed or renamed columns, a subset of the columns) copied into a table of their own.
//
// The table lives in a store of its own held in memory (no temporary file), made for the one result
// and dropped with it. Rows keep the types of their source fields; memo and blob values are stored
// without compression. The result's order is the order the rows were given in (ResultRows), so the
// table needs no index.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "store/file/Schema.h"
#include "store/file/Store.h"
#include "store/sql/ResultRows.h"

namespace quorvane {

struct ResultTable {
    std::shared_ptr<StoredTable> table;
    std::shared_ptr<ResultRows> rows;  // the rows in the order given
    std::shared_ptr<void> keepAlive;   // the store the table lives in; must outlive `table` and `rows`
};

// The name the temporary table carries.
inline constexpr const char* kResultTableName = "$Result";

// Makes the table and stores the rows in the given order (each row holds one value per field).
// Field names must be distinct without regard to case. Throws what the store throws (a value that does
// not fit its field's type).
ResultTable MakeResultTable(std::vector<FieldDef> fields, const std::vector<Record>& rows);

}  // namespace quorvane
