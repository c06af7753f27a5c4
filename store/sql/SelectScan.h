// Runs a bound SELECT over its table: the records are taken in the table's physical (scan) order, the
// WHERE condition keeps those for which it is true, DISTINCT or GROUP BY keeps the first row met of
// each distinct combination (of the result columns, or of the grouping fields) and HAVING tests that
// row, the result columns are computed, ORDER BY sorts (stably, so rows with equal keys stay in scan
// order) and TOP cuts the sorted rows.
//
// Throws what reading the table and evaluating the expressions throws.
#pragma once

#include <vector>

#include "store/sql/SelectPlan.h"

namespace quorvane {

struct SelectRow {
    RecordRef ref;  // the record the row was made from (the first of its group)
    Record values;  // the result columns; empty when the scan does not project
    Record key;     // the ORDER BY key
};

// `project` false leaves SelectRow::values empty (a result that shows the records themselves).
std::vector<SelectRow> ScanSelect(const SelectPlan& plan, bool project);

// The ORDER BY key of a record (a result that shows the records themselves: no computed columns).
Record SortKeyOfRecord(const SelectPlan& plan, const Record& record);

}  // namespace quorvane
