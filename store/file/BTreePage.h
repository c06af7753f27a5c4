// Reads and writes the B-tree header and the fixed-width entries in the data area of an index page.
// A view only: it borrows the page, which must outlive it. Nothing here throws.
#pragma once

#include <cstdint>
#include <cstring>

#include "store/common/Bytes.h"
#include "store/file/Page.h"

namespace quorvane {

class BTreePage {
public:
    static constexpr uint32_t kHeaderSize = 18;
    static constexpr int32_t kNoPage = -1;
    // Header field offsets within the data area.
    static constexpr size_t kRootFlag = 0, kLeafFlag = 1, kPrevPage = 2, kNextPage = 6, kFirstRootFlag = 10,
                            kReferenceFlag = 11, kKeyLength = 12, kEntryCount = 14, kExtraLength = 16;

    explicit BTreePage(Page& page) : m_page(&page), m_data(page.Data()) {}

    // Writes a fresh header: no neighbours, no entries, no extra area.
    void Format(uint16_t keyLength, bool root, bool leaf) {
        std::memset(m_data, 0, kHeaderSize);
        SetRoot(root);
        SetLeaf(leaf);
        SetFirstRoot(root);
        SetPrev(kNoPage);
        SetNext(kNoPage);
        StoreLE<uint16_t>(m_data + kKeyLength, keyLength);
    }

    uint32_t Number() const { return m_page->number; }
    Page& GetPage() const { return *m_page; }

    bool IsRoot() const { return m_data[kRootFlag] != 0; }
    void SetRoot(bool root) { m_data[kRootFlag] = root ? 1 : 0; }
    bool IsLeaf() const { return m_data[kLeafFlag] != 0; }
    void SetLeaf(bool leaf) { m_data[kLeafFlag] = leaf ? 1 : 0; }
    bool IsFirstRoot() const { return m_data[kFirstRootFlag] != 0; }
    void SetFirstRoot(bool firstRoot) { m_data[kFirstRootFlag] = firstRoot ? 1 : 0; }
    uint8_t ReferenceFlag() const { return m_data[kReferenceFlag]; }
    int32_t Prev() const { return LoadLE<int32_t>(m_data + kPrevPage); }
    void SetPrev(int32_t page) { StoreLE<int32_t>(m_data + kPrevPage, page); }
    int32_t Next() const { return LoadLE<int32_t>(m_data + kNextPage); }
    void SetNext(int32_t page) { StoreLE<int32_t>(m_data + kNextPage, page); }
    uint16_t KeyLength() const { return LoadLE<uint16_t>(m_data + kKeyLength); }
    uint16_t Count() const { return LoadLE<uint16_t>(m_data + kEntryCount); }
    void SetCount(uint32_t count) { StoreLE<uint16_t>(m_data + kEntryCount, static_cast<uint16_t>(count)); }
    uint16_t ExtraLength() const { return LoadLE<uint16_t>(m_data + kExtraLength); }

    // Entries start right after the header: this engine always writes an extra length of 0.
    uint8_t* Entry(uint32_t index, uint32_t width) const { return m_data + kHeaderSize + index * width; }
    // The child page of a node entry: the 4 bytes after its key.
    uint32_t Child(uint32_t index, uint32_t keyLength) const {
        return LoadLE<uint32_t>(Entry(index, keyLength + 4) + keyLength);
    }

    // Opens a gap of `count` entries at `index`, moving the entries from there on up.
    void OpenGap(uint32_t index, uint32_t count, uint32_t width) {
        std::memmove(Entry(index + count, width), Entry(index, width), (Count() - index) * width);
        SetCount(Count() + count);
    }
    // Removes `count` entries at `index`, moving the following entries down.
    void RemoveEntries(uint32_t index, uint32_t count, uint32_t width) {
        std::memmove(Entry(index, width), Entry(index + count, width), (Count() - index - count) * width);
        Truncate(Count() - count, width);
    }
    // Keeps the first `count` entries; the space they leave is zeroed so that no stale key stays
    // behind in the page.
    void Truncate(uint32_t count, uint32_t width) {
        std::memset(Entry(count, width), 0, (Count() - count) * width);
        SetCount(count);
    }
    // Replaces all entries with `count` entries copied from `entries`.
    void Assign(const uint8_t* entries, uint32_t count, uint32_t width) {
        std::memset(Entry(0, width), 0, m_page->DataSize() - kHeaderSize);
        std::memcpy(Entry(0, width), entries, count * width);
        SetCount(count);
    }

private:
    Page* m_page;
    uint8_t* m_data;
};

}  // namespace quorvane
