/*
 * Keeps, per byte offset, a count of this holder's locks and the kind of the last one added; Add
 * and Release pair up, and an entry is erased when its count reaches zero.
 */
#include "store/platform/ByteLockHolds.h"

namespace quorvane {

bool ByteLockHolds::Permits(uint64_t offset, bool exclusive) const {
    const auto it = m_holds.find(offset);
    if (it == m_holds.end()) {
        return true;
    }
    return !exclusive && !it->second.exclusive;
}

void ByteLockHolds::Add(uint64_t offset, bool exclusive) {
    Hold& hold = m_holds[offset];
    // Permits lets a held byte take only another shared lock, so this overwrite never changes a
    // held kind.
    hold.exclusive = exclusive;
    ++hold.count;
}

bool ByteLockHolds::Release(uint64_t offset) {
    const auto it = m_holds.find(offset);
    if (it == m_holds.end()) {
        return false;
    }
    if (--it->second.count > 0) {
        return false;
    }
    m_holds.erase(it);
    return true;
}

}  // namespace quorvane
