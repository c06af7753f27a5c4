/*
 * Converts the counters to and from a little-endian byte string: an entry count, one 8-byte value
 * per auto-increment field, then the change counter and the record count. Create, Write and Read
 * pass that string through TransactedFile as an internal file of type kTableMostUpdated.
 */
#include "store/file/TableCounters.h"

#include "store/file/InternalFile.h"
#include "store/file/TableBytes.h"

namespace quorvane {

std::vector<uint8_t> TableCounters::Encode() const {
    ByteWriter w;
    w.Put<uint32_t>(static_cast<uint32_t>(autoIncLast.size()));
    for (int64_t v : autoIncLast) w.Put<int64_t>(v);
    w.Put<uint32_t>(changeCounter);
    w.Put<uint32_t>(recordCount);
    return std::move(w.Bytes());
}

TableCounters TableCounters::Decode(const std::vector<uint8_t>& bytes) {
    ByteReader r(bytes);
    TableCounters c;
    uint32_t n = r.Get<uint32_t>();
    // Each entry needs 8 bytes, so a count above size/8 cannot fit and is refused before the loop
    // runs, e.g. 20 bytes allow at most 2 entries.
    if (n > bytes.size() / 8) throw EABSException(native::kInvalidDatabaseFormat, "Invalid database format");
    for (uint32_t i = 0; i < n; ++i) c.autoIncLast.push_back(r.Get<int64_t>());
    c.changeCounter = r.Get<uint32_t>();
    c.recordCount = r.Get<uint32_t>();
    // Trailing bytes after the record count are refused as well.
    if (!r.AtEnd()) throw EABSException(native::kInvalidDatabaseFormat, "Invalid database format");
    return c;
}

uint32_t TableCounters::Create(PageStore& pages) const {
    return TransactedFile::Create(pages, PageType::kTableMostUpdated, Encode());
}

void TableCounters::Write(PageStore& pages, uint32_t firstPage) const {
    TransactedFile::Write(pages, firstPage, PageType::kTableMostUpdated, Encode());
}

TableCounters TableCounters::Read(PageStore& pages, uint32_t firstPage) {
    return Decode(TransactedFile::Read(pages, firstPage, PageType::kTableMostUpdated));
}

}  // namespace quorvane
