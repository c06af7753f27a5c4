// Random allocations, releases, writes, commits, rollbacks and reopens, checked against a plain model
// of which pages are in use and what they hold.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "store/file/FreeSpaceMaps.h"
#include "tests/store/file/PageManagerTestFiles.h"

namespace quorvane::test {
namespace {

// The model tracks the page count and the pages in use, with value 0 for the store's own pages,
// whose content is never checked.
struct Model {
    uint32_t pageCount = 0;
    std::map<uint32_t, uint32_t> pages;  // page in use (map pages aside) -> the value written into it

    // The model returns -1 when no page is in use, to match the signed result of LastUsedPage.
    int32_t LastUsed() const { return pages.empty() ? -1 : int32_t(pages.rbegin()->first); }
};

struct Config {
    const char* password;
    uint16_t pageSize, extent;
    uint32_t seed;
    int steps;
};

class PageManagerModelTest : public StoreFixture, public ::testing::WithParamInterface<Config> {};

TEST_P(PageManagerModelTest, RandomOperationsMatchTheModel) {
    const Config config = GetParam();
    const MapGeometry geometry(config.pageSize, config.extent);
    std::mt19937 random(config.seed);
    auto pm = CreateStore(config.password, config.pageSize, config.extent);

    Model model;
    model.pageCount = pm->PageCount();
    // The store's own files (system directory, connection slots, table list) stay as they are.
    std::set<uint32_t> own;
    // Every non-map page from 2 up to the last used page at creation belongs to the store and is
    // never released or rewritten by the test.
    for (uint32_t p = 2; p <= uint32_t(pm->LastUsedPage()); ++p) {
        if (!geometry.IsMapPage(p)) own.insert(p);
    }
    for (uint32_t p : own) model.pages[p] = 0;
    Model committed = model;
    uint32_t nextValue = 1;

    // A free non-map page below the count means the next allocation can reuse it; without one, the
    // store must grow.
    auto hasFreePage = [&] {
        for (uint32_t p = 0; p < model.pageCount; ++p) {
            if (!geometry.IsMapPage(p) && !model.pages.count(p)) return true;
        }
        return false;
    };
    // The count grows by one quantum at a time until the new last page is not a map page.
    auto grownCount = [&](uint32_t count) {
        do count += geometry.GrowthQuantum(count);
        while (geometry.IsMapPage(count - 1));
        return count;
    };
    auto verifyContent = [&](PageManager& manager) {
        for (auto [page, value] : model.pages) {
            if (value == 0) continue;
            ASSERT_EQ(LoadLE<uint32_t>(manager.ReadPage(page)->Data()), value) << "page " << page;
        }
    };

    // Phases that mostly allocate and phases that mostly release, so that the store grows across
    // several map pages and shrinks back over them.
    uint32_t highestCount = 0;
    // With 7500 steps, steps 0–2499 and 5000–7499 grow the store and steps 2500–4999 shrink it.
    const int phase = config.steps / 3;
    for (int step = 0; step < config.steps; ++step) {
        const bool growing = (step / phase) % 2 == 0;
        const int action = int(random() % 100);
        highestCount = std::max(highestCount, model.pageCount);
        // The test always allocates while fewer than 8 of the test's own pages exist, so releases
        // and rewrites always have candidates.
        if (action < (growing ? 80 : 20) || model.pages.size() < own.size() + 8) {
            const bool expectGrowth = !hasFreePage();
            const uint32_t before = model.pageCount;
            PageRef page = pm->AllocatePage(PageType::kTableRecord);
            ASSERT_FALSE(geometry.IsMapPage(page->number));
            ASSERT_FALSE(model.pages.count(page->number)) << "page " << page->number << " handed out twice";
            model.pageCount = expectGrowth ? grownCount(before) : before;
            ASSERT_EQ(pm->PageCount(), model.pageCount) << "step " << step;
            StoreLE<uint32_t>(page->Data(), nextValue);
            model.pages[page->number] = nextValue++;
        } else if (action < (growing ? 90 : 80)) {
            auto it = std::next(model.pages.begin(), random() % model.pages.size());
            // The `continue` also skips the LastUsedPage check at the end of this step.
            if (own.count(it->first)) continue;
            pm->ReleasePage(it->first);
            model.pages.erase(it);
            const int32_t last = model.LastUsed();
            // The tail is the number of free pages after the last used one; with count 100, last
            // used 79 and quantum 8, the tail is 20 and the count drops by 16 to 84.
            const uint32_t tail = uint32_t(int64_t(model.pageCount) - last - 1);
            const uint32_t quantum = geometry.ShrinkQuantum(model.pageCount);
            if (tail >= quantum) model.pageCount -= tail / quantum * quantum;
            ASSERT_EQ(pm->PageCount(), model.pageCount) << "step " << step;
        } else if (action < 92) {
            auto it = std::next(model.pages.begin(), random() % model.pages.size());
            if (own.count(it->first)) continue;
            PageRef page = pm->ReadPage(it->first);
            StoreLE<uint32_t>(page->Data(), nextValue);
            pm->MarkDirty(page);
            it->second = nextValue++;
        } else if (action < 97) {
            pm->Commit();
            committed = model;
        } else if (action < 99) {
            pm->Rollback();
            // A rollback brings the model back to its copy taken at the last commit.
            model = committed;
            ASSERT_EQ(pm->PageCount(), model.pageCount);
        } else {
            pm->Commit();
            committed = model;
            ASSERT_EQ(Faults(*pm), std::vector<std::string>{}) << "step " << step;
            pm.reset();
            pm = OpenStore(config.password);
            // The file must be exactly the 380-byte header plus one page size per page.
            ASSERT_EQ(Bytes().size(), 380u + uint64_t(model.pageCount) * config.pageSize);
        }
        ASSERT_EQ(pm->LastUsedPage(), model.LastUsed()) << "step " << step;
    }
    // Stores with small pages must have passed at least two PFS intervals, so allocation and
    // shrinking cross map-page boundaries.
    if (config.pageSize < 1024) {
        EXPECT_GT(highestCount, 2 * geometry.PagesPerPfs() + 2);
    }
    verifyContent(*pm);
    pm->Commit();
    EXPECT_EQ(Faults(*pm), std::vector<std::string>{});
    pm.reset();
    pm = OpenStore(config.password);
    verifyContent(*pm);
    // After the reopen, each page below the count must be in use exactly when it is a map page or
    // in the model.
    for (uint32_t p = 0; p < model.pageCount; ++p) {
        EXPECT_EQ(pm->IsPageInUse(p), geometry.IsMapPage(p) || model.pages.count(p) > 0) << "page " << p;
    }
}

// 128-byte pages: PFS pages every 704 pages; with 4 pages per extent an EAM page after every second
// PFS page, with 3 at 1057, 2113; 168-byte pages with 1 page per extent: EAM pages at 513, 1025, ...
INSTANTIATE_TEST_SUITE_P(Stores, PageManagerModelTest,
                         ::testing::Values(Config{"", 128, 4, 1, 7500}, Config{"secret", 128, 4, 2, 7500},
                                           Config{"", 128, 3, 3, 7500}, Config{"", 168, 1, 4, 7500},
                                           Config{"secret", 4096, 8, 5, 2000}));

}  // namespace
}  // namespace quorvane::test
