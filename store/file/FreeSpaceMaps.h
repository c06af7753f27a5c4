// The free-space maps of a store: where the map pages sit, which bits say what, and the allocation,
// release, growth and shrinking of pages.
//  - A PFS page sits at every multiple of P = D * 8 and holds one bit per page of the P pages from
//    itself on (1 = in use; bit i in byte i div 8, least significant bit first). It marks itself.
//  - An EAM page sits at m * X + 1 with X = D * 4 * E (E pages per extent) and holds two bits per
//    extent of the X pages from m * X on: 3 = every page of the extent in use, 1 = some page free,
//    0 = not set up. Extents at or past the page count read as not full.
// FreeSpaceMaps works on map pages through MapPageAccess (the page manager's cache) and on the page
// count and last used page of the working header it is given; it writes nothing itself.
// Throws EABSException: "Page: %d already used"/"already free", "Cannot delete PFS or EAM page",
// "Wrong page type"/"Unknown Page Type" for a map page of another type, "cannot be addressed".
#pragma once

#include <cstdint>
#include <optional>

#include "store/file/Page.h"

namespace quorvane {

struct FileHeader;

class MapGeometry {
public:
    MapGeometry(uint32_t pageSize, uint16_t extentPageCount);

    uint32_t PagesPerPfs() const { return m_pagesPerPfs; }
    uint64_t PagesPerEam() const { return m_pagesPerEam; }
    uint16_t ExtentPageCount() const { return m_extent; }
    uint32_t ExtentsPerEam() const { return uint32_t(m_pagesPerEam / m_extent); }

    bool IsPfsPage(uint32_t p) const { return p % m_pagesPerPfs == 0; }
    bool IsEamPage(uint32_t p) const { return p % m_pagesPerEam == 1; }
    bool IsMapPage(uint32_t p) const { return IsPfsPage(p) || IsEamPage(p); }
    uint32_t PfsPageOf(uint32_t p) const { return p / m_pagesPerPfs * m_pagesPerPfs; }
    uint32_t PfsBitOf(uint32_t p) const { return p % m_pagesPerPfs; }
    uint32_t EamPageOf(uint32_t p) const { return uint32_t(p / m_pagesPerEam * m_pagesPerEam + 1); }
    uint32_t ExtentOf(uint32_t p) const { return uint32_t(p % m_pagesPerEam / m_extent); }
    // May lie past the last page number a store can have; callers compare it with the page count.
    uint64_t ExtentFirstPage(uint32_t eamPage, uint32_t extent) const {
        return uint64_t(eamPage) - 1 + uint64_t(extent) * m_extent;
    }
    // Number of EAM pages that lie below the page count.
    uint32_t EamPageCount(uint32_t pageCount) const;
    // Pages added at a time when the file grows: 6 for an empty file, else max(count div 10, E).
    uint32_t GrowthQuantum(uint32_t pageCount) const;
    // Pages given back at a time when the file shrinks: max(count div 10, E).
    uint32_t ShrinkQuantum(uint32_t pageCount) const;

private:
    uint32_t m_pagesPerPfs;
    uint64_t m_pagesPerEam;  // past 2^32 for large pages and extents: then only EAM page 1 exists
    uint16_t m_extent;
};

// Bit access inside the data area of map pages.
namespace mapbits {
constexpr uint8_t kExtentNotSetUp = 0, kExtentHasFree = 1, kExtentFull = 3;
inline bool PageBit(const uint8_t* data, uint32_t i) {
    return (data[i / 8] >> (i % 8)) & 1;
}
inline void SetPageBit(uint8_t* data, uint32_t i, bool on) {
    uint8_t mask = uint8_t(1u << (i % 8));
    data[i / 8] = on ? uint8_t(data[i / 8] | mask) : uint8_t(data[i / 8] & ~mask);
}
inline uint8_t ExtentBits(const uint8_t* data, uint32_t e) {
    return (data[e / 4] >> (2 * (e % 4))) & 3;
}
inline void SetExtentBits(uint8_t* data, uint32_t e, uint8_t bits) {
    uint8_t shift = uint8_t(2 * (e % 4));
    data[e / 4] = uint8_t((data[e / 4] & ~(3u << shift)) | (uint32_t(bits & 3) << shift));
}
}  // namespace mapbits

// What the maps need from the page manager.
class MapPageAccess {
public:
    virtual ~MapPageAccess() = default;
    // The page as it stands in this transaction (cached or read).
    virtual PageRef ReadMapPage(uint32_t pageNo) = 0;
    // A fresh page of the given type, already to be written at commit.
    virtual PageRef NewMapPage(uint32_t pageNo, PageType type) = 0;
    // The page was changed and must be written at commit.
    virtual void MapPageChanged(const PageRef& page) = 0;
};

class FreeSpaceMaps {
public:
    // `header` is the page manager's working header (page count and last used page); both
    // outlive this object.
    FreeSpaceMaps(const MapGeometry& geometry, FileHeader& header, MapPageAccess& access);

    const MapGeometry& Geometry() const { return m_geometry; }

    // Takes a free page (growing the file when none is left), marks it in use, raises the last
    // used page. Returns its number.
    uint32_t Allocate();
    // Marks the page free, recomputes the last used page and shrinks the page count in whole
    // quanta when the free tail has reached one.
    void Release(uint32_t pageNo);
    // Lowers the page count to newCount (every page at or above it must be free or a map page).
    void Cut(uint32_t newCount);
    // Whether the page's PFS bit is set (false at or past the page count).
    bool InUse(uint32_t pageNo);
    // The two EAM bits of the extent holding the page (kExtentNotSetUp past the page count).
    uint8_t ExtentBitsOf(uint32_t pageNo);
    // Whether every page of the extent holding the page lies below the page count and is in use.
    bool ExtentIsFull(uint32_t pageNo);
    // The map page, its type checked.
    PageRef MapPage(uint32_t pageNo);

private:
    std::optional<uint32_t> FindFree();
    std::optional<uint32_t> FindFreeThrough(uint32_t eamPage);
    void Grow();
    void SetUpNewRange(uint32_t oldCount);
    void SetInUse(uint32_t pageNo, bool inUse);
    void UpdateExtent(uint32_t pageNo);
    int32_t HighestUsedBelow(uint32_t pageNo);

    MapGeometry m_geometry;
    FileHeader& m_header;
    MapPageAccess& m_access;
};

}  // namespace quorvane
