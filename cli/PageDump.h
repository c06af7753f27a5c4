// What hadr-cli pages prints of a store (docs/file-format.md describes the format):
//  - the list: the file header in one line, then one line per page with its header (type, whether
//    the free-space maps mark it in use, next page, owner table, write counter) and what it holds;
//  - one page: every header field, then its content decoded as its type lays it out (map bits, the
//    internal files of the catalogue and of the tables, records field by field, blob entries, B-tree
//    headers and entries), in hexadecimal where nothing more is known.
// Which structure a page belongs to is found from the catalogue, the tables' metadata and a walk of
// every B-tree. Reads only, under the store's mutex. A page whose data cannot be read (a checksum that
// fails) is reported where it stands; the walk goes on.
#pragma once

#include <cstdint>
#include <ostream>

#include "store/file/Store.h"

namespace hadr::cli {

// Both return false when some page could not be read.
bool WritePageList(quorvane::Store& store, std::ostream& out);
bool WritePageDump(quorvane::Store& store, uint32_t pageNo, std::ostream& out);

}  // namespace hadr::cli
