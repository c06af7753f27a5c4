// The lock targets of a store file: the connection-slot file (one byte per allowed connection) and each
// table's lock file (byte 0 is the table lock; the other bytes serve record locks). Both are
// direct-access internal files; Offset gives the absolute position in the file of byte i, for
// File::TryLockByte. Reading them takes the store's mutex. Throws the page layer's errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

class Store;
struct RecordRef;

class LockFileBytes {
public:
    // Nothing when the store has no connection-slot file.
    static std::optional<LockFileBytes> ConnectionSlots(Store& store);
    // Nothing when the table has no lock file (or no such table).
    static std::optional<LockFileBytes> ForTable(Store& store, const std::string& tableName);

    uint32_t Length() const { return m_length; }
    uint64_t Offset(uint32_t i) const;

    // Byte 0 of a table's lock file.
    uint64_t TableLockOffset() const { return Offset(0); }
    // The byte that stands for a record: one of bytes 1..Length()-1, chosen by the record's address.
    // Nothing when the file has no room for record locks.
    std::optional<uint64_t> RecordLockOffset(const RecordRef& ref) const;

private:
    static std::optional<LockFileBytes> Load(Store& store, uint32_t firstPage, int pageType);

    uint64_t m_start = 0;  // S, where the store begins in the file
    uint32_t m_pageSize = 0;
    uint32_t m_firstPage = 0;
    std::vector<uint32_t> m_chain;
    uint32_t m_length = 0;
};

}  // namespace quorvane
