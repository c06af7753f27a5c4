// Where the free-space maps sit, how pages are taken and given back, how the file grows and shrinks.
#include <gtest/gtest.h>

#include "store/file/FreeSpaceMaps.h"
#include "store/file/PageEncryption.h"
#include "tests/store/file/PageManagerTestFiles.h"

namespace quorvane::test {
namespace {

using PageManagerAllocationTest = StoreFixture;

// With 4096-byte pages and 8-page extents, each PFS page covers 32448 pages and each EAM page four
// times that, 129792. PFS pages sit on multiples of 32448, and EAM pages one past each multiple of
// 129792. So 129792 is a PFS page and 129793 the next EAM page.
TEST(PageManagerMapGeometryTest, MapPagesOfA4096ByteStore) {
    MapGeometry g(4096, 8);
    EXPECT_EQ(g.PagesPerPfs(), 32448u);
    EXPECT_EQ(g.PagesPerEam(), 4u * 32448);
    struct Position {
        uint32_t page;
        bool pfs, eam;
    };
    const Position positions[] = {
        {0, true, false},      {1, false, true},      {2, false, false},      {32447, false, false},
        {32448, true, false},  {32449, false, false}, {64896, true, false},   {97344, true, false},
        {129792, true, false}, {129793, false, true}, {129794, false, false}, {2 * 129792 + 1, false, true},
    };
    for (const Position& p : positions) {
        EXPECT_EQ(g.IsPfsPage(p.page), p.pfs) << p.page;
        EXPECT_EQ(g.IsEamPage(p.page), p.eam) << p.page;
        EXPECT_EQ(PageManager::IsMapPage(p.page, 4096, 8), p.pfs || p.eam) << p.page;
    }
    // Pages and their map bits.
    EXPECT_EQ(g.PfsPageOf(32450), 32448u);
    // Page 32450 lies two past its PFS page 32448, so its bit is 2.
    EXPECT_EQ(g.PfsBitOf(32450), 2u);
    EXPECT_EQ(g.EamPageOf(129791), 1u);
    // 129800 lies in the second EAM range, which starts at 129792, and (129800 - 129792) / 8 gives
    // extent 1 of that map.
    EXPECT_EQ(g.EamPageOf(129800), 129793u);
    EXPECT_EQ(g.ExtentOf(129800), 1u);
}

// Page bits and two-bit extent fields are written into the same bytes here, so the test pins both
// layouts at once. Page 9 is byte 1, bit 1, and extent n takes bits 2n and 2n+1.
TEST(PageManagerMapGeometryTest, BitsCountFromTheLeastSignificant) {
    uint8_t data[4] = {};
    mapbits::SetPageBit(data, 0, true);
    mapbits::SetPageBit(data, 9, true);
    EXPECT_EQ(data[0], 0x01);
    EXPECT_EQ(data[1], 0x02);
    mapbits::SetExtentBits(data, 0, mapbits::kExtentHasFree);
    mapbits::SetExtentBits(data, 5, mapbits::kExtentFull);  // byte 1, bits 2-3
    EXPECT_EQ(data[0], 0x01);
    // 0x0E is the page-9 bit 0x02 plus kExtentFull in bits 2-3, which is 0x0C.
    EXPECT_EQ(data[1], 0x0E);
    EXPECT_EQ(mapbits::ExtentBits(data, 5), 3);
    EXPECT_EQ(mapbits::ExtentBits(data, 4), 2);  // bit 9 set above shows as extent 4's high bit
    mapbits::SetPageBit(data, 9, false);
    // Clearing page bit 9 leaves only extent 5's bits, 0x0C.
    EXPECT_EQ(data[1], 0x0C);
}

// A new store has six pages, and each growth adds max(page count div 10, 8). That gives 8 per step
// up to 94, then 94 div 10 = 9 gives 103, then 10 gives 113 and 11 gives 124.
TEST_F(PageManagerAllocationTest, FileGrowsBySixThenByATenthOrAnExtent) {
    auto pm = CreateStore();
    std::vector<uint32_t> counts{pm->PageCount()};
    while (pm->LastUsedPage() < 123) {
        pm->AllocatePage(PageType::kTableRecord);
        if (pm->PageCount() != counts.back()) counts.push_back(pm->PageCount());
    }
    EXPECT_EQ(counts, (std::vector<uint32_t>{6, 14, 22, 30, 38, 46, 54, 62, 70, 78, 86, 94, 103, 113, 124}));
    pm->Commit();
    // The file is 380 leading bytes followed by whole pages.
    EXPECT_EQ(Bytes().size(), 380u + 124 * 4096);
    EXPECT_EQ(Faults(*pm), std::vector<std::string>{});
}

TEST_F(PageManagerAllocationTest, GrowthSkipsEndingOnAMapPage) {
    // 128-byte pages: a PFS page every 704 pages, an EAM page at 1, 2817, 5633, ...
    auto pm = CreateStore({}, 128, 8);
    while (pm->LastUsedPage() < 640) pm->AllocatePage(PageType::kTableRecord);
    pm->Commit();
    pm->TruncateFreeTail();
    // After the truncation the file ends just past page 640.
    ASSERT_EQ(pm->PageCount(), 641u);
    // Growing by 64 would make the PFS page 704 the last page; the file grows once more.
    EXPECT_EQ(pm->AllocatePage(PageType::kTableRecord)->number, 641u);
    EXPECT_EQ(pm->PageCount(), 775u);
    // The map page reached by growth is laid out as a PFS page and counted as in use.
    EXPECT_EQ(pm->ReadPage(704)->Type(), PageType::kPFS);
    EXPECT_TRUE(pm->IsPageInUse(704));
    pm->Commit();
    EXPECT_EQ(Faults(*pm), std::vector<std::string>{});
}

// For each geometry, no allocated page is a map page or handed out twice. After every allocation,
// the last page of the file is not a map page either.
TEST_F(PageManagerAllocationTest, MapPagesAreNeverHandedOut) {
    struct Geometry {
        uint16_t pageSize, extent;
    };
    // Even extents put each EAM page right after a PFS page; odd ones do not.
    for (Geometry g : {Geometry{128, 8}, Geometry{128, 1}, Geometry{168, 3}}) {
        SCOPED_TRACE(testing::Message() << g.pageSize << "/" << g.extent);
        auto pm = CreateStore({}, g.pageSize, g.extent);
        MapGeometry geometry(g.pageSize, g.extent);
        std::vector<bool> handedOut(4000, false);
        while (pm->LastUsedPage() < 3000) {
            PageRef page = pm->AllocatePage(PageType::kTableIndex);
            ASSERT_FALSE(geometry.IsMapPage(page->number)) << page->number;
            ASSERT_FALSE(handedOut[page->number]) << page->number;
            handedOut[page->number] = true;
            ASSERT_FALSE(geometry.IsMapPage(pm->PageCount() - 1));
        }
        pm->Commit();
        for (uint32_t p = 0; p < pm->PageCount(); ++p) {
            if (geometry.IsPfsPage(p)) {
                EXPECT_EQ(pm->ReadPage(p)->Type(), PageType::kPFS) << p;
            } else if (geometry.IsEamPage(p)) {
                EXPECT_EQ(pm->ReadPage(p)->Type(), PageType::kEAM) << p;
            }
        }
        EXPECT_EQ(Faults(*pm), std::vector<std::string>{});
        pm.reset();
        // The same check is made on a fresh open of the committed file.
        EXPECT_EQ(Faults(*OpenStore()), std::vector<std::string>{});
    }
}

TEST_F(PageManagerAllocationTest, LastMapIsSearchedFirstThenTheOthers) {
    auto pm = CreateStore({}, 128, 8);  // EAM pages at 1 and 2817, the second covering pages 2816 on
    while (pm->LastUsedPage() < 2900) pm->AllocatePage(PageType::kTableRecord);
    pm->Commit();
    const uint32_t count = pm->PageCount();
    // Page 100 is freed in the first map's range while free pages past 2900 remain in the last
    // one, up to the page count.
    pm->ReleasePage(100);
    // Free pages of the last map go first, up to the page count ...
    std::vector<uint32_t> taken;
    uint32_t p;
    while ((p = pm->AllocatePage(PageType::kTableRecord)->number) >= 2816) taken.push_back(p);
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken.front(), 2901u);
    EXPECT_EQ(taken.back(), count - 1);
    // ... then the first map gives its lowest free page before the file grows.
    EXPECT_EQ(p, 100u);
    // No growth was needed, since page 100 was free.
    EXPECT_EQ(pm->PageCount(), count);
    pm->Commit();
    EXPECT_EQ(Faults(*pm), std::vector<std::string>{});
}

TEST_F(PageManagerAllocationTest, ReleasedPageIsTakenAgainFirst) {
    auto pm = CreateStore();
    for (int i = 0; i < 20; ++i) pm->AllocatePage(PageType::kTableRecord);
    pm->ReleasePage(10);
    pm->ReleasePage(7);
    // Page 7 comes back before page 10 although it was released later, so the lowest free page is
    // taken, not the most recently freed.
    EXPECT_EQ(pm->AllocatePage(PageType::kTableBlob)->number, 7u);
    EXPECT_EQ(pm->AllocatePage(PageType::kTableBlob)->number, 10u);
    pm->Commit();
    EXPECT_EQ(Faults(*pm), std::vector<std::string>{});
}

TEST_F(PageManagerAllocationTest, ReleaseShrinksInWholeQuanta) {
    auto pm = CreateStore();
    while (pm->LastUsedPage() < 123) pm->AllocatePage(PageType::kTableRecord);
    pm->Commit();
    ASSERT_EQ(pm->PageCount(), 124u);
    for (uint32_t p = 50; p <= 122; ++p) pm->ReleasePage(p);
    EXPECT_EQ(pm->PageCount(), 124u);  // page 123 still holds the tail
    EXPECT_EQ(pm->LastUsedPage(), 123);
    pm->ReleasePage(123);
    // Free tail 74 pages, quantum max(124 div 10, 8) = 12: cut by 72.
    EXPECT_EQ(pm->LastUsedPage(), 49);
    // 74 free pages hold six whole quanta of 12, so 72 go and pages 50 and 51 stay free at the
    // end.
    EXPECT_EQ(pm->PageCount(), 52u);
    EXPECT_EQ(Bytes().size(), 380u + 124 * 4096);  // nothing happens to the file before the commit
    pm->Commit();
    EXPECT_EQ(Bytes().size(), 380u + 52 * 4096);
    EXPECT_EQ(Faults(*pm), std::vector<std::string>{});
    pm.reset();
    auto reopened = OpenStore();
    EXPECT_EQ(reopened->PageCount(), 52u);
    EXPECT_EQ(reopened->LastUsedPage(), 49);
    EXPECT_EQ(Faults(*reopened), std::vector<std::string>{});

    // One page at a time from the top: the quantum is now 8, and the cut comes when the free tail
    // reaches it exactly.
    for (uint32_t p = 49; p >= 45; --p) {
        reopened->ReleasePage(p);
        // Releasing 49 down to 45 leaves a free tail of at most 7 pages, below the quantum of
        // max(52 div 10, 8) = 8.
        EXPECT_EQ(reopened->PageCount(), 52u) << p;
    }
    reopened->ReleasePage(44);  // tail 52 - 43 - 1 = 8
    EXPECT_EQ(reopened->PageCount(), 44u);
    reopened->Commit();
    EXPECT_EQ(Faults(*reopened), std::vector<std::string>{});
}

// For each geometry the store grows past an EAM page, is released from the top to below that page,
// and grows past it again. The re-created page must read as an EAM page, and Faults must be empty
// at each commit.
TEST_F(PageManagerAllocationTest, ShrinkingBelowMapPagesAndGrowingAgain) {
    struct Case {
        uint16_t pageSize, extent;
        uint32_t top, keep, eamPage;
    };
    const Case cases[] = {
        {128, 8, 3000, 600, 2817},  // PFS pages 704..2816 and the EAM page 2817 go
        {168, 1, 1100, 400, 513},   // the EAM page 513 goes, its bit in PFS page 0 stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageSize);
        auto pm = CreateStore({}, c.pageSize, c.extent);
        std::vector<uint32_t> pages;
        while (pm->LastUsedPage() < int32_t(c.top)) pages.push_back(pm->AllocatePage(PageType::kTableRecord)->number);
        pm->Commit();
        // Pages are released from the highest down, stopping at the first one not above keep.
        for (auto it = pages.rbegin(); it != pages.rend() && *it > c.keep; ++it) pm->ReleasePage(*it);
        EXPECT_LT(pm->PageCount(), c.eamPage);
        pm->Commit();
        EXPECT_EQ(Faults(*pm), std::vector<std::string>{});
        while (pm->LastUsedPage() < int32_t(c.top)) pm->AllocatePage(PageType::kTableRecord);
        pm->Commit();
        EXPECT_EQ(pm->ReadPage(c.eamPage)->Type(), PageType::kEAM);
        EXPECT_EQ(Faults(*pm), std::vector<std::string>{});
    }
}

TEST_F(PageManagerAllocationTest, ReleaseErrors) {
    auto pm = CreateStore();
    pm->AllocatePage(PageType::kTableRecord);  // page 5
    pm->Commit();
    // Page 5 is freed but not committed, so releasing it again meets kPageAlreadyFree. The store
    // stays at six pages, as the messages show.
    pm->ReleasePage(5);
    struct Case {
        uint32_t page;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {5, native::kPageAlreadyFree, "Page: 5 already free"},
        {0, native::kCannotDeleteMapPage, "Cannot delete PFS or EAM page. PageNo=0"},
        {1, native::kCannotDeleteMapPage, "Cannot delete PFS or EAM page. PageNo=1"},
        {9, native::kPageNotAddressable, "Page: 9 cannot be addressed. TotalPageCount=6"},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(NativeCodeOf([&] { pm->ReleasePage(c.page); }, &text), c.code) << c.page;
        EXPECT_EQ(text, c.text);
    }
    std::string text;
    // 0xFFFFFFFF appears as a signed number in the message.
    EXPECT_EQ(NativeCodeOf([&] { pm->ReadPage(0xFFFFFFFFu); }, &text), native::kInvalidPageNo);
    EXPECT_EQ(text, "Invalid PageNo = -1");
    // Page 6 equals the page count, one past the last page.
    EXPECT_EQ(NativeCodeOf([&] { pm->ReadPage(6); }, &text), native::kPageNotAddressable);
    EXPECT_EQ(text, "Page: 6 cannot be addressed. TotalPageCount=6");
}

TEST_F(PageManagerAllocationTest, MapPageOfWrongTypeIsReported) {
    CreateStore();
    // Page 0 starts at byte 380 and its type at offset 8 within it. Overwriting that makes the
    // first PFS page claim another type, which allocation reports when it reads the map.
    PutFileBytes(*m_memory, m_path, 380 + 8, {uint8_t(PageType::kTableList), 0});  // page 0 claims a table list
    auto pm = OpenStore();
    std::string text;
    EXPECT_EQ(NativeCodeOf([&] { pm->AllocatePage(PageType::kTableRecord); }, &text), native::kWrongPageType);
    EXPECT_EQ(text, "Wrong page type. Found 'TableList Page', but wanted: 'PFS Page'");
    // The failed allocation is rolled back before the file is edited again and reopened.
    pm->Rollback();
    // A type value that names no page type gives the unknown-type error instead.
    PutFileBytes(*m_memory, m_path, 380 + 8, {77, 0});
    auto again = OpenStore();
    EXPECT_EQ(NativeCodeOf([&] { again->AllocatePage(PageType::kTableRecord); }, &text), native::kUnknownPageType);
    EXPECT_EQ(text, "Unknown Page Type: (77)");
}

TEST_F(PageManagerAllocationTest, TruncateFreeTailGivesBackTheUnusedEnd) {
    auto pm = CreateStore();
    for (int i = 0; i < 4; ++i) pm->AllocatePage(PageType::kTableRecord);  // pages 5-8 of 14
    pm->ReleasePage(8);
    pm->ReleasePage(7);
    pm->Commit();
    ASSERT_EQ(pm->PageCount(), 14u);
    // Pages 7 to 13 are all free, so the whole tail goes at once rather than in quanta, leaving 7
    // pages.
    pm->TruncateFreeTail();
    EXPECT_EQ(pm->PageCount(), 7u);
    EXPECT_EQ(Bytes().size(), 380u + 7 * 4096);
    EXPECT_EQ(Faults(*pm), std::vector<std::string>{});
    // The next page comes from growing the file again.
    EXPECT_EQ(pm->AllocatePage(PageType::kTableRecord)->number, 7u);
    pm->Commit();
    EXPECT_EQ(Faults(*pm), std::vector<std::string>{});
}

// The counter counts up to 2147483644, and from that value or any above it, such as 2147483647,
// the next value is 0.
TEST(PageManagerWriteCounterTest, CounterWrapsAfterItsLastValue) {
    const std::pair<uint32_t, uint32_t> steps[] = {
        {0, 1}, {1, 2}, {2147483643, 2147483644}, {2147483644, 0}, {2147483647, 0}};
    for (auto [from, to] : steps) EXPECT_EQ(NextWriteCounter(from), to) << from;
}

TEST_F(PageManagerAllocationTest, EveryWriteRaisesThePageCounter) {
    auto pm = CreateStore("secret");
    uint32_t p = pm->AllocatePage(PageType::kTableRecord)->number;
    // The counter is read as four little-endian bytes at offset 4 of the page as stored in the
    // file.
    auto counter = [&] { return LoadLE<uint32_t>(pm->ReadRawPage(p).data() + 4); };
    pm->Commit();
    const uint32_t first = counter();  // page 5 was written empty when the store was made
    EXPECT_EQ(first, 2u);
    PageRef page = pm->ReadPage(p);
    page->Data()[0] = 1;
    pm->MarkDirty(page);
    pm->Commit();
    EXPECT_EQ(counter(), first + 1);
    pm->ReleasePage(p);
    pm->Commit();
    EXPECT_EQ(counter(), first + 2);  // the page is written empty
    EXPECT_EQ(pm->ReadPage(p)->Type(), PageType::kEmpty);
    EXPECT_EQ(pm->AllocatePage(PageType::kTableBlob)->number, p);
    pm->Commit();
    EXPECT_EQ(counter(), first + 3);

    page = pm->ReadPage(p);
    // Setting the counter to its last value through the page's raw bytes shows the wrap on the
    // next commit.
    StoreLE<uint32_t>(page->bytes.data() + 4, 2147483644);
    pm->MarkDirty(page);
    pm->Commit();
    EXPECT_EQ(counter(), 0u);
}

}  // namespace
}  // namespace quorvane::test
