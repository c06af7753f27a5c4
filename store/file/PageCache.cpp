/*
 * Keeps dirty pages in an unbounded hash map mirrored by a bitset, and clean pages in a
 * power-of-two open-addressed table whose cells point at frames kept in arrival order. Find
 * consults the bitset first, so a dirty page shadows any clean copy, and AddDirty erases the clean
 * cell so one number has one object. Adding a clean page inserts it and then Trim sweeps the clock
 * hand over the frames.
 */
#include "store/file/PageCache.h"

#include <algorithm>

namespace quorvane {

namespace {
constexpr size_t kFirstCellCount = 64;
constexpr size_t kMaxSpares = 8;
}  // namespace

PageCache::PageCache(size_t cleanCapacity) : m_capacity(cleanCapacity), m_cells(kFirstCellCount) {}

size_t PageCache::Home(uint32_t pageNo) const {
    // Fibonacci hashing spreads the dense page numbers over the table.
    return static_cast<size_t>((uint64_t(pageNo) * 0x9E3779B97F4A7C15ull) >> 32) & (m_cells.size() - 1);
}

PageCache::Cell* PageCache::FindCell(uint32_t pageNo) {
    const size_t mask = m_cells.size() - 1;
    // The probe always ends because the table is never more than half full, so an empty cell
    // follows every run.
    for (size_t i = Home(pageNo);; i = (i + 1) & mask) {
        Cell& cell = m_cells[i];
        if (cell.pageNo == pageNo) return &cell;
        if (cell.pageNo == kNone) return nullptr;
    }
}

void PageCache::SetDirtyBit(uint32_t pageNo, bool dirty) {
    const size_t word = pageNo / 64;
    const uint64_t bit = uint64_t(1) << (pageNo % 64);
    if (dirty) {
        // The bitset grows to cover the highest dirty page and never shrinks; clearing a bit past
        // its end does nothing.
        if (word >= m_dirtyBits.size()) m_dirtyBits.resize(word + 1, 0);
        m_dirtyBits[word] |= bit;
    } else if (word < m_dirtyBits.size()) {
        m_dirtyBits[word] &= ~bit;
    }
}

void PageCache::ForgetDirty() {
    for (const auto& [number, page] : m_dirty) SetDirtyBit(number, false);
    m_dirty.clear();
}

std::vector<std::pair<uint32_t, PageRef>> PageCache::Dirty() const {
    std::vector<std::pair<uint32_t, PageRef>> dirty(m_dirty.begin(), m_dirty.end());
    std::sort(dirty.begin(), dirty.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return dirty;
}

PageRef PageCache::Find(uint32_t pageNo) {
    // Bits change only together with map entries, so a set bit guarantees the lookup succeeds;
    // dirty hits set no clock flag.
    if (IsDirty(pageNo)) return m_dirty.find(pageNo)->second;
    Cell* cell = FindCell(pageNo);
    if (cell == nullptr) return nullptr;
    m_frameUsed[cell->frame] = 1;
    return cell->page;
}

void PageCache::InsertClean(const PageRef& page) {
    // Grows before the count passes half the cells: with 64 cells, the page inserted at count 32
    // gives 66 > 64 and doubles the table to 128.
    if (2 * (m_cleanCount + 1) > m_cells.size()) Grow();
    uint32_t frame;
    // Frames freed by EraseCell are reused first, so m_frames grows only when none is waiting.
    if (m_freeFrames.empty()) {
        frame = static_cast<uint32_t>(m_frames.size());
        m_frames.push_back(page->number);
        m_frameUsed.push_back(0);
    } else {
        frame = m_freeFrames.back();
        m_freeFrames.pop_back();
        m_frames[frame] = page->number;
        m_frameUsed[frame] = 0;
    }
    const size_t mask = m_cells.size() - 1;
    size_t i = Home(page->number);
    while (m_cells[i].pageNo != kNone) i = (i + 1) & mask;
    // A new page waits for its first hit before the hand spares it.
    m_cells[i] = Cell{page->number, frame, page};
    ++m_cleanCount;
}

void PageCache::EraseCell(size_t at) {
    m_frames[m_cells[at].frame] = kNone;
    m_freeFrames.push_back(m_cells[at].frame);
    const size_t mask = m_cells.size() - 1;
    // Backward shift: later cells of the run move up unless their home lies after the hole.
    size_t hole = at;
    for (size_t j = (hole + 1) & mask; m_cells[j].pageNo != kNone; j = (j + 1) & mask) {
        const size_t home = Home(m_cells[j].pageNo);
        // The cell at j stays when its home lies cyclically in (hole, j]. With 8 cells, hole 6, j
        // 1 after wrapping and home 7: 6 < 7, so it stays.
        const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (stays) continue;
        m_cells[hole] = std::move(m_cells[j]);
        hole = j;
    }
    m_cells[hole] = Cell{};
    --m_cleanCount;
}

void PageCache::RemoveClean(uint32_t pageNo) {
    if (Cell* cell = FindCell(pageNo)) EraseCell(static_cast<size_t>(cell - m_cells.data()));
}

void PageCache::Grow() {
    std::vector<Cell> old(m_cells.size() * 2);
    old.swap(m_cells);
    const size_t mask = m_cells.size() - 1;
    // Frame indices travel inside the moved cells, so m_frames and the flags need no change.
    for (Cell& cell : old) {
        if (cell.pageNo == kNone) continue;
        size_t i = Home(cell.pageNo);
        while (m_cells[i].pageNo != kNone) i = (i + 1) & mask;
        m_cells[i] = std::move(cell);
    }
}

void PageCache::AddClean(const PageRef& page) {
    // Remove drops a dirty entry of that number too, so a page read from the file replaces a
    // changed one.
    Remove(page->number);
    InsertClean(page);
    Trim();
}

void PageCache::AddMissed(const PageRef& page) {
    InsertClean(page);
    Trim();
}

void PageCache::AddDirty(const PageRef& page) {
    RemoveClean(page->number);
    m_dirty[page->number] = page;
    SetDirtyBit(page->number, true);
}

void PageCache::MarkAllClean() {
    // Dirty() is a sorted copy, so pages take frames in ascending order; the bits are cleared only
    // after every page is in the table.
    for (auto& [number, page] : Dirty()) InsertClean(page);
    ForgetDirty();
    Trim();
}

void PageCache::Remove(uint32_t pageNo) {
    if (m_dirty.erase(pageNo) != 0) SetDirtyBit(pageNo, false);
    RemoveClean(pageNo);
}

void PageCache::RemoveFrom(uint32_t firstPageNo) {
    for (auto d = m_dirty.begin(); d != m_dirty.end();) {
        if (d->first < firstPageNo) {
            ++d;
            continue;
        }
        SetDirtyBit(d->first, false);
        d = m_dirty.erase(d);
    }
    // RemoveClean marks frames kNone without shrinking m_frames, so this index loop stays valid.
    for (size_t frame = 0; frame < m_frames.size(); ++frame) {
        if (m_frames[frame] != kNone && m_frames[frame] >= firstPageNo) RemoveClean(m_frames[frame]);
    }
}

void PageCache::Clear() {
    ForgetDirty();
    m_cells.assign(kFirstCellCount, Cell{});
    m_frames.clear();
    m_frameUsed.clear();
    m_freeFrames.clear();
    m_cleanCount = 0;
    m_hand = 0;
}

void PageCache::SetCleanCapacity(size_t capacity) {
    m_capacity = capacity;
    Trim();
}

PageRef PageCache::TakeSpare() {
    if (m_spares.empty()) return nullptr;
    PageRef page = std::move(m_spares.back());
    m_spares.pop_back();
    return page;
}

void PageCache::Trim() {
    // Two rounds of the hand at most: the first may only take the flags away. Pages still held
    // elsewhere are passed over.
    size_t steps = 2 * m_frames.size();
    // The step limit ends the sweep when every page is held elsewhere; the clean count may then
    // stay above the bound.
    while (m_cleanCount > m_capacity && steps-- > 0) {
        if (m_hand >= m_frames.size()) m_hand = 0;
        const size_t frame = m_hand++;
        const uint32_t pageNo = m_frames[frame];
        if (pageNo == kNone) continue;
        if (m_frameUsed[frame] != 0) {
            m_frameUsed[frame] = 0;
            continue;
        }
        Cell* cell = FindCell(pageNo);
        // The cell's own reference counts as one, so a higher count means a holder outside the
        // cache.
        if (cell->page.use_count() > 1) continue;
        // At most eight objects are kept; past that the object is freed when its cell is erased.
        if (m_spares.size() < kMaxSpares) m_spares.push_back(std::move(cell->page));
        EraseCell(static_cast<size_t>(cell - m_cells.data()));
    }
}

}  // namespace quorvane
