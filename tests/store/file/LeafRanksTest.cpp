// The leaf directory against a plain list of (page, count): random count changes, leaves added after
// others and leaves taken out, enough of them that blocks are cut in two and emptied; after each change
// every leaf's entries before it, and the leaf and place of every rank, must be those of the list.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "store/file/LeafRanks.h"

namespace quorvane {
namespace {

struct Leaf {
    uint32_t page;
    uint32_t count;
};

void ExpectSame(const LeafRanks& ranks, const std::vector<Leaf>& list) {
    uint64_t before = 0;
    ASSERT_EQ(ranks.Leaves(), list.size());
    for (const Leaf& leaf : list) {
        ASSERT_EQ(ranks.Before(leaf.page), std::optional<uint64_t>(before)) << "page " << leaf.page;
        for (uint32_t entry = 0; entry < leaf.count; ++entry) {
            const auto [page, place] = ranks.Find(before + entry);
            ASSERT_EQ(page, leaf.page) << "rank " << before + entry;
            ASSERT_EQ(place, entry) << "rank " << before + entry;
        }
        before += leaf.count;
    }
    ASSERT_EQ(ranks.Entries(), before);
}

TEST(LeafRanksTest, FollowsCountsSplitsAndRemovalsLikeAPlainList) {
    std::mt19937 random(11);
    std::vector<Leaf> list;
    LeafRanks ranks;
    ranks.Clear();
    ExpectSame(ranks, list);
    uint32_t nextPage = 1;
    // Read in order, with empty leaves among them (a leaf emptied by erasures stays until it merges).
    for (int i = 0; i < 300; ++i) {
        list.push_back({nextPage++, random() % 4 == 0 ? 0u : static_cast<uint32_t>(random() % 50)});
        ranks.Append(list.back().page, list.back().count);
    }
    ExpectSame(ranks, list);

    for (int step = 0; step < 3000; ++step) {
        const size_t at = random() % list.size();
        switch (random() % 3) {
            case 0:
                list[at].count = static_cast<uint32_t>(random() % 50);
                ASSERT_TRUE(ranks.SetCount(list[at].page, list[at].count));
                break;
            case 1: {
                // Mostly in one region, so that its block grows past its limit and is cut.
                const size_t after = step % 2 == 0 ? at : std::min(list.size() - 1, size_t{40});
                const Leaf fresh{nextPage++, static_cast<uint32_t>(random() % 50)};
                ASSERT_TRUE(ranks.InsertAfter(list[after].page, fresh.page, fresh.count));
                list.insert(list.begin() + static_cast<std::ptrdiff_t>(after) + 1, fresh);
                break;
            }
            default:
                if (list.size() < 2) break;
                ASSERT_TRUE(ranks.Remove(list[at].page));
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
                break;
        }
        if (step % 50 == 0 || step > 2900) ExpectSame(ranks, list);
        if (HasFatalFailure()) return;
    }
    ExpectSame(ranks, list);

    // Taken out down to one leaf: whole blocks empty on the way.
    while (list.size() > 1) {
        const size_t at = random() % list.size();
        ASSERT_TRUE(ranks.Remove(list[at].page));
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
        if (list.size() % 25 == 0) ExpectSame(ranks, list);
        if (HasFatalFailure()) return;
    }
    ExpectSame(ranks, list);
}

// Pages the directory does not know change nothing and answer false, so the tree reads its leaves again.
TEST(LeafRanksTest, UnknownPagesChangeNothing) {
    LeafRanks ranks;
    ranks.Clear();
    ranks.Append(5, 3);
    ranks.Append(9, 4);
    EXPECT_FALSE(ranks.SetCount(7, 1));
    EXPECT_FALSE(ranks.InsertAfter(7, 8, 1));
    EXPECT_FALSE(ranks.InsertAfter(5, 9, 1));  // already a leaf
    EXPECT_FALSE(ranks.Remove(7));
    EXPECT_FALSE(ranks.Before(7));
    ExpectSame(ranks, {{5, 3}, {9, 4}});
}

}  // namespace
}  // namespace quorvane
