// The pages a page manager holds in memory, in plain text.
//  - Dirty pages (changed in the running transaction) stay until the commit writes them or the
//    rollback forgets them; there is no bound on them.
//  - Clean pages are kept up to a bound, the least recently used leaving first. A clean page that
//    somebody outside the cache still holds is never dropped, so one page number never has two
//    objects in memory at once.
// Not thread-safe; the page manager's caller serialises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>

#include "store/file/Page.h"

namespace quorvane {

class PageCache {
public:
    // 128 MB of 4 KB pages: the record pages and a few indexes of a 100,000-record register fit, so
    // that the scans start-up runs one after the other read the file once.
    static constexpr size_t kDefaultCleanCapacity = 32768;

    explicit PageCache(size_t cleanCapacity = kDefaultCleanCapacity);

    // The cached page or nullptr; a clean page becomes the most recently used.
    PageRef Find(uint32_t pageNo);
    // Keeps a page read from the file (replacing any object of that number).
    void AddClean(const PageRef& page);
    // Keeps the page as changed (replacing any object of that number).
    void AddDirty(const PageRef& page);
    bool IsDirty(uint32_t pageNo) const { return m_dirty.count(pageNo) != 0; }
    bool HasDirty() const { return !m_dirty.empty(); }
    // Dirty pages by ascending number.
    const std::map<uint32_t, PageRef>& Dirty() const { return m_dirty; }
    // After a commit: every dirty page becomes clean.
    void MarkAllClean();
    void Remove(uint32_t pageNo);
    // Drops every page numbered firstPageNo or above, dirty or clean.
    void RemoveFrom(uint32_t firstPageNo);
    void Clear();
    size_t CleanCount() const { return m_clean.size(); }
    size_t DirtyCount() const { return m_dirty.size(); }
    void SetCleanCapacity(size_t capacity);

private:
    struct CleanEntry {
        PageRef page;
        std::list<uint32_t>::iterator lru;
    };
    void Trim();

    size_t m_capacity;
    std::map<uint32_t, PageRef> m_dirty;
    std::unordered_map<uint32_t, CleanEntry> m_clean;
    std::list<uint32_t> m_lru;  // clean page numbers, most recently used first
};

}  // namespace quorvane
