// The integrity walk of the page manager: everything it can know without the tables' own structures.
#include <algorithm>
#include <cstring>

#include "store/common/Bytes.h"
#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/file/PageManager.h"
#include "store/file/PageManagerImpl.h"

namespace quorvane {

namespace {
const char* NameOf(PageType type) {
    const char* name = PageTypeName(type);
    return name ? name : "?";
}

// Pages whose headers Check reads from the file at a time (1 MB of 4 KB pages).
constexpr uint32_t kHeaderRun = 256;

}  // namespace

void PageManager::Check(std::vector<std::string>& faults) {
    // The header of each page in turn, read in runs of pages straight from the file: page headers are never
    // encrypted, so that this walk costs one sequential read of the file and no decryption (the structures
    // that own the pages decrypt and verify them when they are checked). Pages changed in memory or not yet in
    // the file are taken from the cache; a run the file cannot give is read page by page, so that
    // each unreadable page is reported on its own.
    class PageHeaders {
    public:
        explicit PageHeaders(Impl& m) : m_impl(m) {}

        // The page's header bytes, valid until the next call. Throws what reading the page throws.
        const uint8_t* Of(uint32_t pageNo) {
            if (m_impl.cache.HasDirty() && m_impl.cache.IsDirty(pageNo)) return Hold(m_impl.Read(pageNo));
            if (pageNo >= m_impl.freshFrom) return Hold(m_impl.Read(pageNo));
            if (pageNo < m_first || pageNo >= m_first + m_count) Load(pageNo);
            if (m_count == 0) return Hold(m_impl.Read(pageNo));
            return m_run.data() + size_t(pageNo - m_first) * m_impl.header.pageSize;
        }

    private:
        const uint8_t* Hold(PageRef page) {
            m_held = std::move(page);
            return m_held->bytes.data();
        }

        void Load(uint32_t first) {
            m_first = first;
            m_count = std::min(kHeaderRun, std::min(m_impl.freshFrom, m_impl.header.pageCount) - first);
            m_run.resize(size_t(m_count) * m_impl.header.pageSize);
            try {
                m_impl.file->Read(m_impl.PageOffset(first), m_run.data(), m_run.size());
            } catch (const EABSException&) {
                m_count = 0;
            }
        }

        Impl& m_impl;
        std::vector<uint8_t> m_run;
        uint32_t m_first = 0, m_count = 0;
        PageRef m_held;
    };

    Impl& m = *m_impl;
    const MapGeometry& g = *m.geometry;
    const uint32_t count = m.header.pageCount;

    if (uint64_t size = m.file->Size(), expected = m.ExpectedFileSize(m.committed.pageCount); size != expected) {
        faults.push_back(Format("File size %llu does not match the page count %u (expected %llu bytes)",
                                (unsigned long long)size, m.committed.pageCount, (unsigned long long)expected));
    }

    int32_t highestUsed = -1;
    bool mapsReadable = true;
    PageHeaders headers(m);
    for (uint32_t p = 0; p < count; ++p) {
        const uint8_t* header = nullptr;
        try {
            header = headers.Of(p);
        } catch (const EABSException& e) {
            faults.push_back(Format("Page %u: %s", p, e.Text().c_str()));
            continue;
        }
        PageType type = static_cast<PageType>(LoadLE<uint16_t>(header + Page::kType));
        if (std::memcmp(header + Page::kMark, "ABSP", 4) != 0) {
            faults.push_back(Format("Page %u: no page mark", p));
        }
        if (!PageTypeName(type)) faults.push_back(Format("Page %u: unknown page type %d", p, int(type)));
        const bool isMap = g.IsMapPage(p);
        const PageType mapType = g.IsPfsPage(p) ? PageType::kPFS : PageType::kEAM;
        if (isMap && type != mapType) {
            faults.push_back(Format("Page %u: '%s' expected, found '%s'", p, NameOf(mapType), NameOf(type)));
        } else if (!isMap && (type == PageType::kPFS || type == PageType::kEAM)) {
            faults.push_back(Format("Page %u: '%s' out of place", p, NameOf(type)));
        }

        bool used = false;
        try {
            used = m.maps->InUse(p);
        } catch (const EABSException& e) {
            // Reported once, with the map page's own line above.
            mapsReadable = false;
            continue;
        }
        if (isMap && !used) faults.push_back(Format("Page %u: map page not marked in use", p));
        if (!isMap && used && type == PageType::kEmpty) faults.push_back(Format("Page %u: marked in use but empty", p));
        if (!isMap && !used && type != PageType::kEmpty) {
            faults.push_back(Format("Page %u: free but of type '%s'", p, NameOf(type)));
        }
        if (!isMap && used) highestUsed = int32_t(p);
    }
    if (mapsReadable && highestUsed != m.header.lastUsedPage) {
        faults.push_back(Format("Last used page is %d, the maps say %d", m.header.lastUsedPage, highestUsed));
    }

    try {
        // No PFS bit past the end of the store.
        if (count > 0) {
            uint32_t pfs = g.PfsPageOf(count - 1);
            const uint8_t* bits = m.maps->MapPage(pfs)->Data();
            for (uint64_t p = count; p < uint64_t(pfs) + g.PagesPerPfs(); ++p) {
                if (mapbits::PageBit(bits, uint32_t(p - pfs))) {
                    faults.push_back(Format("Page %llu: marked in use past the page count", (unsigned long long)p));
                }
            }
        }
        // EAM bits: 3 exactly for full extents, 0 for extents past the end.
        for (uint32_t e = 0; e < g.EamPageCount(count); ++e) {
            uint32_t eamPage = uint32_t(uint64_t(e) * g.PagesPerEam() + 1);
            const uint8_t* bits = m.maps->MapPage(eamPage)->Data();
            for (uint32_t x = 0; x < g.ExtentsPerEam(); ++x) {
                uint64_t first = g.ExtentFirstPage(eamPage, x);
                uint8_t have = mapbits::ExtentBits(bits, x);
                if (first >= count) {
                    if (have != mapbits::kExtentNotSetUp) {
                        faults.push_back(
                            Format("Extent at page %llu: past the end but bits %d", (unsigned long long)first, have));
                    }
                    continue;
                }
                bool full = m.maps->ExtentIsFull(uint32_t(first));
                if (full != (have == mapbits::kExtentFull)) {
                    faults.push_back(Format("Extent at page %llu: bits %d but %s", (unsigned long long)first, have,
                                            full ? "every page is in use" : "a page is free"));
                }
            }
        }
    } catch (const EABSException& e) {
        faults.push_back(Format("Free-space maps: %s", e.Text().c_str()));
    }
}

void PageManager::CheckPagesInUse(const std::vector<uint32_t>& structurePages, std::vector<std::string>& faults) {
    Impl& m = *m_impl;
    const uint32_t count = m.header.pageCount;
    std::vector<uint8_t> owners(count, 0);
    for (uint32_t p : structurePages) {
        if (p >= count) {
            faults.push_back(Format("Page %u: owned but past the page count %u", p, count));
            continue;
        }
        if (++owners[p] == 2) faults.push_back(Format("Page %u: owned twice", p));
    }
    try {
        for (uint32_t p = 0; p < count; ++p) {
            if (m.geometry->IsMapPage(p)) {
                if (owners[p]) faults.push_back(Format("Page %u: a map page is owned by a structure", p));
                continue;
            }
            bool used = m.maps->InUse(p);
            if (used && !owners[p]) faults.push_back(Format("Page %u: in use but owned by nothing", p));
            if (!used && owners[p]) faults.push_back(Format("Page %u: owned but marked free", p));
        }
    } catch (const EABSException& e) {
        faults.push_back(Format("Free-space maps: %s", e.Text().c_str()));
    }
}

}  // namespace quorvane
