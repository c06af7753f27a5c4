/*
 * Each lock hold is tracked twice: per key in m_locks (who holds it, in which mode) and per file
 * byte in m_bytes (one real file lock, counted). TryLock checks in-process conflicts first, then
 * AcquireByte locks or counts the byte. Unlock mirrors this, and ReleaseByte frees the byte with
 * its last hold, so keys sharing one offset share one file lock.
 */
#include "store/components/ByteLockTable.h"

#include <vector>

#include "store/platform/File.h"

namespace quorvane {

// A destructor must not throw, so a failing unlock is skipped and the remaining bytes are still
// tried.
ByteLockTable::~ByteLockTable() {
    for (const auto& [offset, use] : m_bytes) {
        try {
            m_file.UnlockByte(offset);
        } catch (...) {
        }
    }
}

// A byte first locked shared refuses any exclusive hold, because converting the file lock would
// leave a moment unlocked. A shared hold on an exclusively locked byte is only counted.
ByteLockTable::Result ByteLockTable::AcquireByte(uint64_t offset, bool exclusive) {
    auto it = m_bytes.find(offset);
    if (it == m_bytes.end()) {
        if (!m_file.TryLockByte(offset, exclusive)) return Result::kHeldElsewhere;
        m_bytes[offset] = {exclusive, 1};
        return Result::kLocked;
    }
    if (exclusive && !it->second.exclusive) return Result::kHeldInProcess;
    ++it->second.holds;
    return Result::kLocked;
}

void ByteLockTable::ReleaseByte(uint64_t offset) {
    auto it = m_bytes.find(offset);
    if (it == m_bytes.end()) return;
    if (--it->second.holds > 0) return;
    m_file.UnlockByte(offset);
    m_bytes.erase(it);
}

// m_locks[key] creates an empty entry. Each failure path erases it again, so IsHeld sees only keys
// with real holds.
ByteLockTable::Result ByteLockTable::TryLock(const Key& key, int owner, bool exclusive) {
    Holders& h = m_locks[key];
    // The owner's own shared hold is not a conflict: with shared {3:2}, owner 3 sees othersShare
    // false, while owner 4 sees true.
    bool othersShare = h.shared.size() > (h.shared.count(owner) ? 1u : 0u);
    bool otherExclusive = h.exclusiveCount > 0 && h.exclusiveOwner != owner;
    if (otherExclusive || (exclusive && othersShare)) {
        if (h.Empty()) m_locks.erase(key);
        return Result::kHeldInProcess;
    }
    if (Result byte = AcquireByte(key.offset, exclusive); byte != Result::kLocked) {
        if (h.Empty()) m_locks.erase(key);
        return byte;
    }
    if (exclusive) {
        h.exclusiveOwner = owner;
        ++h.exclusiveCount;
    } else {
        ++h.shared[owner];
    }
    return Result::kLocked;
}

void ByteLockTable::Unlock(const Key& key, int owner, bool exclusive) {
    auto it = m_locks.find(key);
    if (it == m_locks.end()) return;
    Holders& h = it->second;
    if (exclusive) {
        if (h.exclusiveOwner != owner || h.exclusiveCount == 0) return;
        if (--h.exclusiveCount == 0) h.exclusiveOwner = -1;
    } else {
        auto s = h.shared.find(owner);
        if (s == h.shared.end()) return;
        if (--s->second == 0) h.shared.erase(s);
    }
    ReleaseByte(key.offset);
    if (h.Empty()) m_locks.erase(it);
}

void ByteLockTable::UnlockAll(int owner) {
    // Holds are gathered first because Unlock erases from m_locks, which would invalidate this
    // loop's iterators.
    std::vector<std::pair<Key, bool>> holds;
    for (const auto& [key, h] : m_locks) {
        if (h.exclusiveOwner == owner) {
            for (int i = 0; i < h.exclusiveCount; ++i) holds.emplace_back(key, true);
        }
        if (auto s = h.shared.find(owner); s != h.shared.end()) {
            for (int i = 0; i < s->second; ++i) holds.emplace_back(key, false);
        }
    }
    for (const auto& [key, exclusive] : holds) Unlock(key, owner, exclusive);
}

}  // namespace quorvane
