// One page of a store as held in memory: the 40-byte header followed by the data area,
// always in plain text (the page manager encrypts on write and decrypts on read).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "store/common/Bytes.h"

namespace quorvane {

constexpr uint32_t kPageHeaderSize = 40;

enum class PageType : uint16_t {
    kUnknown = 0,
    kEmpty = 1,
    kEAM = 2,
    kPFS = 3,
    kFileSystemDirectory = 4,
    kActiveSessionList = 5,
    kTableList = 6,
    kTableLocks = 7,
    kTableMetaData = 8,
    kTableMostUpdated = 9,
    kTableRecord = 10,
    kTableBlob = 11,
    kTableIndex = 12,
};

// "Unknown Page", "Empty Page", "EAM Page", ... ; nullptr for a code outside the table.
const char* PageTypeName(PageType type);

struct Page {
    uint32_t number = 0;
    std::vector<uint8_t> bytes;  // page size bytes: header + plain data area

    // Header field offsets.
    static constexpr size_t kMark = 0, kWriteCounter = 4, kType = 8, kNext = 10, kChecksum = 14, kCipher = 20,
                            kTable = 22, kReserved26 = 26;

    uint8_t* Data() { return bytes.data() + kPageHeaderSize; }
    const uint8_t* Data() const { return bytes.data() + kPageHeaderSize; }
    uint32_t DataSize() const { return static_cast<uint32_t>(bytes.size()) - kPageHeaderSize; }

    PageType Type() const { return static_cast<PageType>(LoadLE<uint16_t>(bytes.data() + kType)); }
    void SetType(PageType t) { StoreLE<uint16_t>(bytes.data() + kType, static_cast<uint16_t>(t)); }
    int32_t NextPage() const { return LoadLE<int32_t>(bytes.data() + kNext); }
    void SetNextPage(int32_t p) { StoreLE<int32_t>(bytes.data() + kNext, p); }
    int32_t TableNumber() const { return LoadLE<int32_t>(bytes.data() + kTable); }
    void SetTableNumber(int32_t t) { StoreLE<int32_t>(bytes.data() + kTable, t); }
    uint32_t WriteCounter() const { return LoadLE<uint32_t>(bytes.data() + kWriteCounter); }

    // A fresh header: mark "ABSP", counter 0, the given type, links -1, other fields 0
    // (the reserved field at 26 is -1). The data area is zeroed.
    void Initialise(uint32_t pageSize, PageType type);
};

using PageRef = std::shared_ptr<Page>;

}  // namespace quorvane
