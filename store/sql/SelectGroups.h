// The scan of a grouped SELECT (GROUP BY, HAVING or aggregates): the records are taken in physical
// order, the WHERE condition keeps those for which it is true, and each kept record joins the group of
// its grouping fields' values (exact values: "abc" and "ABC" make two groups; nulls make one group) and
// adds to the group's aggregates. Without GROUP BY every record is in one group, which exists also when
// no record is kept. Then, group by group in the order their first records were met, HAVING tests the
// group's row, the result columns are computed from it, DISTINCT drops repeated rows, and ORDER BY
// and TOP finish as for other statements (SelectScan.h).
//
// Memory: one entry per group (its grouping values and aggregate states; DISTINCT aggregates keep
// their distinct values). Throws what reading the table and evaluating the expressions throws, and
// "Integer overflow in function 'SUM'".
#pragma once

#include <vector>

#include "store/sql/SelectPlan.h"
#include "store/sql/SelectScan.h"

namespace quorvane {

std::vector<SelectRow> ScanGroups(const SelectPlan& plan);

}  // namespace quorvane
