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

// One ORDER BY key: a result column, a field of the table that is not selected (a hidden column), or
// a value computed from the row.
struct SelectSortKey {
    int column = -1;            // position in the result columns, or -1
    int sourceField = -1;       // the table's field when column is -1
    TABSExpression expression;  // when column and sourceField are -1
    bool descending = false;
};

enum class AggregateFunction : uint8_t { kCount, kSum, kMin, kMax, kAvg };

// One aggregate call of a grouped statement, computed over the rows of each group.
struct SelectAggregate {
    AggregateFunction function = AggregateFunction::kCount;
    bool distinct = false;                           // over the distinct non-null values only
    TABSExpression argument;                         // reads the table's records; empty for COUNT(*)
    ExpressionType type = ExpressionType::kInteger;  // of the result
    std::string name;                                // COUNT, SUM, ... for error texts
};

struct SelectPlan {
    std::shared_ptr<StoredTable> table;
    std::string tableName;
    std::vector<SelectColumn> columns;
    TABSExpression where;  // empty without WHERE
    bool distinct = false;
    std::vector<int> groupFields;  // GROUP BY: the table's fields
    TABSExpression having;         // empty without HAVING
    // A grouped statement (GROUP BY, HAVING or an aggregate anywhere): each result row stands for a
    // group of records (all of them, one group, without GROUP BY). The columns, HAVING and the sort keys
    // then read a group row: the grouping fields' values at their fields' positions and
    // the aggregates' values after the table's fields.
    bool grouped = false;
    std::vector<SelectAggregate> aggregates;
    std::vector<SelectSortKey> order;
    std::optional<SelectTop> top;
    // The result columns are the table's fields in stored order under their own names, so that the
    // table's records themselves can serve as the result's rows.
    bool wholeRecord = false;
    // Some condition, computed column or sort key reads memo or blob values.
    bool readsBlobs = false;
    // Making the result columns reads memo or blob values.
    bool columnsReadBlobs = false;

    bool Groups() const { return distinct || grouped; }
    // The slot of aggregate `k` in a group row.
    int AggregateSlot(size_t k) const { return static_cast<int>(table->Schema().fields.size() + k); }
};

// Binds the statement's names to the store's table. Errors: "Table '%s' not found" (20132), "Field
// '%s' not found", "Invalid field number in ORDER BY clause: %d", "Column '%s' from ORDER BY clause not
// found", "Column '%s' must be in GROUP BY clause or in an aggregate function" (a field a grouped
// statement reads outside its aggregates), "Aggregate function '%s' is not allowed in WHERE clause",
// "Aggregate function '%s' cannot be nested", "Numeric argument expected for function '%s', but '%s'
// found" (SUM and AVG), and the expression binder's errors (types, functions).
SelectPlan BindSelect(Store& store, const SelectStatement& statement);

}  // namespace quorvane
