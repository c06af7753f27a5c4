#include "store/sql/SelectScan.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_set>

#include "store/sql/FilteredScan.h"
#include "store/sql/RecordHash.h"
#include "store/sql/ResultOrder.h"
#include "store/sql/SelectGroups.h"

namespace quorvane {

Record ProjectRow(const SelectPlan& plan, const Record& source, const ExpressionRow& row) {
    Record values;
    values.reserve(plan.columns.size());
    for (const SelectColumn& column : plan.columns) {
        values.push_back(column.sourceField >= 0 ? source[static_cast<size_t>(column.sourceField)]
                                                 : column.expression.Evaluate(row));
    }
    return values;
}

Record SortKeyOfRow(const SelectPlan& plan, const Record& source, const Record& values, const ExpressionRow& row) {
    Record key;
    key.reserve(plan.order.size());
    for (const SelectSortKey& sort : plan.order) {
        if (sort.column >= 0) {
            key.push_back(values[static_cast<size_t>(sort.column)]);
        } else if (sort.sourceField >= 0) {
            key.push_back(source[static_cast<size_t>(sort.sourceField)]);
        } else {
            key.push_back(sort.expression.Evaluate(row));
        }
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

Record SortKeyOfRecord(const SelectPlan& plan, const Record& record) {
    RecordRow row(&record);
    if (plan.wholeRecord) return SortKeyOfRow(plan, record, record, row);
    return SortKeyOfRow(plan, record, ProjectRow(plan, record, row), row);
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
        if (key.sourceField >= 0) note(key.sourceField);
        noteExpression(key.expression);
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
    if (!plan.distinct || plan.grouped || !plan.where.IsEmpty() || !plan.having.IsEmpty() || plan.columns.size() != 1 ||
        plan.columns[0].sourceField < 0)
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

std::vector<int> ScannedFields(const SelectPlan& plan, std::vector<int> fields, bool blobs) {
    const TableSchema& schema = plan.table->Schema();
    const size_t fieldCount = schema.fields.size();
    if (fields.size() * 2 <= fieldCount) return fields;
    // Most fields are read anyway: the whole record, blobs only when something reads them.
    fields.clear();
    for (size_t f = 0; f < fieldCount; ++f) {
        if (blobs || !IsBlobStorage(schema.fields[f].Storage())) fields.push_back(static_cast<int>(f));
    }
    return fields;
}

void ScanWhere(const SelectPlan& plan, const std::vector<int>& fields, const StoredTable::FieldVisitor& visit) {
    StoredTable& table = *plan.table;
    ReadSnapshot still(table);
    if (!plan.where.IsEmpty()) {
        if (std::optional<std::vector<RecordRef>> shown = FilteredScan(table, plan.where).ShownThroughIndex()) {
            for (const RecordRef& ref : *shown) {
                if (!visit(ref, table.ReadFields(ref, fields))) return;
            }
            return;
        }
    }
    table.ScanFields(fields, visit);
}

std::vector<SelectRow> ScanSelect(const SelectPlan& plan, bool project) {
    if (plan.grouped) return ScanGroups(plan);
    StoredTable& table = *plan.table;
    const bool blobs = plan.readsBlobs || (project && plan.columnsReadBlobs);
    const std::vector<int> fields = ScannedFields(plan, FieldsRead(plan, project), blobs);
    const bool keepValues = project || plan.distinct;
    std::vector<SelectRow> rows;
    SeenRows seenValues;
    // What the scan does with each record, in physical order.
    auto consider = [&](const RecordRef& ref, const Record& record) {
        RecordRow row(&record);
        if (!plan.where.IsEmpty() && !plan.where.IsTrue(row)) return true;
        Record values = keepValues ? ProjectRow(plan, record, row) : Record();
        if (plan.distinct && !seenValues.Add(values)) return true;
        SelectRow kept;
        kept.ref = ref;
        // Without projection the result shows the records themselves: column i is field i.
        kept.key = SortKeyOfRow(plan, record, keepValues ? values : record, row);
        if (project) kept.values = std::move(values);
        rows.push_back(std::move(kept));
        return true;
    };
    if (std::optional<std::vector<RecordRef>> firsts = FirstRecordsOfDistinctField(plan)) {
        // The records the scan would keep, and only those, in the order it would meet them.
        for (const RecordRef& ref : *firsts) consider(ref, table.ReadFields(ref, fields));
    } else {
        ScanWhere(plan, fields, consider);
    }
    SortAndCut(plan, rows);
    return rows;
}

}  // namespace quorvane
