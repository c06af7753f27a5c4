/*
 * Stores prepared pages in one of two ways. With unbounded limits every page is kept unpacked.
 * Otherwise each page is encoded with EncodePage and kept in memory up to the byte budget, and
 * pages beyond it are appended to a PageSpillFile made on first need. m_places has one entry per
 * page in the order added, telling where its bytes are; m_ready is a small most-recently-used list
 * of decoded pages that both Add and Page fill. A page is decoded again from its bytes only when
 * it is not in that list.
 */
#include "reports/render/PageStore.h"

#include <algorithm>

#include "reports/render/PageCodec.h"
#include "reports/render/PageSpillFile.h"
#include "reports/render/PreparedReport.h"

namespace hadr::report {

PageStore::PageStore(PageStoreLimits limits) : m_limits(limits) {}
PageStore::~PageStore() = default;
PageStore::PageStore(PageStore&&) noexcept = default;
PageStore& PageStore::operator=(PageStore&&) noexcept = default;

// The page's number is the count before it is added; it is also its record number in the spill
// file, so each number is used once.
void PageStore::Add(PreparedPage page) {
    const int index = Count();
    auto ready = std::make_shared<const PreparedPage>(std::move(page));
    // With room to keep every page ready there is nothing to pack.
    if (m_limits.unpackedPages == SIZE_MAX) {
        m_places.push_back({m_kept.size(), 0, false});
        m_kept.push_back(std::move(ready));
        return;
    }
    std::string packed = EncodePage(*ready);
    Place place;
    place.size = static_cast<uint32_t>(packed.size());
    // Checked page by page: after one page goes to the file, a later smaller page can still fit
    // the budget and stay in memory.
    if (m_memoryBytes + packed.size() <= m_limits.packedBytesInMemory) {
        place.offset = m_inMemory.size();
        m_memoryBytes += packed.size();
        m_inMemory.push_back(std::move(packed));
    } else {
        // The file is made only when the budget is first exceeded, so a report that fits never
        // touches the disk.
        if (!m_file) m_file = std::make_unique<PageSpillFile>();
        place.offset = m_file->Append(packed, static_cast<uint64_t>(index));
        place.inFile = true;
    }
    m_places.push_back(place);
    // A page just added goes straight into the ready list.
    KeepReady(index, std::move(ready));
}

std::shared_ptr<const PreparedPage> PageStore::Page(int index) const {
    if (m_limits.unpackedPages == SIZE_MAX) return m_kept.at(m_places.at(static_cast<size_t>(index)).offset);
    // Searched from the newest end; a hit is moved to the end.
    for (auto at = m_ready.rbegin(); at != m_ready.rend(); ++at) {
        if (at->index != index) continue;
        std::shared_ptr<const PreparedPage> page = at->page;
        // The most recently used goes last; the cache is a handful of entries.
        std::rotate(std::prev(at.base()), at.base(), m_ready.end());
        return page;
    }
    const Place& place = m_places.at(static_cast<size_t>(index));
    const std::string packed =
        place.inFile ? m_file->Read(place.offset, place.size, static_cast<uint64_t>(index)) : m_inMemory[place.offset];
    auto page = std::make_shared<const PreparedPage>(DecodePage(packed));
    KeepReady(index, page);
    return page;
}

void PageStore::KeepReady(int index, std::shared_ptr<const PreparedPage> page) const {
    // With a cache size of zero, every read decodes the page again.
    if (m_limits.unpackedPages == 0) return;
    // The front entry is the least recently used; at most unpackedPages entries remain.
    if (m_ready.size() >= m_limits.unpackedPages) m_ready.erase(m_ready.begin());
    m_ready.push_back({index, std::move(page)});
}

uint64_t PageStore::SpilledBytes() const {
    return m_file ? m_file->Size() : 0;
}

}  // namespace hadr::report
