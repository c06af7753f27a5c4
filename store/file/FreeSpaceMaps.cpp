/*
 * Tracks which pages of the store are in use with two kinds of map page. A PFS page holds one bit
 * per page, and an EAM page holds two bits per extent that say whether the extent is full, has a
 * free page, or is not set up. Map pages are read, created and marked changed through
 * MapPageAccess, while the page count and last used page live in the caller's FileHeader, which
 * Allocate, Grow, Release and Cut update. Every change to a PFS bit that goes through SetInUse
 * also refreshes the extent's EAM bits. Allocate grows the file when no free page is found, and
 * Release shrinks it once enough free pages trail the last used one.
 */
#include "store/file/FreeSpaceMaps.h"

#include <algorithm>
#include <vector>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/file/FileHeader.h"

namespace quorvane {

using namespace mapbits;

namespace {
constexpr uint32_t kInitialGrowth = 6;
// Allocation grows the file at most this often before it gives up on maps that hide every new page.
constexpr int kMaxGrowthsPerAllocation = 2;
// Page numbers stay below this, so that page count and -1 fit their 32-bit fields.
constexpr uint64_t kPageNumberLimit = 0x7FFFFFFF;
}  // namespace

// With P usable bytes per page, a PFS page covers 8P pages and an EAM page covers 4P extents. The
// EAM product is computed in 64 bits because 4P times the extent size can pass 32 bits.
MapGeometry::MapGeometry(uint32_t pageSize, uint16_t extentPageCount)
    : m_pagesPerPfs((pageSize - kPageHeaderSize) * 8),
      m_pagesPerEam(uint64_t(pageSize - kPageHeaderSize) * 4 * extentPageCount),
      m_extent(extentPageCount) {}

// EAM page m sits at m * PagesPerEam + 1. With 1000 pages per EAM, a count of 1001 gives 1 map,
// and 1002 gives 2, because page 1001 is the second EAM page.
uint32_t MapGeometry::EamPageCount(uint32_t pageCount) const {
    return pageCount < 2 ? 0 : uint32_t((pageCount - 2) / m_pagesPerEam + 1);
}

// An empty file first grows by 6 pages, and after that by the shrink quantum.
uint32_t MapGeometry::GrowthQuantum(uint32_t pageCount) const {
    return pageCount == 0 ? kInitialGrowth : ShrinkQuantum(pageCount);
}

// A tenth of the pages, but never less than one extent. With 16-page extents, 500 pages give 50,
// and 100 pages give 16.
uint32_t MapGeometry::ShrinkQuantum(uint32_t pageCount) const {
    return std::max<uint32_t>(pageCount / 10, m_extent);
}

FreeSpaceMaps::FreeSpaceMaps(const MapGeometry& geometry, FileHeader& header, MapPageAccess& access)
    : m_geometry(geometry), m_header(header), m_access(access) {}

// The page's position decides whether it must be a PFS or an EAM page. A type with no name and a
// mismatched type raise different errors.
PageRef FreeSpaceMaps::MapPage(uint32_t pageNo) {
    PageRef page = m_access.ReadMapPage(pageNo);
    PageType wanted = m_geometry.IsPfsPage(pageNo) ? PageType::kPFS : PageType::kEAM;
    if (page->Type() != wanted) {
        const char* found = PageTypeName(page->Type());
        if (!found) {
            throw EABSException(native::kUnknownPageType,
                                Format("Unknown Page Type: (%d)", static_cast<int>(page->Type())));
        }
        throw EABSException(native::kWrongPageType,
                            Format("Wrong page type. Found '%s', but wanted: '%s'", found, PageTypeName(wanted)));
    }
    return page;
}

bool FreeSpaceMaps::InUse(uint32_t pageNo) {
    // Pages at or past the end read as free, without reading any map page.
    if (pageNo >= m_header.pageCount) return false;
    return PageBit(MapPage(m_geometry.PfsPageOf(pageNo))->Data(), m_geometry.PfsBitOf(pageNo));
}

uint8_t FreeSpaceMaps::ExtentBitsOf(uint32_t pageNo) {
    uint32_t eam = m_geometry.EamPageOf(pageNo);
    // An extent whose EAM page lies past the end reads as not set up.
    if (eam >= m_header.pageCount) return kExtentNotSetUp;
    return ExtentBits(MapPage(eam)->Data(), m_geometry.ExtentOf(pageNo));
}

bool FreeSpaceMaps::ExtentIsFull(uint32_t pageNo) {
    // The extent is full only if every page in it exists and is in use, so an extent that runs
    // past the end is never full.
    uint64_t first = m_geometry.ExtentFirstPage(m_geometry.EamPageOf(pageNo), m_geometry.ExtentOf(pageNo));
    for (uint64_t p = first; p < first + m_geometry.ExtentPageCount(); ++p) {
        if (p >= m_header.pageCount || !InUse(uint32_t(p))) return false;
    }
    return true;
}

void FreeSpaceMaps::UpdateExtent(uint32_t pageNo) {
    uint32_t eam = m_geometry.EamPageOf(pageNo);
    if (eam >= m_header.pageCount) return;  // its EAM page is cut off; it comes back fresh with growth
    uint8_t bits = ExtentIsFull(pageNo) ? kExtentFull : kExtentHasFree;
    PageRef page = MapPage(eam);
    uint32_t extent = m_geometry.ExtentOf(pageNo);
    // The page is written and marked changed only when the bits differ, so an unchanged summary
    // dirties no page.
    if (ExtentBits(page->Data(), extent) != bits) {
        SetExtentBits(page->Data(), extent, bits);
        m_access.MapPageChanged(page);
    }
}

void FreeSpaceMaps::SetInUse(uint32_t pageNo, bool inUse) {
    // No bound check is made here: callers must only pass pages whose PFS page exists.
    PageRef pfs = MapPage(m_geometry.PfsPageOf(pageNo));
    SetPageBit(pfs->Data(), m_geometry.PfsBitOf(pageNo), inUse);
    m_access.MapPageChanged(pfs);
    UpdateExtent(pageNo);
}

std::optional<uint32_t> FreeSpaceMaps::FindFreeThrough(uint32_t eamPage) {
    PageRef page = MapPage(eamPage);
    const uint8_t* data = page->Data();
    const uint32_t extent = m_geometry.ExtentPageCount();
    for (uint32_t e = 0; e < m_geometry.ExtentsPerEam(); ++e) {
        uint64_t first = m_geometry.ExtentFirstPage(eamPage, e);
        // Extents are scanned in order, stopping at the first one that starts past the end of the
        // file.
        if (first >= m_header.pageCount) break;
        // The four-at-once test only runs at an aligned e, where the whole byte covers extents e
        // to e+3. After e += 3, the loop's ++e moves on to the next byte.
        if (e % 4 == 0 && data[e / 4] == 0xFF) {  // four full extents at once
            e += 3;
            continue;
        }
        // The EAM bits are trusted, so a full extent is skipped without reading its PFS bits.
        // Extents that are not set up are scanned.
        if (ExtentBits(data, e) == kExtentFull) continue;
        uint64_t end = std::min<uint64_t>(first + extent, m_header.pageCount);
        for (uint64_t p = first; p < end; ++p) {
            // Map pages are passed over even though their own PFS bit is set.
            if (!m_geometry.IsMapPage(uint32_t(p)) && !InUse(uint32_t(p))) return uint32_t(p);
        }
    }
    return std::nullopt;
}

std::optional<uint32_t> FreeSpaceMaps::FindFree() {
    uint32_t eamCount = m_geometry.EamPageCount(m_header.pageCount);
    if (eamCount == 0) return std::nullopt;
    // The last map first: a growing store finds its new pages there at once.
    auto eamPage = [&](uint32_t m) { return uint32_t(uint64_t(m) * m_geometry.PagesPerEam() + 1); };
    if (auto p = FindFreeThrough(eamPage(eamCount - 1))) return p;
    // Then the earlier maps, from the first one, leaving out the last, which was already searched.
    for (uint32_t m = 0; m + 1 < eamCount; ++m) {
        if (auto p = FindFreeThrough(eamPage(m))) return p;
    }
    return std::nullopt;
}

void FreeSpaceMaps::Grow() {
    const uint32_t oldCount = m_header.pageCount;
    uint64_t newCount = oldCount;
    // Whole quanta are added until the new last page is not a map page, so the range never ends on
    // a page that cannot be handed out. An empty file gets 6 pages first.
    do {
        newCount += m_geometry.GrowthQuantum(uint32_t(newCount));
    } while (m_geometry.IsMapPage(uint32_t(newCount - 1)) && newCount < kPageNumberLimit);
    if (newCount >= kPageNumberLimit) {
        throw EABSException(native::kPageNotAddressable, Format("Page: %d cannot be addressed. TotalPageCount=%d",
                                                                int(newCount - 1), int(oldCount)));
    }
    // The count is raised before the map pages are created, so that InUse and the extent checks
    // below see the new range.
    m_header.pageCount = uint32_t(newCount);

    // The map pages inside the new range, in ascending order: a PFS page before the EAM page after it.
    std::vector<uint32_t> created;
    const uint64_t pfsStep = m_geometry.PagesPerPfs(), eamStep = m_geometry.PagesPerEam();
    // Starts at the first multiple of PagesPerPfs at or after the old end. With 8000 pages per
    // PFS, an old count of 7990 and a new count of 8050 give page 8000.
    for (uint64_t p = (oldCount + pfsStep - 1) / pfsStep * pfsStep; p < newCount; p += pfsStep)
        created.push_back(uint32_t(p));
    // Starts at the first EAM page not yet in the file. With eamStep 1000, an old count of 1001
    // gives 1001, and 1002 gives 2001, since page 1001 already exists by then.
    uint64_t firstEam = oldCount <= 1 ? 1 : (oldCount - 2) / eamStep * eamStep + eamStep + 1;
    for (uint64_t p = firstEam; p < newCount; p += eamStep) created.push_back(uint32_t(p));
    std::sort(created.begin(), created.end());
    for (uint32_t p : created) {
        PageRef page = m_access.NewMapPage(p, m_geometry.IsPfsPage(p) ? PageType::kPFS : PageType::kEAM);
        page->Data()[0] = 1;  // a PFS page marks itself; an EAM page's first extent has a free page
    }
    // Each map page is marked in use only after all of them exist, because SetInUse reads both the
    // page's PFS page and its EAM page, and either may be new.
    for (uint32_t p : created) SetInUse(p, true);
    SetUpNewRange(oldCount);
}

void FreeSpaceMaps::SetUpNewRange(uint32_t oldCount) {
    // Bits past the old end can only be left over from a commit that failed half-way: the new pages
    // start free, and no extent with a free page may claim to be full.
    for (uint32_t p = oldCount; p < m_header.pageCount; ++p) {
        // Map pages keep the bits just set for them. Any other page in the new range that reads as
        // in use is cleared.
        if (m_geometry.IsMapPage(p) || !InUse(p)) continue;
        PageRef pfs = MapPage(m_geometry.PfsPageOf(p));
        SetPageBit(pfs->Data(), m_geometry.PfsBitOf(p), false);
        m_access.MapPageChanged(pfs);
    }
    for (uint64_t p = oldCount; p < m_header.pageCount;) {
        uint32_t eamPage = m_geometry.EamPageOf(uint32_t(p));
        uint32_t e = m_geometry.ExtentOf(uint32_t(p));
        PageRef eam = MapPage(eamPage);
        // This step only lowers full to has-free, and never marks an extent full. The loop then
        // jumps to the first page of the next extent.
        if (ExtentBits(eam->Data(), e) == kExtentFull && !ExtentIsFull(uint32_t(p))) {
            SetExtentBits(eam->Data(), e, kExtentHasFree);
            m_access.MapPageChanged(eam);
        }
        p = m_geometry.ExtentFirstPage(eamPage, e) + m_geometry.ExtentPageCount();
    }
}

uint32_t FreeSpaceMaps::Allocate() {
    // Allocation searches, grows and searches again, at most twice. A third search that fails
    // throws kInvalidDatabaseFormat.
    for (int growths = 0;; ++growths) {
        if (auto found = FindFree()) {
            uint32_t p = *found;
            // A page chosen as free but marked in use means the PFS and EAM maps disagree.
            if (InUse(p)) throw EABSException(native::kPageAlreadyUsed, Format("Page: %d already used", int(p)));
            SetInUse(p, true);
            if (int32_t(p) > m_header.lastUsedPage) m_header.lastUsedPage = int32_t(p);
            return p;
        }
        if (growths == kMaxGrowthsPerAllocation) {
            throw EABSException(native::kInvalidDatabaseFormat, "Invalid database format");
        }
        Grow();
    }
}

int32_t FreeSpaceMaps::HighestUsedBelow(uint32_t pageNo) {
    // The walk goes downwards one PFS range at a time, each time from p down to that range's PFS
    // page.
    int64_t p = int64_t(pageNo) - 1;
    while (p >= 0) {
        uint32_t pfs = m_geometry.PfsPageOf(uint32_t(p));
        const uint8_t* data = MapPage(pfs)->Data();
        for (; p >= pfs; --p) {
            uint32_t bit = uint32_t(p) - pfs;
            if (bit % 8 == 7 && data[bit / 8] == 0) {  // eight free pages at once
                // The skip only happens at bit % 8 == 7, so the whole byte lies in range. Together
                // with the loop's --p, it lands on the top bit of the byte below.
                p -= 7;
                continue;
            }
            // Map pages never count, so a file holding only map pages gives -1.
            if (PageBit(data, bit) && !m_geometry.IsMapPage(uint32_t(p))) return int32_t(p);
        }
    }
    return -1;
}

void FreeSpaceMaps::Release(uint32_t pageNo) {
    if (m_geometry.IsMapPage(pageNo)) {
        throw EABSException(native::kCannotDeleteMapPage,
                            Format("Cannot delete PFS or EAM page. PageNo=%d", int(pageNo)));
    }
    if (pageNo >= m_header.pageCount) {
        throw EABSException(native::kPageNotAddressable, Format("Page: %d cannot be addressed. TotalPageCount=%d",
                                                                int(pageNo), int(m_header.pageCount)));
    }
    if (!InUse(pageNo)) throw EABSException(native::kPageAlreadyFree, Format("Page: %d already free", int(pageNo)));
    SetInUse(pageNo, false);
    // The highest used page is searched for again only when the page released was that page.
    if (int32_t(pageNo) == m_header.lastUsedPage) m_header.lastUsedPage = HighestUsedBelow(pageNo);

    // Counts the pages after the last used one, map pages included. With 1000 pages, last used
    // page 700 and a quantum of 100, the tail is 299, so 200 pages are cut, leaving 800. A last
    // used page of -1 makes the tail the whole count.
    uint32_t tail = uint32_t(int64_t(m_header.pageCount) - m_header.lastUsedPage - 1);
    uint32_t quantum = m_geometry.ShrinkQuantum(m_header.pageCount);
    if (tail >= quantum) Cut(m_header.pageCount - tail / quantum * quantum);
}

void FreeSpaceMaps::Cut(uint32_t newCount) {
    const uint32_t oldCount = m_header.pageCount;
    if (newCount >= oldCount) return;
    // Map pages that go: their bits in the PFS pages that stay are cleared.
    for (uint32_t p = newCount; p < oldCount; ++p) {
        if (!m_geometry.IsMapPage(p)) continue;
        uint32_t pfs = m_geometry.PfsPageOf(p);
        // A PFS page that is itself being cut needs no cleared bits.
        if (pfs >= newCount) continue;
        PageRef page = MapPage(pfs);
        SetPageBit(page->Data(), m_geometry.PfsBitOf(p), false);
        m_access.MapPageChanged(page);
    }
    // Extents that go are "not set up" again; one cut in two has a free page.
    const uint32_t extent = m_geometry.ExtentPageCount();
    for (uint64_t p = newCount; p < oldCount;) {
        uint32_t eam = m_geometry.EamPageOf(uint32_t(p));
        uint32_t e = m_geometry.ExtentOf(uint32_t(p));
        uint64_t first = m_geometry.ExtentFirstPage(eam, e);
        // Only extents whose EAM page survives are touched. An extent that straddles the new end
        // keeps has-free, and one wholly past it becomes not set up.
        if (eam < newCount) {
            PageRef page = MapPage(eam);
            uint8_t bits = first < newCount ? kExtentHasFree : kExtentNotSetUp;
            if (ExtentBits(page->Data(), e) != bits) {
                SetExtentBits(page->Data(), e, bits);
                m_access.MapPageChanged(page);
            }
        }
        // Jumps to the first page of the next extent.
        p = first + extent;
    }
    m_header.pageCount = newCount;
}

}  // namespace quorvane
