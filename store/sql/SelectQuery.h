// Compiling and opening SELECT statements: what a query dataset (TABSQuery) and the command line build
// on. The text may hold several statements separated by ";"; each must be a SELECT, and the result is
// that of the last.
//
// The kinds of result:
//  - A live result: the statement reads one table, selects its records whole (every field, in stored
//    order, under its own name) without DISTINCT, grouping or TOP, and a live result was asked for. The
//    result is the base table itself, restricted by the WHERE condition (evaluated as records change)
//    and ordered by an index of the table whose leading columns are the ORDER BY keys, or else by a
//    temporary index made when the result opened. Its records can be edited.
//  - A temporary result otherwise, read only. When the records are selected whole without DISTINCT or
//    grouping, it shows the base table's records in an order fixed at opening (those the WHERE
//    condition and TOP kept); in every other case (DISTINCT, GROUP BY, HAVING, aggregates, computed or
//    chosen columns) the rows are copied into a temporary table of their own (ResultTable.h).
//
// Errors: "Blank SQL command" (30119) for a text without a statement; the tokenizer's, the parser's
// (SelectParser.h), the binder's (SelectPlan.h) and evaluation errors. Nothing is left open after one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "store/file/Store.h"
#include "store/sql/ExpressionRow.h"
#include "store/sql/ResultRows.h"

namespace quorvane {

// Decides which records of the result's table belong to the result.
class ResultRestriction {
public:
    virtual ~ResultRestriction() = default;
    // `row` reads the record's fields by their position in the table's schema.
    virtual bool Accepts(const RecordRef& ref, const ExpressionRow& row) const = 0;
};

struct SelectResult {
    std::shared_ptr<StoredTable> table;  // the base table, or the temporary result table
    int index = -1;                      // the index giving the order when `rows` is null (-1: physical)
    std::shared_ptr<ResultRows> rows;    // the result's own order, or null
    bool live = false;                   // the base table's records, editable
    std::shared_ptr<const ResultRestriction> restriction;  // null: every record of `table` belongs
    std::shared_ptr<void> keepAlive;                       // the temporary store; must outlive `table` and `rows`
};

// The value of a named parameter (":name", or "?" named Param1, Param2, ...); nothing when unknown.
using SqlParameters = std::function<std::optional<Value>(const std::string& name)>;

SelectResult OpenSelect(Store& store, std::string_view text, const SqlParameters& parameters, bool requestLive);

// Calls `visit` with every record of the result, in the result's order.
void ForEachResultRecord(const SelectResult& result, const std::function<void(const Record& record)>& visit);

}  // namespace quorvane
