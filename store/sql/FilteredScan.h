// The records of one stored table that a filter shows: counted, found at either end, or visited in the
// order of an index. The one filtered scan behind the datasets' counts, hadr-cli export and the report
// exports, so that what a filter shows is decided in one place.
//
// Visibility. Without a test of the caller's, the condition alone decides: a record shows when the
// condition is true for it (an empty condition shows every record). A caller whose records may also be
// hidden by something else (a query's restriction, an OnFilterRecord handler) passes a test that
// decides on its own, condition included, and sees every record with all its fields but the blob and
// memo ones.
//
// Cost. When the condition alone decides, a record is read no further than the fields the condition
// names. When the condition's leading comparisons bound a field that leads an index (ValueRanges.h),
// only the entries inside the bounds and those whose field is null are looked at; records outside
// cannot show and cannot make the condition raise. When the condition reads that one field only, it is
// evaluated once per distinct value the index's keys hold and no record is read at all (the record of
// a long string the key cut is read for it); such a condition is served by an index led by its field
// even when it bounds nothing. A string field bounded by an equality or a prefix test ("Source =
// 'Harbor'", "Source LIKE 'Har%'") is served by an ascending index led by it: only the entries whose
// keys may hold such a value are looked at (ValueRanges.h, StoredTable::ScanIndexTextEntries). A
// condition that is an OR ("Source = 'a' OR Source = 'b'", or an AND led by one) is served by the union
// of such walks, one for each of its operands, when every operand bounds a field an index serves (not
// necessarily the same field); a record that several walks meet is looked at and shown once. In every
// case the records shown, and the errors raised, are those of evaluating the condition on every record.
//
// The table and the condition must outlive the scan. Each call holds the store still for its whole
// length (ReadSnapshot), visits included. Throws what reading and evaluating throw.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "store/file/Store.h"
#include "store/sql/TABSExpression.h"

namespace quorvane {

class FilteredScan {
public:
    using RecordTest = std::function<bool(const RecordRef& ref, const Record& record)>;
    using RefVisitor = std::function<bool(const RecordRef& ref)>;

    FilteredScan(StoredTable& table, const TABSExpression& condition, RecordTest visible = {});

    // How many records show.
    int Count();

    // The count and the first and last records shown in physical order, found through an index.
    struct Summary {
        int count = 0;
        std::optional<RecordRef> first, last;
    };
    // Nothing when no index serves the condition (or the caller has a test of its own).
    std::optional<Summary> SummaryThroughIndex();

    // The records shown, in physical order, when an index serves the condition; nothing otherwise (a
    // caller that reads the records anyway then does better with one pass over them).
    std::optional<std::vector<RecordRef>> ShownThroughIndex();

    // Visits the records shown in the order of `index` (position in the schema's indexes; -1 for
    // physical order), as that order's cursors meet them, until `visit` answers false.
    void ForEach(int index, const RefVisitor& visit);

private:
    struct Route {
        int index = -1;
        int field = -1;
        bool descending = false;
        const ValueRange* range = nullptr;  // nullptr: every entry of the index
        bool keyOnly = false;               // the condition reads the index's leading field alone
    };
    // The walks that serve the condition: one route, or one for each operand of an OR. The routes
    // point into `ranges` (a std::map's nodes stay where they are when the vector moves).
    struct Plan {
        std::vector<ValueRanges> ranges;
        std::vector<Route> routes;
    };
    std::optional<Plan> ChoosePlan() const;
    // The route points into `ranges`, which must outlive it.
    std::optional<Route> ChooseRoute(const ValueRanges& ranges) const;
    // Hands every record the route shows to `shown` (in the index's tree order) until it answers false.
    void WalkRoute(const Route& route, const RefVisitor& shown);
    // The records the plan's routes show, in physical order, each once.
    std::vector<RecordRef> ShownInPhysicalOrder(const Plan& plan);
    // Hands every record shown to `shown`, in physical order, reading the records.
    void WalkRecords(const RefVisitor& shown);
    bool Filtered() const { return !m_condition.IsEmpty() || m_visible; }

    StoredTable& m_table;
    const TABSExpression& m_condition;
    RecordTest m_visible;
};

}  // namespace quorvane
