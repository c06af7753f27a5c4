// The byte locks one process holds on one store file, shared by all of the process's connections to it.
//
// The file's locks belong to the open file, which every connection of the process shares, so they
// cannot tell the process's own connections apart. This table does: each lock has a key (the lock
// byte's offset plus, for record locks, the record) and owners (connection ids) holding it shared or
// exclusive, counted. The byte itself is locked in the file once, in the mode of the first hold, and
// released with the last hold; since file locks cannot be converted without a moment unlocked, a byte
// the process holds shared is not taken exclusively by another hold (reported as a holder in this
// process). A conflict between two connections of this process is reported at once; a conflict with
// another process is reported as kHeldElsewhere (callers retry those).
//
// Not thread-safe; StoreConnections guards it.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

namespace quorvane {

class File;

class ByteLockTable {
public:
    struct Key {
        uint64_t offset = 0;
        uint64_t item = 0;  // 0 for a plain byte lock; a record's address + 1 for a record lock
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    enum class Result { kLocked, kHeldInProcess, kHeldElsewhere };

    explicit ByteLockTable(File& file) : m_file(file) {}
    ~ByteLockTable();

    Result TryLock(const Key& key, int owner, bool exclusive);
    // Releases one hold of the owner taken with the same mode; unknown holds are ignored.
    void Unlock(const Key& key, int owner, bool exclusive);
    // Releases every hold of the owner (a connection that goes away).
    void UnlockAll(int owner);
    bool IsHeld(const Key& key) const { return m_locks.count(key) != 0; }

private:
    struct Holders {
        std::map<int, int> shared;  // owner -> count
        int exclusiveOwner = -1;
        int exclusiveCount = 0;
        bool Empty() const { return shared.empty() && exclusiveCount == 0; }
    };
    struct ByteUse {
        bool exclusive = false;  // the mode the file's lock was taken in
        int holds = 0;
    };

    Result AcquireByte(uint64_t offset, bool exclusive);
    void ReleaseByte(uint64_t offset);

    File& m_file;
    std::map<Key, Holders> m_locks;
    std::map<uint64_t, ByteUse> m_bytes;
};

}  // namespace quorvane
