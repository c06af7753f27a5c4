/*
 * Manages one table's record pages: slot layout within a page, placement of new records, reading,
 * writing and erasing by RecordRef, and walking in physical order. RecordPageLayout does the bit
 * and offset arithmetic on a page's data area. RecordPages keeps three in-memory mirrors of the
 * record-page B-tree: counts per page, pages with room, and a bitmap of record page numbers. Load
 * rebuilds them, and SetCount keeps them in step with the tree on every insert and erase. Page
 * access goes through LoadRecordPage, which checks the bitmap, the page type and the table number
 * before a reference is trusted.
 */
#include "store/file/RecordPages.h"

#include <bit>
#include <cstring>

#include "store/common/Bytes.h"
#include "store/common/Errors.h"
#include "store/common/Format.h"

namespace quorvane {

namespace {
// Index keys are 4-byte page numbers and values are 2-byte record counts, both little-endian.
constexpr uint16_t kPageKeyLength = 4;
constexpr uint16_t kCountLength = 2;

[[noreturn]] void ThrowNotFound() {
    throw EABSException(native::kRecordNotFound, "Record not found");
}
}  // namespace

// Each slot costs width bytes plus one bitmap bit, and one byte is kept spare. For dataSize 4000
// and width 100: 8 × 3999 = 31992, divided by 801, gives 39. That needs 5 bitmap bytes plus 3900
// slot bytes, which fits in 4000.
uint32_t RecordPageCapacity(uint32_t dataSize, uint32_t recordWidth) {
    if (dataSize == 0 || recordWidth == 0) return 0;
    // (D - 1) / (w + 1/8) without floating point.
    return static_cast<uint32_t>((8ull * (dataSize - 1)) / (8ull * recordWidth + 1));
}

RecordPageLayout::RecordPageLayout(uint32_t dataSize, uint32_t recordWidth)
    : m_width(recordWidth), m_capacity(RecordPageCapacity(dataSize, recordWidth)) {}

void RecordPageLayout::SetUsed(uint8_t* data, uint32_t slot, bool used) const {
    uint8_t bit = static_cast<uint8_t>(1u << (slot % 8));
    if (used) {
        data[slot / 8] |= bit;
    } else {
        data[slot / 8] &= static_cast<uint8_t>(~bit);
    }
}

// Full bytes are skipped. countr_one counts the trailing set bits, which gives the lowest clear
// bit: byte 0x07 gives slot byte × 8 + 3. The first non-full byte decides the answer; a slot at or
// past capacity in the last byte means the page is full.
int RecordPageLayout::FirstFree(const uint8_t* data) const {
    for (uint32_t byte = 0; byte < BitmapSize(); ++byte) {
        if (data[byte] == 0xFF) continue;
        uint32_t slot = byte * 8 + static_cast<uint32_t>(std::countr_one(data[byte]));
        return slot < m_capacity ? static_cast<int>(slot) : -1;
    }
    return -1;
}

int RecordPageLayout::NextUsed(const uint8_t* data, int after) const {
    // A zero byte skips 8 slots at once, but only when the scan sits on a byte boundary: slot += 7
    // plus the loop's ++ lands on the next byte.
    for (uint32_t slot = static_cast<uint32_t>(after + 1); slot < m_capacity; ++slot) {
        if ((slot % 8) == 0 && data[slot / 8] == 0) {
            slot += 7;
            continue;
        }
        if (IsUsed(data, slot)) return static_cast<int>(slot);
    }
    return -1;
}

int RecordPageLayout::PrevUsed(const uint8_t* data, int before) const {
    // before is clamped to the capacity, so passing Capacity() starts at the last slot. The scan
    // goes one slot at a time.
    for (int slot = std::min<int>(before, static_cast<int>(m_capacity)) - 1; slot >= 0; --slot)
        if (IsUsed(data, static_cast<uint32_t>(slot))) return slot;
    return -1;
}

uint32_t RecordPageLayout::CountUsed(const uint8_t* data) const {
    uint32_t n = 0;
    // Counts the set bits of the whole bitmap, including any past the capacity, which Check
    // reports separately.
    for (uint32_t byte = 0; byte < BitmapSize(); ++byte) n += static_cast<uint32_t>(std::popcount(data[byte]));
    return n;
}

// Values take no part. Keys are read little-endian and compared as signed int32.
int ComparePageKeys(const uint8_t* keyA, const uint8_t*, const uint8_t* keyB, const uint8_t*) {
    int32_t a = LoadLE<int32_t>(keyA), b = LoadLE<int32_t>(keyB);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The layout takes the store's data size, so the page capacity is the same for every page of this
// table.
RecordPages::RecordPages(PageStore& pages, uint32_t indexRoot, uint32_t recordWidth, int32_t tableNumber)
    : m_pages(pages),
      m_layout(pages.DataSize(), recordWidth),
      m_tableNumber(tableNumber),
      m_index(pages, indexRoot, kPageKeyLength, kCountLength, ComparePageKeys) {}

void RecordPages::MarkRecordPage(uint32_t pageNo, bool is) {
    // One bit per page number, 64 to a word. The vector grows only when a page is marked, so
    // clearing a page past its end does nothing.
    const size_t word = pageNo / 64;
    const uint64_t bit = uint64_t(1) << (pageNo % 64);
    if (is) {
        if (word >= m_isRecordPage.size()) m_isRecordPage.resize(word + 1, 0);
        m_isRecordPage[word] |= bit;
    } else if (word < m_isRecordPage.size()) {
        m_isRecordPage[word] &= ~bit;
    }
}

// All three mirrors are emptied before refilling, so Load can be called again, for example after a
// rollback.
void RecordPages::Load() {
    m_counts.clear();
    m_withRoom.clear();
    m_isRecordPage.clear();
    const uint32_t pageCount = m_pages.PageCount();
    for (const auto& [page, count] : IndexEntries()) {
        // A damaged index may name any page; the map of record pages is sized by the largest one, so a
        // page past the file's end is refused before it can make that map gigabytes long.
        if (page >= pageCount)
            throw EABSException(native::kPageNotAddressable,
                                Format("Page: %d cannot be addressed. TotalPageCount=%d", static_cast<int>(page),
                                       static_cast<int>(pageCount)));
        // In page order, as the index hands them: each goes in at the end without a search.
        m_counts.insert_or_assign(m_counts.end(), page, count);
        // The bitmap gets a bit for every page the index lists.
        MarkRecordPage(page, true);
        // Full pages stay out of m_withRoom, so Insert never picks them.
        if (count < m_layout.Capacity()) m_withRoom.emplace_hint(m_withRoom.end(), page);
    }
}

// Walks the whole B-tree in key order and copies every entry out, so the caller holds no cursor
// into the tree.
std::vector<std::pair<uint32_t, uint16_t>> RecordPages::IndexEntries() {
    std::vector<std::pair<uint32_t, uint16_t>> entries;
    BTree::Cursor cursor(m_index);
    for (bool ok = cursor.First(); ok; ok = cursor.Next())
        entries.emplace_back(LoadLE<uint32_t>(cursor.Key()), LoadLE<uint16_t>(cursor.Value()));
    return entries;
}

// Sums the in-memory counts without reading any page.
uint64_t RecordPages::RecordTotal() const {
    uint64_t total = 0;
    for (const auto& [page, count] : m_counts) total += count;
    return total;
}

// The bitmap check comes first and avoids a page read. The type and table checks refuse a page
// that is not one of this table's record pages.
PageRef RecordPages::LoadRecordPage(uint32_t pageNo) {
    if (!IsRecordPage(pageNo)) ThrowNotFound();
    PageRef page = m_pages.ReadPage(pageNo);
    if (page->Type() != PageType::kTableRecord || page->TableNumber() != m_tableNumber) ThrowNotFound();
    return page;
}

// The caller must pass the page's current count as oldCount, and 0 for a new page. The tree entry
// is replaced by erasing and reinserting. An erase that finds no entry with the old count means
// the mirror and the tree disagree, and that is reported as kInvalidRecordCount. A newCount of 0
// removes the page from the tree and from all three mirrors.
void RecordPages::SetCount(uint32_t pageNo, uint16_t oldCount, uint16_t newCount) {
    uint8_t key[kPageKeyLength], oldValue[kCountLength], newValue[kCountLength];
    StoreLE<uint32_t>(key, pageNo);
    StoreLE<uint16_t>(oldValue, oldCount);
    StoreLE<uint16_t>(newValue, newCount);
    if (oldCount > 0 && !m_index.Erase(key, oldValue))
        throw EABSException(native::kInvalidRecordCount, "Invalid number of records on page");
    if (newCount > 0) m_index.Insert(key, newValue);
    if (newCount == 0) {
        m_counts.erase(pageNo);
        m_withRoom.erase(pageNo);
        MarkRecordPage(pageNo, false);
        return;
    }
    m_counts[pageNo] = newCount;
    MarkRecordPage(pageNo, true);
    // A page at capacity leaves m_withRoom.
    if (newCount < m_layout.Capacity()) {
        m_withRoom.insert(pageNo);
    } else {
        m_withRoom.erase(pageNo);
    }
}

// m_withRoom is ordered, so begin() is the lowest-numbered page with room. Otherwise a new page is
// allocated and tagged with the table number. A count of 0 makes SetCount insert a fresh index
// entry.
RecordRef RecordPages::Insert(const uint8_t* stored) {
    PageRef page;
    uint16_t count = 0;
    if (m_withRoom.empty()) {
        page = m_pages.AllocatePage(PageType::kTableRecord);
        page->SetTableNumber(m_tableNumber);
    } else {
        page = LoadRecordPage(*m_withRoom.begin());
        count = m_counts[page->number];
    }
    int slot = m_layout.FirstFree(page->Data());
    // A negative slot here means the counts said the page had room but its bitmap is full.
    if (slot < 0) throw EABSException(native::kPageFull, "Cannot add record to page. Page is full");
    std::memcpy(m_layout.Slot(page->Data(), static_cast<uint32_t>(slot)), stored, m_layout.Width());
    m_layout.SetUsed(page->Data(), static_cast<uint32_t>(slot), true);
    m_pages.MarkDirty(page);
    // The index and the mirrors change only after the record and its bit are on the page.
    SetCount(page->number, count, static_cast<uint16_t>(count + 1));
    return RecordRef{page->number, static_cast<uint16_t>(slot)};
}

// holder keeps the page alive; the returned pointer is valid only while holder is held. The slot
// must lie within the capacity and be marked used.
const uint8_t* RecordPages::Read(const RecordRef& ref, PageRef& holder) {
    holder = LoadRecordPage(ref.page);
    if (ref.slot >= m_layout.Capacity() || !m_layout.IsUsed(holder->Data(), ref.slot)) ThrowNotFound();
    const uint8_t* stored = m_layout.Slot(holder->Data(), ref.slot);
    // The caller decodes the fields one after another: their lines are asked for at once.
    for (uint32_t at = 0; at < m_layout.Width(); at += 64) __builtin_prefetch(stored + at);
    return stored;
}

// Makes the same checks as Read, but answers false instead of throwing.
bool RecordPages::Exists(const RecordRef& ref) {
    if (!IsRecordPage(ref.page) || ref.slot >= m_layout.Capacity()) return false;
    PageRef page = m_pages.ReadPage(ref.page);
    return page->Type() == PageType::kTableRecord && page->TableNumber() == m_tableNumber &&
           m_layout.IsUsed(page->Data(), ref.slot);
}

void RecordPages::Write(const RecordRef& ref, const uint8_t* stored) {
    PageRef page;
    // Read is called only to validate the reference and fetch the page into page; the pointer it
    // returns is not needed.
    Read(ref, page);
    std::memcpy(m_layout.Slot(page->Data(), ref.slot), stored, m_layout.Width());
    m_pages.MarkDirty(page);
}

void RecordPages::Erase(const RecordRef& ref) {
    PageRef page;
    Read(ref, page);
    // The count is taken before SetCount changes it.
    uint16_t count = m_counts[ref.page];
    m_layout.SetUsed(page->Data(), ref.slot, false);
    // The freed slot is zeroed so it keeps no old record bytes.
    std::memset(m_layout.Slot(page->Data(), ref.slot), 0, m_layout.Width());
    m_pages.MarkDirty(page);
    SetCount(ref.page, count, static_cast<uint16_t>(count - 1));
    // When the last record goes, SetCount has already dropped the page from the index and the
    // mirrors; the page itself is then returned to the store.
    if (count == 1) m_pages.ReleasePage(ref.page);
}

void RecordPages::Clear() {
    // Pages are released before the maps are cleared, because this loop walks m_counts.
    for (const auto& [pageNo, count] : m_counts) m_pages.ReleasePage(pageNo);
    m_index.Clear();
    m_counts.clear();
    m_withRoom.clear();
    m_isRecordPage.clear();
}

std::optional<RecordRef> RecordPages::First() {
    // Pages come in ascending order; a page with no used slot is passed over.
    for (auto it = m_counts.begin(); it != m_counts.end(); ++it) {
        PageRef page = LoadRecordPage(it->first);
        int slot = m_layout.NextUsed(page->Data(), -1);
        if (slot >= 0) return RecordRef{it->first, static_cast<uint16_t>(slot)};
    }
    return std::nullopt;
}

std::optional<RecordRef> RecordPages::Last() {
    for (auto it = m_counts.rbegin(); it != m_counts.rend(); ++it) {
        PageRef page = LoadRecordPage(it->first);
        // Passing the capacity as before makes the search start at the page's last slot.
        int slot = m_layout.PrevUsed(page->Data(), static_cast<int>(m_layout.Capacity()));
        if (slot >= 0) return RecordRef{it->first, static_cast<uint16_t>(slot)};
    }
    return std::nullopt;
}

std::optional<RecordRef> RecordPages::After(const RecordRef& ref) {
    // lower_bound finds the reference's page or the next higher one. Only on the reference's own
    // page does the search start after ref.slot; every later page starts at -1. If that page no
    // longer holds records, the walk goes on from the next page.
    auto it = m_counts.lower_bound(ref.page);
    int after = it != m_counts.end() && it->first == ref.page ? ref.slot : -1;
    for (; it != m_counts.end(); ++it, after = -1) {
        PageRef page = LoadRecordPage(it->first);
        int slot = m_layout.NextUsed(page->Data(), after);
        if (slot >= 0) return RecordRef{it->first, static_cast<uint16_t>(slot)};
    }
    return std::nullopt;
}

void RecordPages::ForEach(const std::function<bool(const RecordRef& ref, const uint8_t* stored)>& visit) {
    for (const auto& [pageNo, count] : m_counts) {
        PageRef page = LoadRecordPage(pageNo);
        const uint8_t* data = page->Data();
        // The next used slot is found before the visit, so prefetching of the following record can
        // start while this one is visited.
        for (int slot = m_layout.NextUsed(data, -1); slot >= 0;) {
            const int next = m_layout.NextUsed(data, slot);
            // The next record's lines are asked for while this one is looked at.
            if (next >= 0) {
                const uint8_t* ahead = m_layout.Slot(data, static_cast<uint32_t>(next));
                for (uint32_t at = 0; at < m_layout.Width(); at += 64) __builtin_prefetch(ahead + at);
            }
            if (!visit(RecordRef{pageNo, static_cast<uint16_t>(slot)},
                       m_layout.Slot(data, static_cast<uint32_t>(slot))))
                return;
            slot = next;
        }
    }
}

std::optional<RecordRef> RecordPages::Before(const RecordRef& ref) {
    // Stepping back from upper_bound gives the reference's page or the nearest lower one. before
    // is ref.slot only on the reference's own page; other pages are searched from their last slot.
    auto it = m_counts.upper_bound(ref.page);
    int before = static_cast<int>(m_layout.Capacity());
    while (it != m_counts.begin()) {
        --it;
        if (it->first == ref.page) before = ref.slot;
        PageRef page = LoadRecordPage(it->first);
        int slot = m_layout.PrevUsed(page->Data(), before);
        if (slot >= 0) return RecordRef{it->first, static_cast<uint16_t>(slot)};
        before = static_cast<int>(m_layout.Capacity());
    }
    return std::nullopt;
}

void RecordPages::Check(std::vector<std::string>& faults,
                        const std::function<void(uint32_t pageNo, const uint8_t* data)>& visit) {
    // Pages are read straight from the store rather than through LoadRecordPage, so a page the
    // mirrors do not know about is still checked against the tree.
    m_index.Check(faults);
    for (const auto& [pageNo, count] : IndexEntries()) {
        PageRef page = m_pages.ReadPage(pageNo);
        if (page->Type() != PageType::kTableRecord || page->TableNumber() != m_tableNumber) {
            faults.push_back(Format("Record page %u: type %d, table %d, expected a record page of table %d", pageNo,
                                    static_cast<int>(page->Type()), page->TableNumber(), m_tableNumber));
            continue;
        }
        uint32_t used = m_layout.CountUsed(page->Data());
        // A listed page must hold exactly the count the index gives. That count must be nonzero,
        // because pages with 0 records are removed from the tree, and it must not exceed the
        // capacity.
        if (used != count || count == 0 || count > m_layout.Capacity())
            faults.push_back(Format("Record page %u holds %u records, the record-page index says %u", pageNo, used,
                                    static_cast<unsigned>(count)));
        // Bits past the last slot must stay clear.
        for (uint32_t slot = m_layout.Capacity(); slot < m_layout.BitmapSize() * 8; ++slot)
            if (m_layout.IsUsed(page->Data(), slot))
                faults.push_back(Format("Record page %u marks slot %u beyond its capacity", pageNo, slot));
        // The visit happens even when the counts disagree; only a page of the wrong type or table
        // is skipped.
        if (visit) visit(pageNo, page->Data());
    }
}

}  // namespace quorvane
