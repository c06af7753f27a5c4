/*
 * Implements the test page store. m_pages is the committed image, m_cache holds the page objects
 * handed out since the last Commit, and m_dirty names those to copy back. m_committedFree and
 * m_committedCount let Rollback return to the last commit. Each public operation bumps its counter
 * before checking the page, so rejected calls are counted too.
 */
#include "tests/support/store/MemoryPageStore.h"

#include "store/common/Errors.h"
#include "store/common/Format.h"

namespace quorvane::test {

MemoryPageStore::MemoryPageStore(uint32_t pageSize) : m_pageSize(pageSize) {}

void MemoryPageStore::RequireLive(uint32_t pageNo) const {
    // 0xFFFFFFFF is -1 read as signed. It is checked first so it gets its own error rather than
    // the out-of-range one.
    if (pageNo == 0xFFFFFFFFu) throw EABSException(native::kInvalidPageNo, "Invalid PageNo = -1");
    if (pageNo >= m_pages.size())
        throw EABSException(native::kPageNotAddressable,
                            Format("Page: %d cannot be addressed. TotalPageCount=%d", static_cast<int>(pageNo),
                                   static_cast<int>(m_pages.size())));
    if (m_free.count(pageNo))
        throw EABSException(native::kPageAlreadyFree, Format("Page: %d already free", static_cast<int>(pageNo)));
}

PageRef MemoryPageStore::ReadPage(uint32_t pageNo) {
    ++m_counters.reads;
    RequireLive(pageNo);
    // operator[] makes an empty entry on the first read, and it is filled from the backing bytes.
    // Later reads return the same object, so changes to it are seen until Commit.
    PageRef& cached = m_cache[pageNo];
    if (!cached) {
        ++m_counters.misses;
        cached = std::make_shared<Page>();
        cached->number = pageNo;
        cached->bytes = m_pages[pageNo];
    }
    return cached;
}

PageRef MemoryPageStore::AllocatePage(PageType type) {
    ++m_counters.allocations;
    uint32_t pageNo;
    if (!m_free.empty()) {
        // Takes the lowest free number, e.g. free {3, 7} gives 3.
        pageNo = *m_free.begin();
        m_free.erase(m_free.begin());
    } else {
        pageNo = static_cast<uint32_t>(m_pages.size());
        // Grows the backing copy with a zero-filled page, e.g. with 5 pages and none free, the new
        // page is number 5.
        m_pages.emplace_back(m_pageSize, 0);
    }
    auto page = std::make_shared<Page>();
    page->number = pageNo;
    page->Initialise(m_pageSize, type);
    // The new page is cached and dirty, so Commit writes it even if MarkDirty is never called.
    m_cache[pageNo] = page;
    m_dirty.insert(pageNo);
    return page;
}

void MemoryPageStore::MarkDirty(const PageRef& page) {
    ++m_counters.dirtyMarks;
    RequireLive(page->number);
    // A page object from before the last Commit() becomes the current one, as the caller changed it.
    m_cache[page->number] = page;
    m_dirty.insert(page->number);
}

void MemoryPageStore::ReleasePage(uint32_t pageNo) {
    ++m_counters.releases;
    RequireLive(pageNo);
    m_free.insert(pageNo);
    // Dropped from the cache and dirty set so Commit cannot write the released contents back.
    m_cache.erase(pageNo);
    m_dirty.erase(pageNo);
}

void MemoryPageStore::Commit() {
    ++m_counters.commits;
    // at() finds every dirty number, because AllocatePage and MarkDirty put a page in both sets
    // and ReleasePage removes it from both.
    for (uint32_t pageNo : m_dirty) m_pages[pageNo] = m_cache.at(pageNo)->bytes;
    // Released pages keep no old contents.
    for (uint32_t pageNo : m_free) {
        // Only pages newly released since the last commit are zeroed. Those already free then were
        // zeroed at that commit.
        if (!m_committedFree.count(pageNo)) m_pages[pageNo].assign(m_pageSize, 0);
    }
    m_committedFree = m_free;
    m_committedCount = m_pages.size();
    m_cache.clear();
    m_dirty.clear();
}

void MemoryPageStore::Rollback() {
    m_free = m_committedFree;
    // Drops pages appended since the commit, e.g. 5 committed plus 2 allocated goes back to 5.
    // Reused free pages keep their committed bytes, since m_pages changes only in Commit.
    m_pages.resize(m_committedCount);
    m_cache.clear();
    m_dirty.clear();
}

std::vector<uint32_t> MemoryPageStore::LivePages() const {
    std::vector<uint32_t> live;
    // Scans up to the high-water mark and skips free numbers, so the result is ascending.
    for (uint32_t pageNo = 0; pageNo < m_pages.size(); ++pageNo) {
        if (!m_free.count(pageNo)) live.push_back(pageNo);
    }
    return live;
}

}  // namespace quorvane::test
