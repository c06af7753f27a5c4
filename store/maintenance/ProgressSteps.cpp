#include "store/maintenance/ProgressSteps.h"

namespace quorvane {

ProgressRange TableProgressRange(int table, int tableCount) {
    if (tableCount <= 0) return {100, 100};
    return {table * 100 / tableCount, (table + 1) * 100 / tableCount};
}

int64_t ProgressStep(int64_t recordCount, const ProgressRange& range) {
    if (range.from == range.to) return 1;
    return recordCount / (range.to - range.from) + 1;
}

bool ProgressDue(int64_t copied, int64_t step) {
    return step > 0 && (copied - 1) % step == 0;
}

int ProgressPercent(const ProgressRange& range, int64_t copied, int64_t recordCount) {
    if (recordCount <= 0) return range.from;
    // Exact integer arithmetic over the whole value (from included), so that a half is recognised as one
    // and rounds to the even neighbour of the percentage itself.
    const int64_t numerator = range.from * recordCount + copied * (range.to - range.from);
    int64_t quotient = numerator / recordCount;
    const int64_t twiceRemainder = 2 * (numerator % recordCount);
    if (twiceRemainder > recordCount || (twiceRemainder == recordCount && quotient % 2 != 0)) ++quotient;
    return static_cast<int>(quotient);
}

}  // namespace quorvane
