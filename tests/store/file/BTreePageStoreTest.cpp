// The in-memory page store the B-tree tests (and other page structures' tests) run on: it must
// lose what was not marked dirty, reuse released pages, and refuse pages that are not in use.
#include <gtest/gtest.h>

#include <functional>

#include "store/common/Errors.h"
#include "tests/support/store/MemoryPageStore.h"

namespace quorvane::test {
namespace {

// The first commit makes both new pages part of the committed state. After it, only the page
// handed to MarkDirty keeps its write; the write to the other page is gone after the next commit
// because the store was never told about it.
TEST(MemoryPageStore, CommitKeepsMarkedChangesAndLosesTheOthers) {
    MemoryPageStore store(256);
    PageRef marked = store.AllocatePage(PageType::kTableIndex);
    PageRef unmarked = store.AllocatePage(PageType::kTableIndex);
    store.Commit();
    marked->Data()[0] = 7;
    store.MarkDirty(marked);
    unmarked->Data()[0] = 9;
    store.Commit();
    EXPECT_EQ(store.ReadPage(marked->number)->Data()[0], 7);
    EXPECT_EQ(store.ReadPage(unmarked->number)->Data()[0], 0);
    // Commit drops the page objects handed out before it, so a read afterwards returns a different
    // object from the one written through.
    EXPECT_NE(store.ReadPage(marked->number), marked);  // a fresh copy after the commit
}

// Four changes follow the commit: a marked write, a release and two allocations. Rollback must
// undo all of them, so the released page comes back with its data and the two new pages disappear,
// leaving pages 0 and 1.
TEST(MemoryPageStore, RollbackForgetsEveryChangeSinceTheLastCommit) {
    MemoryPageStore store(256);
    PageRef page = store.AllocatePage(PageType::kTableRecord);
    PageRef released = store.AllocatePage(PageType::kTableRecord);
    released->Data()[1] = 4;
    store.Commit();
    // Re-read after the commit, so the write goes through the object the store hands out now.
    page = store.ReadPage(page->number);
    page->Data()[5] = 1;
    store.MarkDirty(page);
    store.ReleasePage(released->number);
    store.AllocatePage(PageType::kTableIndex);
    store.AllocatePage(PageType::kTableIndex);
    store.Rollback();
    EXPECT_EQ(store.ReadPage(page->number)->Data()[5], 0);
    EXPECT_EQ(store.ReadPage(released->number)->Data()[1], 4);
    EXPECT_EQ(store.LivePages(), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(store.PageCount(), 2u);
}

// ResetStats zeroes the counters before the two reads. The second read of the same number must
// return the very same object and count as a read, not as a miss.
TEST(MemoryPageStore, ReadsReturnOnePageObjectUntilTheCommit) {
    MemoryPageStore store(256);
    uint32_t pageNo = store.AllocatePage(PageType::kTableIndex)->number;
    store.ResetStats();
    PageRef first = store.ReadPage(pageNo);
    EXPECT_EQ(store.ReadPage(pageNo), first);
    EXPECT_EQ(store.Stats().reads, 2u);
    EXPECT_EQ(store.Stats().misses, 0u);
}

// Pages 0 to 4 are allocated, then 3 and 1 are released. Released numbers are handed out lowest
// first (1, then 3), and only then does the store grow to page 5. That makes 5 + 3 = 8
// allocations.
TEST(MemoryPageStore, NewPagesAreInitialisedAndReleasedOnesReusedLowestFirst) {
    MemoryPageStore store(300);
    for (int i = 0; i < 5; ++i) store.AllocatePage(PageType::kTableBlob);
    store.ReleasePage(3);
    store.ReleasePage(1);
    EXPECT_EQ(store.LivePages(), (std::vector<uint32_t>{0, 2, 4}));
    // A reused page is re-initialised to the requested type and the store's full page size, not
    // left as the released blob page.
    PageRef reused = store.AllocatePage(PageType::kTableIndex);
    EXPECT_EQ(reused->number, 1u);
    EXPECT_EQ(reused->bytes.size(), 300u);
    EXPECT_EQ(reused->Type(), PageType::kTableIndex);
    EXPECT_EQ(store.AllocatePage(PageType::kTableIndex)->number, 3u);
    EXPECT_EQ(store.AllocatePage(PageType::kTableIndex)->number, 5u);
    EXPECT_EQ(store.Stats().allocations, 8u);
    EXPECT_EQ(store.Stats().releases, 2u);
    EXPECT_EQ(store.DataSize(), 260u);
}

// Page 0 is released and page 1 stays live. Each case names the native code its call must throw.
// Page 2 lies past the two pages allocated, and 0xFFFFFFFF is refused as a page number in its own
// right.
TEST(MemoryPageStore, PagesNotInUseAreRefused) {
    MemoryPageStore store(256);
    PageRef page = store.AllocatePage(PageType::kTableIndex);
    store.AllocatePage(PageType::kTableIndex);
    store.ReleasePage(page->number);
    struct Case {
        const char* name;
        std::function<void()> call;
        int code;
    };
    const Case cases[] = {
        {"read released", [&] { store.ReadPage(page->number); }, native::kPageAlreadyFree},
        {"release twice", [&] { store.ReleasePage(page->number); }, native::kPageAlreadyFree},
        {"mark released", [&] { store.MarkDirty(page); }, native::kPageAlreadyFree},
        {"read past the end", [&] { store.ReadPage(2); }, native::kPageNotAddressable},
        {"read -1", [&] { store.ReadPage(0xFFFFFFFFu); }, native::kInvalidPageNo},
    };
    // Each call must throw. Reaching ADD_FAILURE means it returned normally, and an exception of
    // another type leaves the loop and fails the test.
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const EABSException& error) {
            EXPECT_EQ(error.NativeCode(), c.code) << c.name;
        }
    }
}

}  // namespace
}  // namespace quorvane::test
