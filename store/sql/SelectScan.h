// Runs a bound SELECT over its table: the records are taken in the table's physical (scan) order, the
// WHERE condition keeps those for which it is true, a grouped statement makes one row of each group
// (SelectGroups.h), the result columns are computed, DISTINCT keeps the first row met of each distinct
// combination of them, ORDER BY sorts (stably, so rows with equal keys stay in scan order) and TOP
// cuts the sorted rows.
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

// Shared by the scans of records and of groups. `source` is what the row is made from (a record, or a
// group row) and `row` reads it.
Record ProjectRow(const SelectPlan& plan, const Record& source, const ExpressionRow& row);
Record SortKeyOfRow(const SelectPlan& plan, const Record& source, const Record& values, const ExpressionRow& row);
// The fields a scan reads of each record: `fields`, or every field (blobs only when asked) when that
// is most of them anyway.
std::vector<int> ScannedFields(const SelectPlan& plan, std::vector<int> fields, bool blobs);
// Visits, in physical order with `fields` read, the records the WHERE condition may keep: those it
// shows when an index serves it (FilteredScan.h), else every record. The visitor still tests the
// condition.
void ScanWhere(const SelectPlan& plan, const std::vector<int>& fields, const StoredTable::FieldVisitor& visit);
// Sorts the rows by their keys, stably, and keeps those TOP asks for.
void SortAndCut(const SelectPlan& plan, std::vector<SelectRow>& rows);

}  // namespace quorvane
