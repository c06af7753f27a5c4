// The arithmetic of a rebuild's progress reports: which share of 0..100 each table gets, how often a
// table's copy reports, and the percentage it reports after a given record.
#pragma once

#include <cstdint>

namespace quorvane {

struct ProgressRange {
    int from = 0;
    int to = 0;
    friend bool operator==(const ProgressRange&, const ProgressRange&) = default;
};

// Table i of n (i from 0): i * 100 div n to (i + 1) * 100 div n.
ProgressRange TableProgressRange(int table, int tableCount);

// Reports come after every m-th record: m = 1 for an empty range, else recordCount div (to - from) + 1.
int64_t ProgressStep(int64_t recordCount, const ProgressRange& range);

// Whether a report is due once record `copied` (counted from 1) is done: after records 1, 1 + m, ...
bool ProgressDue(int64_t copied, int64_t step);

// from + copied * (to - from) / recordCount, rounded to the nearest integer with halves to even.
int ProgressPercent(const ProgressRange& range, int64_t copied, int64_t recordCount);

}  // namespace quorvane
