#include "store/sql/SelectScan.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_set>

#include "store/sql/ResultOrder.h"

namespace quorvane {

namespace {

size_t HashValue(const Value& v) {
    size_t h = std::hash<int>()(static_cast<int>(v.kind));
    auto mix = [&h](size_t x) { h ^= x + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    switch (v.kind) {
        case Value::Kind::kNull:
            break;
        case Value::Kind::kFloat:
            mix(std::hash<double>()(v.f == 0 ? 0.0 : v.f));
            break;
        case Value::Kind::kString:
        case Value::Kind::kBytes:
            mix(std::hash<std::string>()(v.s));
            break;
        default:
            mix(std::hash<int64_t>()(v.i));
            break;
    }
    return h;
}

// Rows already kept, by the values that make them distinct (exact values: "abc" and "ABC" differ).
class SeenRows {
public:
    // False when an equal combination was seen before; otherwise remembers it.
    bool Add(Record values) { return m_seen.insert(std::move(values)).second; }

private:
    struct Hash {
        size_t operator()(const Record& r) const {
            size_t h = r.size();
            for (const Value& v : r) h = h * 1000003u ^ HashValue(v);
            return h;
        }
    };
    std::unordered_set<Record, Hash> m_seen;
};

Record Pick(const Record& record, const std::vector<int>& fields) {
    Record picked;
    picked.reserve(fields.size());
    for (int field : fields) picked.push_back(record[static_cast<size_t>(field)]);
    return picked;
}

Record Project(const SelectPlan& plan, const Record& record, const ExpressionRow& row) {
    Record values;
    values.reserve(plan.columns.size());
    for (const SelectColumn& column : plan.columns) {
        values.push_back(column.sourceField >= 0 ? record[static_cast<size_t>(column.sourceField)]
                                                 : column.expression.Evaluate(row));
    }
    return values;
}

Record SortKey(const SelectPlan& plan, const Record& record, const Record& values) {
    Record key;
    key.reserve(plan.order.size());
    for (const SelectSortKey& sort : plan.order) {
        key.push_back(sort.column >= 0 ? values[static_cast<size_t>(sort.column)]
                                       : record[static_cast<size_t>(sort.sourceField)]);
    }
    return key;
}

void SortAndCut(const SelectPlan& plan, std::vector<SelectRow>& rows) {
    if (!plan.order.empty()) {
        std::vector<bool> descending;
        for (const SelectSortKey& sort : plan.order) descending.push_back(sort.descending);
        ResultOrder order(std::move(descending));
        std::stable_sort(rows.begin(), rows.end(),
                         [&order](const SelectRow& a, const SelectRow& b) { return order.Compare(a.key, b.key) < 0; });
    }
    if (!plan.top) return;
    const int64_t size = static_cast<int64_t>(rows.size());
    const int64_t begin = std::clamp<int64_t>(plan.top->first.value_or(1) - 1, 0, size);
    const int64_t count = std::clamp<int64_t>(plan.top->count, 0, size - begin);
    rows.erase(rows.begin() + begin + count, rows.end());
    rows.erase(rows.begin(), rows.begin() + begin);
}

}  // namespace

Record SortKeyOfRecord(const SelectPlan& plan, const Record& record) {
    if (plan.wholeRecord) return SortKey(plan, record, record);
    RecordRow row(&record);
    return SortKey(plan, record, Project(plan, record, row));
}

// The fields the scan reads: those of the conditions, the columns (when projecting), the grouping and
// the sort keys; every field when that is most of them anyway.
std::vector<int> FieldsRead(const SelectPlan& plan, bool project) {
    const size_t fieldCount = plan.table->Schema().fields.size();
    std::vector<bool> needed(fieldCount, false);
    auto note = [&needed](int field) { needed.at(static_cast<size_t>(field)) = true; };
    auto noteExpression = [&note](const TABSExpression& e) {
        for (int slot : e.FieldSlots()) note(slot);
    };
    noteExpression(plan.where);
    noteExpression(plan.having);
    for (int field : plan.groupFields) note(field);
    for (const SelectSortKey& key : plan.order) {
        if (key.column < 0) note(key.sourceField);
    }
    for (size_t c = 0; c < plan.columns.size(); ++c) {
        const SelectColumn& column = plan.columns[c];
        const bool sorted = std::any_of(plan.order.begin(), plan.order.end(),
                                        [c](const SelectSortKey& key) { return key.column == static_cast<int>(c); });
        if (!project && !sorted && !plan.distinct) continue;
        if (column.sourceField >= 0) {
            note(column.sourceField);
        } else {
            noteExpression(column.expression);
        }
    }
    std::vector<int> fields;
    for (size_t f = 0; f < fieldCount; ++f) {
        if (needed[f]) fields.push_back(static_cast<int>(f));
    }
    return fields;
}

// SELECT DISTINCT of one field of the table, over every record: the records the scan would keep are the
// first (in physical order) of each value, which an index led by that field can tell from its entries
// without reading the other records. Nothing when no index serves or it would read too many records.
std::optional<std::vector<RecordRef>> FirstRecordsOfDistinctField(const SelectPlan& plan) {
    if (!plan.distinct || !plan.groupFields.empty() || !plan.where.IsEmpty() || !plan.having.IsEmpty() ||
        plan.columns.size() != 1 || plan.columns[0].sourceField < 0)
        return std::nullopt;
    StoredTable& table = *plan.table;
    const TableSchema& schema = table.Schema();
    const size_t readLimit = table.RecordCount() / 8;
    for (size_t i = 0; i < schema.indexes.size(); ++i) {
        const IndexDef& index = schema.indexes[i];
        if (index.columns.empty() || schema.FieldIndex(index.columns.front().fieldName) != plan.columns[0].sourceField)
            continue;
        if (auto firsts = table.FirstRecordOfEachLeadingValue(static_cast<int>(i), readLimit)) return firsts;
    }
    return std::nullopt;
}

std::vector<SelectRow> ScanSelect(const SelectPlan& plan, bool project) {
    StoredTable& table = *plan.table;
    const bool blobs = plan.readsBlobs || (project && plan.columnsReadBlobs);
    std::vector<int> fields = FieldsRead(plan, project);
    const size_t fieldCount = table.Schema().fields.size();
    if (fields.size() * 2 > fieldCount) {
        // Most fields are read anyway: the whole record, blobs only when something reads them.
        fields.clear();
        for (size_t f = 0; f < fieldCount; ++f) {
            if (blobs || !IsBlobStorage(table.Schema().fields[f].Storage())) fields.push_back(static_cast<int>(f));
        }
    }
    const bool keepValues = project || plan.distinct;
    std::vector<SelectRow> rows;
    SeenRows seenGroups, seenValues;
    // What the scan does with each record, in physical order.
    auto consider = [&](const RecordRef& ref, const Record& record) {
        RecordRow row(&record);
        if (!plan.where.IsEmpty() && !plan.where.IsTrue(row)) return true;
        Record values = keepValues ? Project(plan, record, row) : Record();
        if (!plan.groupFields.empty() && !seenGroups.Add(Pick(record, plan.groupFields))) return true;
        if (plan.distinct && !seenValues.Add(values)) return true;
        if (!plan.having.IsEmpty() && !plan.having.IsTrue(row)) return true;
        SelectRow kept;
        kept.ref = ref;
        // Without projection the result shows the records themselves: column i is field i.
        kept.key = SortKey(plan, record, keepValues ? values : record);
        if (project) kept.values = std::move(values);
        rows.push_back(std::move(kept));
        return true;
    };
    if (std::optional<std::vector<RecordRef>> firsts = FirstRecordsOfDistinctField(plan)) {
        // The records the scan would keep, and only those, in the order it would meet them.
        for (const RecordRef& ref : *firsts) consider(ref, table.ReadFields(ref, fields));
    } else {
        table.ScanFields(fields, consider);
    }
    SortAndCut(plan, rows);
    return rows;
}

}  // namespace quorvane
