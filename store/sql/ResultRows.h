// The rows of a query result in the result's own order: the records of one table (a temporary result
// table, or the base table itself) listed in an order fixed when the query opened — a temporary index.
//
// A record posted through a live result joins the order at the place its sort key gives (after the
// records with equal keys); records that other datasets add later do not appear, and a record whose
// key changes keeps its place. Deleted records are skipped by the cursors.
//
// Ownership: shared by the result's cursors; holds its table. Calls throw what reading the table throws.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "store/file/Store.h"
#include "store/sql/ResultOrder.h"

namespace quorvane {

class ResultRows {
public:
    // The sort key of a stored record, for records that join the order later.
    using KeyOf = std::function<Record(const Record& record)>;

    // `keys` (empty, or one per row) are the rows' sort keys under `order`; without them (or without
    // keyOf) records that join later go to the end.
    ResultRows(std::shared_ptr<StoredTable> table, std::vector<RecordRef> rows, std::vector<Record> keys = {},
               ResultOrder order = {}, KeyOf keyOf = {});

    StoredTable& Table() { return *m_table; }
    size_t Size() const { return m_rows.size(); }
    const RecordRef& At(size_t position) const { return m_rows[position]; }
    // The row's position; -1 when the record is not in the order.
    long PositionOf(const RecordRef& ref) const;
    // Whether the row still exists (cheap while the table is unchanged since the order was made).
    bool Exists(size_t position);
    // Adds a stored record that is not in the order yet at the place of its key; returns its position.
    size_t Join(const RecordRef& ref);

private:
    static uint64_t KeyOfRef(const RecordRef& ref) { return (uint64_t(ref.page) << 16) | ref.slot; }
    void IndexPositions(size_t from);

    std::shared_ptr<StoredTable> m_table;
    std::vector<RecordRef> m_rows;
    std::vector<Record> m_keys;
    ResultOrder m_order;
    KeyOf m_keyOf;
    std::unordered_map<uint64_t, size_t> m_positions;
    uint32_t m_unchangedSince;
};

}  // namespace quorvane
