// The record pages of one table (type 10) and the record-page index over them.
//
// A record page's data area holds an occupancy bitmap of ceil(n / 8) bytes (bit i = slot i holds a
// record) followed by n slots of the record width, n = int((D - 1) / (width + 0.125)). A record is
// addressed by page number and slot (RecordRef).
//
// The record-page index is a B-tree keyed by the page number (4 bytes, signed) whose 2-byte value is
// the number of records on the page. The table keeps the same numbers in memory (rebuilt by Load),
// so that an insertion finds a page with a free slot, and physical order is walked, without reading
// the tree. Inserting takes the lowest page with room, else a new page; erasing the last record of
// a page releases it.
//
// Changes go through the PageStore and become durable at its commit; after a rollback the owner
// calls Load again. Errors: EABSException kRecordNotFound ("Record not found") for a reference that
// names no record of this table; whatever the PageStore and BTree throw.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "store/file/BTree.h"
#include "store/file/PageStore.h"
#include "store/file/Store.h"

namespace quorvane {

// Slots per record page: int((dataSize - 1) / (width + 0.125)); 0 when a record cannot fit.
uint32_t RecordPageCapacity(uint32_t dataSize, uint32_t recordWidth);

// The layout of one record page's data area.
class RecordPageLayout {
public:
    RecordPageLayout(uint32_t dataSize, uint32_t recordWidth);

    uint32_t Capacity() const { return m_capacity; }
    uint32_t Width() const { return m_width; }
    uint32_t BitmapSize() const { return (m_capacity + 7) / 8; }

    bool IsUsed(const uint8_t* data, uint32_t slot) const { return (data[slot / 8] >> (slot % 8)) & 1; }
    void SetUsed(uint8_t* data, uint32_t slot, bool used) const;
    uint8_t* Slot(uint8_t* data, uint32_t slot) const { return data + BitmapSize() + slot * m_width; }
    const uint8_t* Slot(const uint8_t* data, uint32_t slot) const { return data + BitmapSize() + slot * m_width; }
    // -1 when there is none.
    int FirstFree(const uint8_t* data) const;
    int NextUsed(const uint8_t* data, int after) const;   // first used slot > after
    int PrevUsed(const uint8_t* data, int before) const;  // last used slot < before
    uint32_t CountUsed(const uint8_t* data) const;

private:
    uint32_t m_width;
    uint32_t m_capacity;
};

// Orders the entries of a page-number tree (record-page and blob-page indexes): by the key as a
// signed 32-bit number; keys are unique, values do not take part.
int ComparePageKeys(const uint8_t* keyA, const uint8_t* valueA, const uint8_t* keyB, const uint8_t* valueB);

class RecordPages {
public:
    RecordPages(PageStore& pages, uint32_t indexRoot, uint32_t recordWidth, int32_t tableNumber);

    const RecordPageLayout& Layout() const { return m_layout; }
    BTree& Index() { return m_index; }

    // Reads the record counts from the record-page index.
    void Load();

    RecordRef Insert(const uint8_t* stored);
    // The stored record; the pointer lives as long as the returned page.
    const uint8_t* Read(const RecordRef& ref, PageRef& holder);
    bool Exists(const RecordRef& ref);
    void Write(const RecordRef& ref, const uint8_t* stored);
    void Erase(const RecordRef& ref);
    // Releases every record page and empties the index.
    void Clear();

    // Physical order: ascending page number, then ascending slot.
    std::optional<RecordRef> First();
    std::optional<RecordRef> Last();
    std::optional<RecordRef> After(const RecordRef& ref);
    std::optional<RecordRef> Before(const RecordRef& ref);
    // Every record in physical order, each page read once, until `visit` answers false. The stored
    // bytes live until the visit returns; the pages must not change meanwhile.
    void ForEach(const std::function<bool(const RecordRef& ref, const uint8_t* stored)>& visit);

    uint32_t PageCount() const { return static_cast<uint32_t>(m_counts.size()); }
    uint64_t RecordTotal() const;

    // The record pages in ascending order, as the index lists them (for checks).
    std::vector<std::pair<uint32_t, uint16_t>> IndexEntries();
    // Compares the index with the pages and the tree's own structure; one line per fault. Hands every
    // record page of the table, in ascending order, to `page` (each page read once).
    void Check(std::vector<std::string>& faults,
               const std::function<void(uint32_t pageNo, const uint8_t* data)>& page = {});

private:
    PageRef LoadRecordPage(uint32_t pageNo);
    void SetCount(uint32_t pageNo, uint16_t oldCount, uint16_t newCount);
    bool IsRecordPage(uint32_t pageNo) const {
        return pageNo / 64 < m_isRecordPage.size() && ((m_isRecordPage[pageNo / 64] >> (pageNo % 64)) & 1) != 0;
    }
    void MarkRecordPage(uint32_t pageNo, bool is);

    PageStore& m_pages;
    RecordPageLayout m_layout;
    int32_t m_tableNumber;
    BTree m_index;
    std::map<uint32_t, uint16_t> m_counts;  // record page -> records on it
    std::set<uint32_t> m_withRoom;          // pages with a free slot
    std::vector<uint64_t> m_isRecordPage;   // the keys of m_counts as bits: a read's check costs no search
};

}  // namespace quorvane
