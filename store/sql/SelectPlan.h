// A SELECT statement bound to its table: the result columns with their types, the compiled conditions
// and the sort keys. SelectBinder makes it from a parsed SelectStatement; SelectScan runs it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/file/Store.h"
#include "store/sql/SelectStatement.h"
#include "store/sql/TABSExpression.h"

namespace quorvane {

struct SelectColumn {
    FieldDef def;               // the result field: its name (alias or source name), type and size
    int sourceField = -1;       // the table's field it shows unchanged, or -1 for a computed column
    TABSExpression expression;  // the value of a computed column
};

// One ORDER BY key: a result column, or a field of the table that is not selected (a hidden column).
struct SelectSortKey {
    int column = -1;       // position in the result columns, or -1
    int sourceField = -1;  // the table's field when column is -1
    bool descending = false;
};

struct SelectPlan {
    std::shared_ptr<StoredTable> table;
    std::string tableName;
    std::vector<SelectColumn> columns;
    TABSExpression where;  // empty without WHERE
    bool distinct = false;
    std::vector<int> groupFields;  // GROUP BY: the table's fields
    TABSExpression having;         // empty without HAVING
    std::vector<SelectSortKey> order;
    std::optional<SelectTop> top;
    // The result columns are the table's fields in stored order under their own names, so that the
    // table's records themselves can serve as the result's rows.
    bool wholeRecord = false;
    // Some condition, computed column or sort key reads memo or blob values.
    bool readsBlobs = false;
    // Making the result columns reads memo or blob values.
    bool columnsReadBlobs = false;

    bool Groups() const { return distinct || !groupFields.empty(); }
};

// Binds the statement's names to the store's table. Errors: "Table '%s' not found" (20132), "Field
// '%s' not found", "Invalid field number in ORDER BY clause: %d", "Column '%s' from ORDER BY clause not
// found", and the expression binder's errors (types, functions).
SelectPlan BindSelect(Store& store, const SelectStatement& statement);

}  // namespace quorvane
