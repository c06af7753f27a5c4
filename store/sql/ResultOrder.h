// The order of a query's rows: ORDER BY keys compared column by column as an index orders its keys.
// Null sorts before every value and two nulls are equal; strings compare with the locale comparison,
// case-sensitive; numbers (integers, floats, Booleans) by value; dates, times and date-times by the
// moment they stand for; binary values byte by byte. A descending column inverts its own result only.
// Values of unrelated kinds (possible only in computed columns) order by kind. Nothing here throws.
#pragma once

#include <vector>

#include "store/common/Value.h"
#include "store/file/Store.h"

namespace quorvane {

// <0, 0, >0.
int CompareResultValues(const Value& a, const Value& b);

class ResultOrder {
public:
    ResultOrder() = default;
    explicit ResultOrder(std::vector<bool> descending) : m_descending(std::move(descending)) {}

    size_t ColumnCount() const { return m_descending.size(); }
    bool Empty() const { return m_descending.empty(); }
    // Compares two sort keys of ColumnCount() values each.
    int Compare(const Record& a, const Record& b) const;

private:
    std::vector<bool> m_descending;
};

}  // namespace quorvane
