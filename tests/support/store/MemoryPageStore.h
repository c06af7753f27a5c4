// An in-memory PageStore for tests of the structures that sit on pages (B-trees, record and blob
// pages). It behaves like a page manager with a cache over a backing copy of the pages:
//  - ReadPage returns the cached page object; the same object until Commit().
//  - Commit() writes the pages marked dirty to the backing copy and empties the cache, so a change
//    made to a page without MarkDirty is lost, as it would be in a store file.
//  - Released pages go to a free list; AllocatePage takes the lowest free number before growing.
//    Numbers start at 0, so that page 0 is an ordinary page here.
//  - Reading, marking or releasing a page that is not in use throws EABSException, which catches
//    use of pages after their release.
//  - Rollback() forgets every change since the last Commit(): page contents, allocations, releases.
// It counts what it is asked to do, so tests can bound the work of an operation.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "store/file/PageStore.h"

namespace quorvane::test {

class MemoryPageStore : public PageStore {
public:
    struct Counters {
        uint64_t reads = 0;        // ReadPage calls
        uint64_t misses = 0;       // reads that had to copy the page from the backing copy
        uint64_t allocations = 0;  // AllocatePage calls
        uint64_t releases = 0;     // ReleasePage calls
        uint64_t dirtyMarks = 0;   // MarkDirty calls
        uint64_t commits = 0;
    };

    explicit MemoryPageStore(uint32_t pageSize = 4096);

    uint32_t PageSize() const override { return m_pageSize; }
    PageRef ReadPage(uint32_t pageNo) override;
    PageRef AllocatePage(PageType type) override;
    void MarkDirty(const PageRef& page) override;
    void ReleasePage(uint32_t pageNo) override;

    // Writes the dirty pages to the backing copy and forgets every cached page.
    void Commit();
    // Forgets every change since the last Commit() and every cached page.
    void Rollback();

    const Counters& Stats() const { return m_counters; }
    void ResetStats() { m_counters = {}; }

    // Pages allocated and not released, in ascending order.
    std::vector<uint32_t> LivePages() const;
    size_t LivePageCount() const { return m_pages.size() - m_free.size(); }
    bool IsLive(uint32_t pageNo) const { return pageNo < m_pages.size() && !m_free.count(pageNo); }
    // Pages ever made (the high-water mark of page numbers).
    uint32_t PageCount() const override { return static_cast<uint32_t>(m_pages.size()); }

private:
    void RequireLive(uint32_t pageNo) const;

    uint32_t m_pageSize;
    std::vector<std::vector<uint8_t>> m_pages;  // the backing copy, by page number
    std::set<uint32_t> m_free;
    std::set<uint32_t> m_committedFree;  // m_free and the page count as of the last Commit()
    size_t m_committedCount = 0;
    std::map<uint32_t, PageRef> m_cache;
    std::set<uint32_t> m_dirty;
    Counters m_counters;
};

}  // namespace quorvane::test
