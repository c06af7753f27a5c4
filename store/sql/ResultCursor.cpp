/*
 * Moves a position over a shared ResultRows and lands only on rows whose record still exists.
 * First, Last, Next, Prior and SeekAfter all go through LandFrom, which walks one way until it
 * finds an existing row or passes an end. GoTo looks the record up by reference instead.
 */
#include "store/sql/ResultCursor.h"

namespace quorvane {

ResultCursor::ResultCursor(std::shared_ptr<ResultRows> rows) : m_rows(std::move(rows)) {}

bool ResultCursor::LandFrom(long position, long step) {
    const long size = static_cast<long>(m_rows->Size());
    for (; position >= 0 && position < size; position += step) {
        if (m_rows->Exists(static_cast<size_t>(position))) {
            m_position = static_cast<size_t>(position);
            m_valid = true;
            return true;
        }
    }
    m_valid = false;
    return false;
}

bool ResultCursor::First() {
    return LandFrom(0, 1);
}

bool ResultCursor::Last() {
    return LandFrom(static_cast<long>(m_rows->Size()) - 1, -1);
}

bool ResultCursor::Next() {
    // An invalid cursor has no position to step from, so it stays invalid.
    if (!m_valid) return false;
    return LandFrom(static_cast<long>(m_position) + 1, 1);
}

bool ResultCursor::Prior() {
    if (!m_valid) return false;
    return LandFrom(static_cast<long>(m_position) - 1, -1);
}

bool ResultCursor::GoTo(const RecordRef& ref) {
    m_valid = false;
    if (!m_rows->Table().Exists(ref)) return false;
    long position = m_rows->PositionOf(ref);
    // A stored record the order does not hold yet is inserted at its key's place, and the cursor
    // sits on that new position.
    m_position = position >= 0 ? static_cast<size_t>(position) : m_rows->Join(ref);
    m_valid = true;
    return true;
}

bool ResultCursor::Seek(const Record&) {
    return First();
}

bool ResultCursor::SeekAfter(const RecordRef& ref) {
    long position = m_rows->PositionOf(ref);
    if (position < 0) return First();
    return LandFrom(position + 1, 1);
}

}  // namespace quorvane
