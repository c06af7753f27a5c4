// The byte locks one open file holds, counted the way Windows counts them, so that every File
// implementation applies the same rules (see File::TryLockByte):
//  - an exclusive lock needs the byte free of every lock, the holder's own included;
//  - a shared lock needs the byte free of exclusive locks; shared locks of one holder stack.
// Not thread-safe: the owner guards it.
#pragma once

#include <cstdint>
#include <map>

namespace quorvane {

// The reserved byte whose lock carries an open's share mode: every open holds it shared, an
// open for this File alone (OpenMode::kExclusive) holds it exclusively. Far beyond any real offset.
constexpr uint64_t kShareLockOffset = 0x7FFF'FFFF'0000'0000;

class ByteLockHolds {
public:
    // Whether a lock of the given kind may be added as far as this holder's locks go.
    bool Permits(uint64_t offset, bool exclusive) const;
    bool Holds(uint64_t offset) const { return m_holds.count(offset) != 0; }
    // Records one more lock; call only after Permits said yes.
    void Add(uint64_t offset, bool exclusive);
    // Drops one lock of the byte; true when the holder now holds none there.
    // A byte not held is left alone (returns false).
    bool Release(uint64_t offset);
    bool Empty() const { return m_holds.empty(); }

private:
    struct Hold {
        bool exclusive = false;
        int count = 0;
    };
    std::map<uint64_t, Hold> m_holds;
};

}  // namespace quorvane
