// The integrity walk of the page manager: everything it can know without the tables' own structures.
#include <cstring>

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

}  // namespace

void PageManager::Check(std::vector<std::string>& faults) {
    Impl& m = *m_impl;
    const MapGeometry& g = *m.geometry;
    const uint32_t count = m.header.pageCount;

    if (uint64_t size = m.file->Size(), expected = m.ExpectedFileSize(m.committed.pageCount); size != expected) {
        faults.push_back(Format("File size %llu does not match the page count %u (expected %llu bytes)",
                                (unsigned long long)size, m.committed.pageCount, (unsigned long long)expected));
    }

    int32_t highestUsed = -1;
    bool mapsReadable = true;
    for (uint32_t p = 0; p < count; ++p) {
        PageRef page;
        try {
            page = m.Read(p);
        } catch (const EABSException& e) {
            faults.push_back(Format("Page %u: %s", p, e.Text().c_str()));
            continue;
        }
        PageType type = page->Type();
        if (std::memcmp(page->bytes.data() + Page::kMark, "ABSP", 4) != 0) {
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
