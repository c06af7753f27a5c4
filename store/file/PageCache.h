// The pages a page manager holds in memory, in plain text.
//  - Dirty pages (changed in the running transaction) stay until the commit writes them or the
//    rollback forgets them; there is no bound on them.
//  - Clean pages are kept up to a bound. When one must go, a clock hand sweeps the frames the pages
//    came into, in the order they came: a page found since the hand last passed gets another round,
//    the first one not found since goes (the least recently used, nearly; a hit sets a flag instead
//    of moving a list node). A clean page that somebody outside the cache still holds is never
//    dropped, so one page number never has two objects in memory at once.
// A look-up is one probe of a flat table by page number, and the page sits in the cell it finds:
// reads along an index hit pages in no order, and a page in memory should cost no more than that.
// Not thread-safe; the page manager's caller serialises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "store/file/Page.h"

namespace quorvane {

class PageCache {
public:
    // 128 MB of 4 KB pages: the record pages and a few indexes of a 100,000-record register fit, so
    // that the scans start-up runs one after the other read the file once.
    static constexpr size_t kDefaultCleanCapacity = 32768;

    explicit PageCache(size_t cleanCapacity = kDefaultCleanCapacity);

    // The cached page or nullptr; a clean page counts as used.
    PageRef Find(uint32_t pageNo);
    // Keeps a page read from the file (replacing any object of that number).
    void AddClean(const PageRef& page);
    // The same for a page that Find has just missed: nothing of that number to replace.
    void AddMissed(const PageRef& page);
    // Keeps the page as changed (replacing any object of that number).
    void AddDirty(const PageRef& page);
    bool IsDirty(uint32_t pageNo) const {
        return pageNo / 64 < m_dirtyBits.size() && ((m_dirtyBits[pageNo / 64] >> (pageNo % 64)) & 1) != 0;
    }
    bool HasDirty() const { return !m_dirty.empty(); }
    // Dirty pages by ascending number (sorted at each call: a commit asks twice).
    std::vector<std::pair<uint32_t, PageRef>> Dirty() const;
    // After a commit: every dirty page becomes clean.
    void MarkAllClean();
    void Remove(uint32_t pageNo);
    // Drops every page numbered firstPageNo or above, dirty or clean.
    void RemoveFrom(uint32_t firstPageNo);
    void Clear();
    size_t CleanCount() const { return m_cleanCount; }
    size_t DirtyCount() const { return m_dirty.size(); }
    void SetCleanCapacity(size_t capacity);
    // A page object the cache let go of and nobody else holds, for the next page read from the file
    // (its bytes keep their room); nullptr when there is none. Its content is stale.
    PageRef TakeSpare();

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    // Page number -> page, open addressing with linear probing; kNone marks an empty cell.
    struct Cell {
        uint32_t pageNo = kNone;
        uint32_t frame = 0;  // its place in m_frames
        PageRef page;
    };

    size_t Home(uint32_t pageNo) const;
    Cell* FindCell(uint32_t pageNo);
    void InsertClean(const PageRef& page);
    void RemoveClean(uint32_t pageNo);
    // Empties the cell at `at` and its frame, and closes the gap the cell's run would otherwise have.
    void EraseCell(size_t at);
    void Grow();
    void Trim();
    void SetDirtyBit(uint32_t pageNo, bool dirty);
    void ForgetDirty();

    size_t m_capacity;
    // A hash map: a transaction reads its dirty pages again and again (every level of every index it
    // changes), and a look-up must cost no more than a clean page's; only commits want them in order.
    std::unordered_map<uint32_t, PageRef> m_dirty;
    // The keys of m_dirty as bits: a page read during a transaction asks the map only for a dirty page.
    std::vector<uint64_t> m_dirtyBits;
    std::vector<Cell> m_cells;       // clean pages; a power of two, at most half full
    std::vector<uint32_t> m_frames;  // the clean pages' numbers in the order they came (kNone: free)
    // Per frame: its page was found since the clock hand last passed. Beside the frames rather than in
    // the cells, so that the hand passes a used page without a look-up in the table.
    std::vector<uint8_t> m_frameUsed;
    std::vector<uint32_t> m_freeFrames;
    size_t m_cleanCount = 0;
    size_t m_hand = 0;  // the clock hand over m_frames
    // Pages dropped by Trim: a scan past the cache's bound drops one page per page it reads, and
    // reusing the object spares an allocation, a free and the zeroing of a page's room each time.
    std::vector<PageRef> m_spares;
};

}  // namespace quorvane
