// The page cache: a bound on clean pages, least recently used out first, held and dirty pages kept.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "store/file/PageCache.h"
#include "tests/store/file/PageManagerTestFiles.h"

namespace quorvane::test {
namespace {

PageRef NewPage(uint32_t number) {
    auto page = std::make_shared<Page>();
    page->number = number;
    page->Initialise(128, PageType::kTableRecord);
    return page;
}

TEST(PageManagerCacheTest, CleanPagesAreBoundedLeastRecentlyUsedFirst) {
    PageCache cache(3);
    for (uint32_t p = 0; p < 3; ++p) cache.AddClean(NewPage(p));
    EXPECT_NE(cache.Find(0), nullptr);  // 0 becomes the most recent; 1 is now the oldest
    cache.AddClean(NewPage(3));
    EXPECT_EQ(cache.CleanCount(), 3u);
    EXPECT_EQ(cache.Find(1), nullptr);
    for (uint32_t p : {0u, 2u, 3u}) EXPECT_NE(cache.Find(p), nullptr) << p;
}

TEST(PageManagerCacheTest, HeldAndDirtyPagesStay) {
    PageCache cache(2);
    PageRef held = NewPage(0);
    cache.AddClean(held);
    PageRef dirty = NewPage(1);
    cache.AddDirty(dirty);
    for (uint32_t p = 2; p < 10; ++p) cache.AddClean(NewPage(p));
    EXPECT_EQ(cache.Find(0).get(), held.get());  // somebody still holds it: never a second object
    EXPECT_EQ(cache.Find(1).get(), dirty.get());
    EXPECT_EQ(cache.DirtyCount(), 1u);
    EXPECT_LE(cache.CleanCount(), 2u);

    cache.MarkAllClean();
    EXPECT_FALSE(cache.HasDirty());
    EXPECT_LE(cache.CleanCount(), 2u);
    EXPECT_EQ(cache.Find(0).get(), held.get());
}

// A page the bound pushes out is handed on for the next read from the file only when nobody holds
// it and the cache no longer finds it: reusing it must never change a page somebody reads.
TEST(PageManagerCacheTest, SparesAreDroppedPagesNobodyElseHolds) {
    PageCache cache(2);
    PageRef held = NewPage(0);
    cache.AddMissed(held);
    for (uint32_t p = 1; p < 6; ++p) cache.AddMissed(NewPage(p));
    std::set<Page*> spares;
    while (PageRef spare = cache.TakeSpare()) {
        EXPECT_NE(spare.get(), held.get());
        EXPECT_EQ(spare.use_count(), 1);
        EXPECT_EQ(cache.Find(spare->number).get() == spare.get(), false) << spare->number;
        spares.insert(spare.get());
    }
    EXPECT_FALSE(spares.empty());
    EXPECT_EQ(cache.Find(0).get(), held.get());
    EXPECT_LE(cache.CleanCount(), 3u);  // the bound and the held page
}

TEST(PageManagerCacheTest, DirtyPageReplacesCleanCopyAndRemoveFromCutsBoth) {
    PageCache cache;
    cache.AddClean(NewPage(5));
    PageRef changed = NewPage(5);
    cache.AddDirty(changed);
    EXPECT_EQ(cache.Find(5).get(), changed.get());
    EXPECT_EQ(cache.CleanCount(), 0u);
    cache.AddClean(NewPage(3));
    cache.AddDirty(NewPage(9));
    cache.RemoveFrom(5);
    EXPECT_EQ(cache.Find(5), nullptr);
    EXPECT_EQ(cache.Find(9), nullptr);
    EXPECT_NE(cache.Find(3), nullptr);
}

// Random additions, removals, look-ups and commits against a model: a page found is always the last
// object kept under its number and never one removed since; dirty and held pages are always found;
// the count of clean pages is what can be found and stays within the bound plus the held pages.
// Page numbers are drawn from a small pool of scattered values so that the table's runs collide and wrap.
TEST(PageManagerCacheTest, AgreesWithAModelUnderRandomOperations) {
    std::mt19937 rng(7);
    for (size_t capacity : {1u, 5u, 40u, 31u, 200u}) {
        PageCache cache(capacity);
        std::map<uint32_t, std::weak_ptr<Page>> latest;  // the object a look-up may return, per number
        std::map<uint32_t, std::weak_ptr<Page>> dirty;   // the cache holds them
        std::vector<PageRef> held;
        std::vector<uint32_t> pool(capacity * 4 + 8);
        for (uint32_t& n : pool) n = static_cast<uint32_t>(rng() % 0x7FFFFFFF);
        for (int step = 0; step < 20000; ++step) {
            const uint32_t number = pool[rng() % pool.size()];
            bool added = false;  // the bound holds after an addition (a page let go is dropped at the next)
            switch (rng() % 10) {
                case 0:
                case 1:
                case 2: {
                    PageRef page = NewPage(number);
                    cache.AddClean(page);
                    latest[number] = page;
                    dirty.erase(number);
                    if (rng() % 4 == 0) held.push_back(page);
                    added = true;
                    break;
                }
                case 3: {
                    PageRef page = NewPage(number);
                    cache.AddDirty(page);
                    latest[number] = dirty[number] = page;
                    break;
                }
                case 4:
                    cache.Remove(number);
                    latest.erase(number);
                    dirty.erase(number);
                    break;
                case 5:
                    if (rng() % 20 == 0) {
                        cache.RemoveFrom(number);
                        latest.erase(latest.lower_bound(number), latest.end());
                        dirty.erase(dirty.lower_bound(number), dirty.end());
                    }
                    break;
                case 6:
                    if (rng() % 10 == 0) {
                        cache.MarkAllClean();
                        dirty.clear();
                        added = true;
                    }
                    break;
                case 7:
                    if (!held.empty()) held.erase(held.begin() + static_cast<long>(rng() % held.size()));
                    break;
                default: {
                    PageRef found = cache.Find(number);
                    auto it = latest.find(number);
                    if (found) {
                        ASSERT_NE(it, latest.end()) << "step " << step;
                        ASSERT_EQ(found.get(), it->second.lock().get()) << "step " << step;
                    }
                    break;
                }
            }
            for (const auto& [n, page] : dirty) {
                ASSERT_FALSE(page.expired()) << "step " << step;
                ASSERT_EQ(cache.Find(n).get(), page.lock().get()) << "step " << step;
            }
            for (const PageRef& page : held) {
                auto it = latest.find(page->number);
                if (it != latest.end() && it->second.lock() == page) {
                    ASSERT_EQ(cache.Find(page->number).get(), page.get()) << "step " << step;
                }
            }
            if (added) {
                ASSERT_LE(cache.CleanCount(), capacity + held.size()) << "step " << step;
            }
            if (step % 97 == 0) {
                size_t findable = 0;
                for (uint32_t n : std::set<uint32_t>(pool.begin(), pool.end())) {
                    if (!dirty.count(n) && cache.Find(n)) ++findable;
                }
                ASSERT_EQ(findable, cache.CleanCount()) << "step " << step;
                ASSERT_EQ(cache.DirtyCount(), dirty.size());
            }
        }
    }
}

using PageManagerTraversalTest = StoreFixture;

// A store larger than the cache can be read through, and what is read again is right.
TEST_F(PageManagerTraversalTest, ReadingMorePagesThanTheCacheHolds) {
    auto pm = CreateStore("secret", 128, 8);
    std::vector<uint32_t> pages;
    for (uint32_t i = 0; i < 20000; ++i) {
        PageRef page = pm->AllocatePage(PageType::kTableRecord);
        StoreLE<uint32_t>(page->Data(), i);
        pages.push_back(page->number);
        if (i % 5000 == 4999) pm->Commit();
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t i = 0; i < pages.size(); ++i) {
            ASSERT_EQ(LoadLE<uint32_t>(pm->ReadPage(pages[i])->Data()), i);
        }
    }
}

}  // namespace
}  // namespace quorvane::test
