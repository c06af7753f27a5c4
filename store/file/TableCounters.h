// The content of a table's counters file (an internal file of type 9, stored uncompressed): the
// last value given by each auto-increment field (in field order), the table's change counter
// (raised at every insert, update and delete) and its record count. Rewritten by every change to
// the table, which is why it lives apart from the metadata.
#pragma once

#include <cstdint>
#include <vector>

#include "store/file/PageStore.h"

namespace quorvane {

struct TableCounters {
    std::vector<int64_t> autoIncLast;  // one per auto-increment field, in field order
    uint32_t changeCounter = 0;
    uint32_t recordCount = 0;

    std::vector<uint8_t> Encode() const;
    // Throws EABSException(kInvalidDatabaseFormat) for content of the wrong length.
    static TableCounters Decode(const std::vector<uint8_t>& bytes);

    uint32_t Create(PageStore& pages) const;
    void Write(PageStore& pages, uint32_t firstPage) const;
    static TableCounters Read(PageStore& pages, uint32_t firstPage);
};

}  // namespace quorvane
