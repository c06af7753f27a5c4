#include "store/sql/FilteredScan.h"

#include <algorithm>

namespace quorvane {

FilteredScan::FilteredScan(StoredTable& table, const TABSExpression& condition, RecordTest visible)
    : m_table(table), m_condition(condition), m_visible(std::move(visible)) {}

// An index led by a field the condition bounds at both ends, else at one end; else, for a condition
// that reads one field alone, an index led by that field whose keys hold every value.
std::optional<FilteredScan::Route> FilteredScan::ChooseRoute(const ValueRanges& ranges) const {
    if (m_visible || m_condition.IsEmpty()) return std::nullopt;
    const TableSchema& schema = m_table.Schema();
    const std::vector<int>& fields = m_condition.FieldSlots();
    std::optional<Route> oneEnd, whole;
    for (size_t i = 0; i < schema.indexes.size(); ++i) {
        const IndexDef& index = schema.indexes[i];
        if (index.columns.empty()) continue;
        const int field = schema.FieldIndex(index.columns.front().fieldName);
        if (field < 0) continue;
        Route route{static_cast<int>(i), field, index.columns.front().descending, ranges.Find(field),
                    fields.size() == 1 && fields.front() == field};
        if (route.range != nullptr && route.range->text) {
            // A text bound serves the indexes whose keys are in the collation's order, as both ends.
            if (m_table.CanScanTextEntries(route.index)) return route;
        } else if (route.range != nullptr) {
            if (route.range->low && route.range->high) return route;
            if (!oneEnd) oneEnd = route;
        } else if (route.keyOnly && !whole && m_table.LeadingValuesInKeys(route.index)) {
            whole = route;
        }
    }
    return oneEnd ? oneEnd : whole;
}

std::optional<FilteredScan::Plan> FilteredScan::ChoosePlan() const {
    if (m_visible || m_condition.IsEmpty()) return std::nullopt;
    Plan plan;
    plan.ranges = m_condition.DisjunctRanges();
    // A union of walks over the bounds of every operand of the OR; an operand that bounds nothing an
    // index serves would need every record, and so the whole plan.
    for (const ValueRanges& ranges : plan.ranges) {
        const std::optional<Route> route = ChooseRoute(ranges);
        if (!route || route->range == nullptr) {
            plan.routes.clear();
            break;
        }
        plan.routes.push_back(*route);
    }
    if (!plan.routes.empty()) return plan;
    plan.ranges.assign(1, m_condition.LeadingRanges());
    const std::optional<Route> route = ChooseRoute(plan.ranges.front());
    if (!route) return std::nullopt;
    plan.routes.push_back(*route);
    return plan;
}

std::vector<RecordRef> FilteredScan::ShownInPhysicalOrder(const Plan& plan) {
    std::vector<RecordRef> shown;
    for (const Route& route : plan.routes) {
        WalkRoute(route, [&shown](const RecordRef& ref) {
            shown.push_back(ref);
            return true;
        });
    }
    std::sort(shown.begin(), shown.end());
    // A record inside the bounds of several operands was met by each of their walks.
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    return shown;
}

void FilteredScan::WalkRoute(const Route& route, const RefVisitor& shown) {
    const size_t field = static_cast<size_t>(route.field);
    std::vector<int> read = m_condition.FieldSlots();
    if (std::find(read.begin(), read.end(), route.field) == read.end()) read.push_back(route.field);
    Record keyRow(m_table.Schema().fields.size());  // the one field a key-only condition reads
    RecordRow keyView(&keyRow);
    Record record;
    RecordRow recordView(&record);
    bool haveRecord = false;  // `record` holds the entry's record
    bool lastTruth = false;   // the condition on the previous entry's value (key-only)

    // The entry's field value: from the key when it holds it, else from the record.
    auto valueOf = [&](const RecordRef& ref, const Value* leading) -> const Value& {
        haveRecord = leading == nullptr;
        if (leading != nullptr) return *leading;
        record = m_table.ReadFields(ref, read);
        return record[field];
    };
    // Whether the entry's record shows (after valueOf).
    auto shows = [&](const RecordRef& ref, const Value* leading, bool sameValue) {
        if (route.keyOnly && leading != nullptr) {
            if (!sameValue) {
                keyRow[field] = *leading;
                lastTruth = m_condition.IsTrue(keyView);
            }
            return lastTruth;
        }
        if (!haveRecord) record = m_table.ReadFields(ref, read);
        return m_condition.IsTrue(recordView);
    };

    if (route.range == nullptr) {
        m_table.ScanIndexEntries(route.index, {}, [&](const RecordRef& ref, const Value* leading, bool same) {
            valueOf(ref, leading);
            return !shows(ref, leading, same) || shown(ref);
        });
        return;
    }
    const ValueRange& range = *route.range;
    bool stopped = false;
    if (range.text) {
        // The entries that may hold a value of the text's weights (or beginning with them).
        m_table.ScanIndexTextEntries(route.index, range.text->text, range.text->prefix,
                                     [&](const RecordRef& ref, const Value* leading, bool same) {
                                         if (valueOf(ref, leading).IsNull()) return true;
                                         if (shows(ref, leading, same) && !shown(ref)) {
                                             stopped = true;
                                             return false;
                                         }
                                         return true;
                                     });
    } else {
        // The values inside the bounds, from the near end of the index's order to the far one; nulls
        // are left to the second walk (first in an ascending index, last in a descending one).
        const std::optional<ValueBound>& nearEnd = route.descending ? range.high : range.low;
        bool inBounds = false;  // the previous entry's value is inside the bounds
        m_table.ScanIndexEntries(route.index, nearEnd ? Record{nearEnd->value} : Record{},
                                 [&](const RecordRef& ref, const Value* leading, bool same) {
                                     const Value& v = valueOf(ref, leading);
                                     // An entry of the previous entry's value (same key bytes) is as well.
                                     if (!same || leading == nullptr || !inBounds) {
                                         inBounds = false;
                                         if (v.IsNull()) return !route.descending;
                                         if (route.descending ? range.Below(v) : range.Above(v)) return false;
                                         inBounds = true;
                                     }
                                     if (shows(ref, leading, same) && !shown(ref)) {
                                         stopped = true;
                                         return false;
                                     }
                                     return true;
                                 });
    }
    if (stopped) return;
    // The records whose field is null.
    m_table.ScanIndexEntries(route.index, {Value()}, [&](const RecordRef& ref, const Value* leading, bool same) {
        if (!valueOf(ref, leading).IsNull()) return false;
        return !shows(ref, leading, same) || shown(ref);
    });
}

void FilteredScan::WalkRecords(const RefVisitor& shown) {
    std::vector<int> fields;
    if (m_visible) {
        const std::vector<FieldDef>& defs = m_table.Schema().fields;
        for (size_t f = 0; f < defs.size(); ++f) {
            if (!IsBlobStorage(defs[f].Storage())) fields.push_back(static_cast<int>(f));
        }
    } else {
        fields = m_condition.FieldSlots();
    }
    RecordRow row;
    m_table.ScanFields(fields, [&](const RecordRef& ref, const Record& record) {
        bool shows;
        if (m_visible) {
            shows = m_visible(ref, record);
        } else {
            row.SetRecord(&record);
            shows = m_condition.IsEmpty() || m_condition.IsTrue(row);
        }
        return !shows || shown(ref);
    });
}

std::optional<FilteredScan::Summary> FilteredScan::SummaryThroughIndex() {
    ReadSnapshot still(m_table);
    const std::optional<Plan> plan = ChoosePlan();
    if (!plan) return std::nullopt;
    Summary summary;
    if (plan->routes.size() > 1) {
        const std::vector<RecordRef> shown = ShownInPhysicalOrder(*plan);
        summary.count = static_cast<int>(shown.size());
        if (!shown.empty()) {
            summary.first = shown.front();
            summary.last = shown.back();
        }
        return summary;
    }
    WalkRoute(plan->routes.front(), [&](const RecordRef& ref) {
        ++summary.count;
        if (!summary.first || ref < *summary.first) summary.first = ref;
        if (!summary.last || *summary.last < ref) summary.last = ref;
        return true;
    });
    return summary;
}

std::optional<std::vector<RecordRef>> FilteredScan::ShownThroughIndex() {
    ReadSnapshot still(m_table);
    const std::optional<Plan> plan = ChoosePlan();
    if (!plan) return std::nullopt;
    return ShownInPhysicalOrder(*plan);
}

int FilteredScan::Count() {
    ReadSnapshot still(m_table);
    if (!Filtered()) return static_cast<int>(m_table.RecordCount());
    if (std::optional<Summary> summary = SummaryThroughIndex()) return summary->count;
    int count = 0;
    WalkRecords([&](const RecordRef&) {
        ++count;
        return true;
    });
    return count;
}

void FilteredScan::ForEach(int index, const RefVisitor& visit) {
    ReadSnapshot still(m_table);
    std::unique_ptr<TableCursor> cursor = m_table.NewCursor(index);
    if (!Filtered()) {
        for (bool more = cursor->First(); more; more = cursor->Next()) {
            if (!visit(cursor->Current())) return;
        }
        return;
    }
    std::vector<RecordRef> shown;
    if (const std::optional<Plan> plan = ChoosePlan()) {
        shown = ShownInPhysicalOrder(*plan);
    } else {
        WalkRecords([&shown](const RecordRef& ref) {  // physical order: sorted already
            shown.push_back(ref);
            return true;
        });
    }
    if (index < 0) {
        for (const RecordRef& ref : shown) {
            if (!visit(ref)) return;
        }
        return;
    }
    // The order's own cursor, so that records come exactly as a dataset in that order shows them.
    size_t left = shown.size();
    for (bool more = left > 0 && cursor->First(); more; more = cursor->Next()) {
        const RecordRef ref = cursor->Current();
        if (!std::binary_search(shown.begin(), shown.end(), ref)) continue;
        if (!visit(ref) || --left == 0) return;
    }
}

}  // namespace quorvane
