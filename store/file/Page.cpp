/*
 * Names page types for display and lays a fresh page header over a zeroed buffer of the page size.
 */
#include "store/file/Page.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quorvane {

namespace {
constexpr std::array<const char*, 13> kPageTypeNames = {
    "Unknown Page",           "Empty Page",     "EAM Page",        "PFS Page",           "FileSystemDirectory Page",
    "ActiveSessionList Page", "TableList Page", "TableLocks Page", "TableMetaData Page", "TableMostUpdated Page",
    "TableRecord Page",       "TableBlob Page", "TableIndex Page",
};
}  // namespace

const char* PageTypeName(PageType type) {
    auto code = static_cast<size_t>(type);
    // Codes 0 to 12 index the table; any larger code cast into PageType gives nullptr.
    return code < kPageTypeNames.size() ? kPageTypeNames[code] : nullptr;
}

void Page::Initialise(uint32_t pageSize, PageType type) {
    // Zeroing first leaves the write counter, checksum and cipher fields at 0.
    bytes.assign(pageSize, 0);
    std::memcpy(bytes.data() + kMark, "ABSP", 4);
    SetType(type);
    SetNextPage(-1);
    SetTableNumber(-1);
    StoreLE<int32_t>(bytes.data() + kReserved26, -1);
}

}  // namespace quorvane
