// The page cache: a bound on clean pages, least recently used out first, held and dirty pages kept.
#include <gtest/gtest.h>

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
