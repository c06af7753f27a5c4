#include "store/file/PageCache.h"

namespace quorvane {

PageCache::PageCache(size_t cleanCapacity) : m_capacity(cleanCapacity) {}

PageRef PageCache::Find(uint32_t pageNo) {
    if (auto d = m_dirty.find(pageNo); d != m_dirty.end()) return d->second;
    auto c = m_clean.find(pageNo);
    if (c == m_clean.end()) return nullptr;
    m_lru.splice(m_lru.begin(), m_lru, c->second.lru);
    return c->second.page;
}

void PageCache::AddClean(const PageRef& page) {
    Remove(page->number);
    m_lru.push_front(page->number);
    m_clean.emplace(page->number, CleanEntry{page, m_lru.begin()});
    Trim();
}

void PageCache::AddDirty(const PageRef& page) {
    if (auto c = m_clean.find(page->number); c != m_clean.end()) {
        m_lru.erase(c->second.lru);
        m_clean.erase(c);
    }
    m_dirty[page->number] = page;
}

void PageCache::MarkAllClean() {
    for (auto& [number, page] : m_dirty) {
        m_lru.push_front(number);
        m_clean.emplace(number, CleanEntry{page, m_lru.begin()});
    }
    m_dirty.clear();
    Trim();
}

void PageCache::Remove(uint32_t pageNo) {
    m_dirty.erase(pageNo);
    if (auto c = m_clean.find(pageNo); c != m_clean.end()) {
        m_lru.erase(c->second.lru);
        m_clean.erase(c);
    }
}

void PageCache::RemoveFrom(uint32_t firstPageNo) {
    m_dirty.erase(m_dirty.lower_bound(firstPageNo), m_dirty.end());
    for (auto c = m_clean.begin(); c != m_clean.end();) {
        if (c->first >= firstPageNo) {
            m_lru.erase(c->second.lru);
            c = m_clean.erase(c);
        } else {
            ++c;
        }
    }
}

void PageCache::Clear() {
    m_dirty.clear();
    m_clean.clear();
    m_lru.clear();
}

void PageCache::SetCleanCapacity(size_t capacity) {
    m_capacity = capacity;
    Trim();
}

void PageCache::Trim() {
    // Pages still held elsewhere go to the front and are tried again later; at most one pass.
    size_t tries = m_lru.size();
    while (m_clean.size() > m_capacity && tries-- > 0) {
        uint32_t victim = m_lru.back();
        auto c = m_clean.find(victim);
        if (c->second.page.use_count() > 1) {
            m_lru.splice(m_lru.begin(), m_lru, std::prev(m_lru.end()));
            continue;
        }
        m_lru.pop_back();
        m_clean.erase(c);
    }
}

}  // namespace quorvane
