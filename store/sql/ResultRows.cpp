/*
 * Keeps the result's record references in order, with a hash map from each reference's packed page
 * and slot to its position and, when given, a parallel vector of sort keys. Join inserts a record
 * by binary search over those keys and then re-indexes every position from the insert point on.
 * Exists reads the table only once the table's change counter has moved since construction.
 */
#include "store/sql/ResultRows.h"

#include <algorithm>

namespace quorvane {

ResultRows::ResultRows(std::shared_ptr<StoredTable> table, std::vector<RecordRef> rows, std::vector<Record> keys,
                       ResultOrder order, KeyOf keyOf)
    : m_table(std::move(table)),
      m_rows(std::move(rows)),
      m_keys(std::move(keys)),
      m_order(std::move(order)),
      m_keyOf(std::move(keyOf)),
      m_unchangedSince(m_table->ChangeCounter()) {
    // Keys are kept only when there is one per row; otherwise they are dropped and later joins go
    // to the end.
    if (m_keys.size() != m_rows.size()) m_keys.clear();
    m_positions.reserve(m_rows.size());
    IndexPositions(0);
}

void ResultRows::IndexPositions(size_t from) {
    for (size_t i = from; i < m_rows.size(); ++i) m_positions[KeyOfRef(m_rows[i])] = i;
}

long ResultRows::PositionOf(const RecordRef& ref) const {
    auto it = m_positions.find(KeyOfRef(ref));
    return it == m_positions.end() ? -1 : static_cast<long>(it->second);
}

bool ResultRows::Exists(size_t position) {
    // While the counter equals the value taken at construction, every row is reported as existing
    // without reading the table.
    if (m_table->ChangeCounter() == m_unchangedSince) return true;
    return m_table->Exists(m_rows[position]);
}

size_t ResultRows::Join(const RecordRef& ref) {
    size_t position = m_rows.size();
    Record key;
    bool keyed = m_keyOf && !m_order.Empty() && m_keys.size() == m_rows.size();
    if (keyed) {
        key = m_keyOf(m_table->Read(ref, true));
        // upper_bound places the new key after all equal keys: with keys 1, 3, 3, 5 a new key 3
        // gets position 3.
        auto after = std::upper_bound(m_keys.begin(), m_keys.end(), key,
                                      [&](const Record& a, const Record& b) { return m_order.Compare(a, b) < 0; });
        position = static_cast<size_t>(after - m_keys.begin());
        m_keys.insert(after, std::move(key));
    } else {
        // Without usable keys the record goes to the end and the keys are cleared, since they
        // would no longer line up one per row.
        m_keys.clear();
    }
    m_rows.insert(m_rows.begin() + static_cast<long>(position), ref);
    // Rows after the insert point shifted by one, so their map entries are rewritten.
    IndexPositions(position);
    return position;
}

}  // namespace quorvane
