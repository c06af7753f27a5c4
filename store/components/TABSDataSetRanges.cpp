// Counting a filter's visible records through an index: when the condition's leading comparisons
// bound a field that leads an index (ValueRanges.h), only the entries inside the bounds and those
// where the field is null can pass, and no other record can make the condition raise. The condition
// is still evaluated on every record read, so the count is exactly that of a full pass.
#include <algorithm>

#include "store/components/TABSDataSet.h"

namespace quorvane {

namespace {

struct IndexRange {
    int index = -1;
    int field = -1;
    bool descending = false;
    const ValueRange* range = nullptr;
};

// The first index whose leading field the condition bounds at both ends, else at one end.
std::optional<IndexRange> ChooseIndex(const TableSchema& schema, const ValueRanges& ranges) {
    std::optional<IndexRange> chosen;
    for (size_t i = 0; i < schema.indexes.size(); ++i) {
        const IndexDef& index = schema.indexes[i];
        if (index.columns.empty()) continue;
        const int field = schema.FieldIndex(index.columns.front().fieldName);
        const ValueRange* range = field < 0 ? nullptr : ranges.Find(field);
        if (!range) continue;
        IndexRange candidate{static_cast<int>(i), field, index.columns.front().descending, range};
        if (range->low && range->high) return candidate;
        if (!chosen) chosen = candidate;
    }
    return chosen;
}

}  // namespace

std::optional<int> TABSDataSet::CountThroughIndex(const std::vector<int>& fields) {
    const ValueRanges ranges = m_filterCondition.LeadingRanges();
    if (ranges.Empty()) return std::nullopt;
    const std::optional<IndexRange> use = ChooseIndex(m_table->Schema(), ranges);
    if (!use) return std::nullopt;

    std::vector<int> read = fields;
    if (std::find(read.begin(), read.end(), use->field) == read.end()) read.push_back(use->field);
    const size_t field = static_cast<size_t>(use->field);
    const ValueRange& range = *use->range;
    ReadSnapshot still(*m_table);
    int count = 0;
    RecordBuffer candidate;
    candidate.blobsLoaded = true;  // the condition's memo fields are read with the record
    auto evaluate = [&](const RecordRef& ref, const Record& record) {
        candidate.ref = ref;
        candidate.values = record;
        if (Visible(candidate)) ++count;
    };

    // The values inside the bounds, from the near end of the index's order to the far one; nulls
    // are left to the second walk (first in an ascending index, last in a descending one).
    const std::optional<ValueBound>& nearEnd = use->descending ? range.high : range.low;
    const Record from = nearEnd ? Record{nearEnd->value} : Record{};
    m_table->ScanIndexFields(use->index, from, read, [&](const RecordRef& ref, const Record& record) {
        const Value& value = record[field];
        if (value.IsNull()) return !use->descending;
        if (use->descending ? range.Below(value) : range.Above(value)) return false;
        evaluate(ref, record);
        return true;
    });
    // The records whose field is null.
    m_table->ScanIndexFields(use->index, {Value()}, read, [&](const RecordRef& ref, const Record& record) {
        if (!record[field].IsNull()) return false;
        evaluate(ref, record);
        return true;
    });
    return count;
}

}  // namespace quorvane
