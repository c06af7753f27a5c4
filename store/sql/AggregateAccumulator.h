// The running value of one aggregate call over the rows of one group, in SQL's way: COUNT(*) counts
// rows and the others skip nulls; COUNT of no value is 0; SUM, AVG, MIN and MAX of no value are null.
//  - SUM of integers is exact and raises "Integer overflow in function 'SUM'" (native 30144) when the
//    total does not fit 64 bits; sums of floats are compensated, so the order of the rows matters little.
//  - AVG is a float: the exact sum divided by the count.
//  - MIN and MAX compare as ORDER BY does (strings with the engine's collation, case-sensitive; numbers,
//    dates and times by value) and keep the first of equal values.
//  - DISTINCT takes each distinct value (exact equality: "abc" and "ABC" differ) once.
#pragma once

#include <memory>
#include <unordered_set>

#include "store/common/Value.h"
#include "store/sql/RecordHash.h"
#include "store/sql/SelectPlan.h"

namespace quorvane {

class AggregateAccumulator {
public:
    // The aggregate must outlive the accumulator.
    explicit AggregateAccumulator(const SelectAggregate& aggregate);

    void AddRow();                 // COUNT(*)
    void Add(const Value& value);  // any other aggregate: the argument's value of one row
    Value Result() const;

private:
    void AddFloat(double value);

    const SelectAggregate* m_aggregate;
    int64_t m_count = 0;        // rows, or values that are not null
    __int128 m_integerSum = 0;  // wide enough for any count of 64-bit values the store can hold
    double m_floatSum = 0;
    double m_compensation = 0;  // what rounding lost from m_floatSum
    bool m_floatSeen = false;   // a float reached an integer SUM (an integer expression that overflowed)
    Value m_best;               // MIN, MAX
    std::unique_ptr<std::unordered_set<Value, ValueHash>> m_seen;  // DISTINCT
};

}  // namespace quorvane
