// Cursor positioning, walking across pages, and re-seeking after the tree changed under a cursor.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "store/common/Errors.h"
#include "store/common/NativeErrors.h"
#include "tests/store/file/BTreeTestSupport.h"

namespace quorvane::test {
namespace {

constexpr TreeShape kSmallPages{512, 4, 2};

std::optional<std::pair<int32_t, uint64_t>> At(const BTree::Cursor& cursor) {
    if (!cursor.Valid()) return std::nullopt;
    return std::make_pair(LoadLE<int32_t>(cursor.Key()), static_cast<uint64_t>(LoadLE<uint16_t>(cursor.Value())));
}

using Position = std::optional<std::pair<int32_t, uint64_t>>;
constexpr std::nullopt_t kEnd = std::nullopt;
Position P(int32_t key, uint64_t value) {
    return std::make_pair(key, value);
}

// Keys 0..299 with value 1, except key 100, which has 200 entries (values 0..199) over several pages.
class BTreeCursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int32_t key = 0; key < 300; ++key) {
            if (key != 100) fixture.Insert(fixture.codec.Make(key, 1));
        }
        for (uint64_t value = 200; value-- > 0;) fixture.Insert(fixture.codec.Make(100, value));
        ASSERT_GE(fixture.Depth(), 2);
    }
    TreeFixture fixture{kSmallPages};
};

TEST(BTreeCursorEmpty, EveryPositioningFailsOnAnEmptyTree) {
    TreeFixture fixture(kSmallPages);
    BTree::Cursor cursor(fixture.tree);
    EXPECT_FALSE(cursor.First());
    EXPECT_FALSE(cursor.Last());
    EXPECT_FALSE(cursor.Seek(fixture.codec.Key(0).data(), nullptr));
    EXPECT_FALSE(cursor.Next());
    EXPECT_FALSE(cursor.Prior());
    EXPECT_FALSE(cursor.Valid());
}

TEST_F(BTreeCursorTest, SeekGoesToTheFirstEntryNotBeforeTheTarget) {
    struct Case {
        int32_t key;
        std::optional<uint64_t> value;  // none: the key alone
        Position expected;
    };
    const Case cases[] = {
        {-5, std::nullopt, P(0, 1)}, {100, std::nullopt, P(100, 0)}, {100, 57, P(100, 57)}, {99, 5, P(100, 0)},
        {100, 500, P(101, 1)},       {100, 199, P(100, 199)},        {299, 1, P(299, 1)},   {299, 2, kEnd},
        {1000, std::nullopt, kEnd},  {101, std::nullopt, P(101, 1)}, {0, 0, P(0, 1)},
    };
    for (const Case& c : cases) {
        BTree::Cursor cursor(fixture.tree);
        std::vector<uint8_t> value = fixture.codec.Value(c.value.value_or(0));
        bool found = cursor.Seek(fixture.codec.Key(c.key).data(), c.value ? value.data() : nullptr);
        EXPECT_EQ(found, c.expected.has_value()) << c.key;
        EXPECT_EQ(At(cursor), c.expected) << c.key;
    }
}

TEST_F(BTreeCursorTest, WalksBothWaysAcrossPagesAndBecomesInvalidPastTheEnds) {
    BTree::Cursor cursor(fixture.tree);
    ASSERT_TRUE(cursor.Seek(fixture.codec.Key(100).data(), fixture.codec.Value(150).data()));
    for (uint64_t value = 151; value < 200; ++value) {
        ASSERT_TRUE(cursor.Next());
        ASSERT_EQ(At(cursor), P(100, value));
    }
    ASSERT_TRUE(cursor.Next());
    EXPECT_EQ(At(cursor), P(101, 1));

    ASSERT_TRUE(cursor.Last());
    EXPECT_EQ(At(cursor), P(299, 1));
    EXPECT_FALSE(cursor.Next());
    EXPECT_FALSE(cursor.Valid());
    EXPECT_FALSE(cursor.Next());
    EXPECT_FALSE(cursor.Prior());  // an invalid cursor stays invalid

    ASSERT_TRUE(cursor.Seek(fixture.codec.Key(101).data(), nullptr));
    for (uint64_t value = 200; value-- > 0;) {
        ASSERT_TRUE(cursor.Prior());
        ASSERT_EQ(At(cursor), P(100, value));
    }
    ASSERT_TRUE(cursor.First());
    EXPECT_EQ(At(cursor), P(0, 1));
    EXPECT_FALSE(cursor.Prior());
    EXPECT_FALSE(cursor.Valid());
}

// The cursor stands on (150, 1) in a tree of keys 0..299 (value 1, and key 100's run), then the
// tree changes; the next move must find its way from the saved entry.
TEST_F(BTreeCursorTest, MovesFromTheSavedEntryAfterTheTreeChanged) {
    struct Case {
        const char* name;
        std::function<void(TreeFixture&)> change;
        bool forward;
        Position expected;
    };
    auto erase = [](std::vector<int32_t> keys) {
        return [keys](TreeFixture& f) {
            for (int32_t key : keys) ASSERT_TRUE(f.Erase(f.codec.Make(key, 1))) << key;
        };
    };
    auto eraseRange = [](int32_t first, int32_t last) {
        return [first, last](TreeFixture& f) {
            for (int32_t key = first; key <= last; ++key) ASSERT_TRUE(f.Erase(f.codec.Make(key, 1))) << key;
        };
    };
    auto insert = [](int32_t key, uint64_t value) {
        return [key, value](TreeFixture& f) { f.Insert(f.codec.Make(key, value)); };
    };
    const Case cases[] = {
        {"current erased, next", erase({150}), true, P(151, 1)},
        {"current erased, prior", erase({150}), false, P(149, 1)},
        {"current and follower erased", erase({150, 151}), true, P(152, 1)},
        {"current and predecessor erased", erase({150, 149}), false, P(148, 1)},
        {"entry inserted right after", insert(150, 7), true, P(150, 7)},
        {"entry inserted right before", insert(150, 0), false, P(150, 0)},
        {"everything from it on erased, next", eraseRange(150, 299), true, kEnd},
        {"everything from it on erased, prior", eraseRange(150, 299), false, P(149, 1)},
        {"everything up to it erased, prior", eraseRange(0, 150), false, kEnd},
        {"everything erased", eraseRange(0, 299), true, kEnd},
        {"tree cleared", [](TreeFixture& f) { f.tree.Clear(); }, false, kEnd},
        {"its page split many times",
         [](TreeFixture& f) {
             for (uint64_t v = 2; v < 400; ++v) f.Insert(f.codec.Make(150, v));
         },
         true, P(150, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeFixture fresh(kSmallPages);
        for (int32_t key = 0; key < 300; ++key) fresh.Insert(fresh.codec.Make(key, 1));
        BTree::Cursor cursor(fresh.tree);
        ASSERT_TRUE(cursor.Seek(fresh.codec.Key(150).data(), nullptr));
        c.change(fresh);
        bool moved = c.forward ? cursor.Next() : cursor.Prior();
        EXPECT_EQ(moved, c.expected.has_value());
        EXPECT_EQ(At(cursor), c.expected);
        EXPECT_TRUE(fresh.Faults().empty());
    }
}

TEST_F(BTreeCursorTest, KeyAndValueStayReadableAfterTheirEntryIsErased) {
    BTree::Cursor cursor(fixture.tree);
    ASSERT_TRUE(cursor.Seek(fixture.codec.Key(100).data(), fixture.codec.Value(42).data()));
    ASSERT_TRUE(fixture.Erase(fixture.codec.Make(100, 42)));
    for (uint64_t value = 0; value < 200; ++value) fixture.Erase(fixture.codec.Make(100, value));
    EXPECT_EQ(At(cursor), P(100, 42));
    ASSERT_TRUE(cursor.Next());
    EXPECT_EQ(At(cursor), P(101, 1));
}

TEST_F(BTreeCursorTest, CursorsOnTwoCopiesOfATreeSeeEachOthersChanges) {
    BTree copy = fixture.tree;
    BTree::Cursor cursor(copy);
    ASSERT_TRUE(cursor.Seek(fixture.codec.Key(200).data(), nullptr));
    ASSERT_TRUE(fixture.Erase(fixture.codec.Make(201, 1)));
    ASSERT_TRUE(cursor.Next());
    EXPECT_EQ(At(cursor), P(202, 1));
}

// A rollback gives the tree back its committed pages, while a cursor still holds the page object
// it stood on; MarkChanged sends it back to the tree.
// The leaf walk meets the entries a cursor meets, from the same starting points, and stops when told.
TEST_F(BTreeCursorTest, LeafWalkMeetsWhatTheCursorMeets) {
    const uint32_t width = fixture.tree.KeyLength() + fixture.tree.ValueLength();
    struct Case {
        std::optional<int32_t> key;  // none: from the first entry
        std::optional<uint64_t> value;
    };
    for (const Case& c : {Case{}, Case{100, std::nullopt}, Case{100, 150}, Case{-5, std::nullopt}, Case{299, 1},
                          Case{299, 2}, Case{250, std::nullopt}}) {
        const std::vector<uint8_t> key = fixture.codec.Key(c.key.value_or(0));
        const std::vector<uint8_t> value = fixture.codec.Value(c.value.value_or(0));
        std::vector<Position> expected;
        BTree::Cursor cursor(fixture.tree);
        for (bool more = c.key ? cursor.Seek(key.data(), c.value ? value.data() : nullptr) : cursor.First(); more;
             more = cursor.Next()) {
            expected.push_back(At(cursor));
        }
        std::vector<Position> walked;
        fixture.tree.WalkLeaves(
            c.key ? key.data() : nullptr, c.value ? value.data() : nullptr,
            [&](const uint8_t* entries, uint32_t count) {
                for (uint32_t i = 0; i < count; ++i) {
                    const uint8_t* e = entries + i * width;
                    walked.push_back(P(LoadLE<int32_t>(e), LoadLE<uint16_t>(e + fixture.tree.KeyLength())));
                }
                return true;
            });
        EXPECT_EQ(walked, expected) << c.key.value_or(-1);
    }
    int leaves = 0;
    fixture.tree.WalkLeaves(nullptr, nullptr, [&](const uint8_t*, uint32_t) { return ++leaves < 2; });
    EXPECT_EQ(leaves, 2);
}

// A leaf chain that a damaged link leads back into an earlier leaf ends with the damage, not in a loop.
TEST_F(BTreeCursorTest, LeafWalkStopsAtAChainThatLoopsBack) {
    PageRef page = fixture.store.ReadPage(fixture.root);
    while (!BTreePage(*page).IsLeaf())
        page = fixture.store.ReadPage(BTreePage(*page).Child(0, fixture.tree.KeyLength()));
    const uint32_t first = page->number;
    PageRef second = fixture.store.ReadPage(static_cast<uint32_t>(BTreePage(*page).Next()));
    BTreePage(*second).SetNext(static_cast<int32_t>(first));
    try {
        fixture.tree.WalkLeaves(nullptr, nullptr, [](const uint8_t*, uint32_t) { return true; });
        FAIL() << "the walk went on";
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kIndexIntegrity);
    }
}

TEST(BTreeCursorRollback, CursorFollowsTheTreeAfterChangesWereDropped) {
    TreeFixture fixture(kSmallPages);
    for (int32_t key = 0; key < 300; ++key) fixture.Insert(fixture.codec.Make(key, 1));
    fixture.store.Commit();
    BTree::Cursor cursor(fixture.tree);
    ASSERT_TRUE(cursor.Seek(fixture.codec.Key(150).data(), nullptr));
    ASSERT_TRUE(fixture.Erase(fixture.codec.Make(151, 1)));
    ASSERT_TRUE(cursor.Next());
    ASSERT_EQ(At(cursor), P(152, 1));

    fixture.store.Rollback();
    fixture.tree.MarkChanged();
    ASSERT_TRUE(cursor.Prior());
    EXPECT_EQ(At(cursor), P(151, 1));
}

// The leaves from the first to the last, by their next links.
std::vector<uint32_t> LeavesInOrder(TreeFixture& fixture) {
    std::vector<uint32_t> leaves;
    PageRef page = fixture.store.ReadPage(fixture.root);
    while (!BTreePage(*page).IsLeaf())
        page = fixture.store.ReadPage(BTreePage(*page).Child(0, fixture.tree.KeyLength()));
    for (;;) {
        leaves.push_back(page->number);
        const int32_t next = BTreePage(*page).Next();
        if (next == BTreePage::kNoPage) return leaves;
        page = fixture.store.ReadPage(static_cast<uint32_t>(next));
    }
}

// Runs the walk, which must stop with kIndexIntegrity; the steps it took in `steps`.
void ExpectWalkStops(const std::function<bool(long&)>& walk) {
    long steps = 0;
    try {
        while (walk(steps)) {
            ASSERT_LT(++steps, 1000000) << "the walk does not end";
        }
        ADD_FAILURE() << "the walk ended after " << steps << " steps without an error";
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kIndexIntegrity) << e.what();
    }
}

// A damaged level whose links run in a circle: every walk along it stops with the damage error once
// it has followed more links than the store has pages, instead of going round for ever.
TEST_F(BTreeCursorTest, AWalkRoundACircleOfLinksStopsWithTheDamageError) {
    const std::vector<uint32_t> leaves = LeavesInOrder(fixture);
    ASSERT_GE(leaves.size(), 4u);
    const uint32_t a = leaves[1], b = leaves[2];
    const auto link = [&](uint32_t page, bool next, uint32_t to) {
        PageRef ref = fixture.store.ReadPage(page);
        BTreePage view(*ref);
        next ? view.SetNext(static_cast<int32_t>(to)) : view.SetPrev(static_cast<int32_t>(to));
        fixture.store.MarkDirty(ref);
    };
    // Backwards: the page before a is b again.
    link(a, false, b);
    BTree::Cursor backward(fixture.tree);
    ExpectWalkStops([&](long& steps) { return steps == 0 ? backward.Last() : backward.Prior(); });
    // Forwards: the page after b is a again.
    link(a, false, leaves[0]);
    link(b, true, a);
    BTree::Cursor forward(fixture.tree);
    ExpectWalkStops([&](long& steps) { return steps == 0 ? forward.First() : forward.Next(); });
    ExpectWalkStops([&](long&) {
        fixture.tree.Count();
        return false;
    });
    // Ranks read the same chain: a seek by rank and a cursor's rank stop with the damage too.
    ExpectWalkStops([&](long&) {
        BTree::Cursor ranked(fixture.tree);
        ranked.SeekRank(0);
        return false;
    });
    ExpectWalkStops([&](long&) {
        BTree::Cursor ranked(fixture.tree);
        ranked.Last();
        ranked.Rank();
        return false;
    });
    // Back and forth over the sound link between the first two leaves, as a grid scrolls, goes on as
    // long as it likes.
    BTree::Cursor scroller(fixture.tree);
    const uint8_t* firstOfA = BTreePage(*fixture.store.ReadPage(a)).Entry(0, fixture.tree.KeyLength() + 2);
    ASSERT_TRUE(scroller.Seek(firstOfA, firstOfA + fixture.tree.KeyLength()));
    for (int round = 0; round < 3 * static_cast<int>(fixture.store.PageCount()); ++round) {
        ASSERT_TRUE(scroller.Prior());
        ASSERT_TRUE(scroller.Next());
    }
}

// The leaf directory read a slice at a time, with the tree changed between slices in each way it can
// change: every rank found afterwards is the place of its entry in a walk.
struct SlicedChange {
    const char* name;
    std::function<void(TreeFixture&, int round)> change;
};

void ExpectRanksMatchAWalk(BTree& tree) {
    BTree::Cursor walk(tree);
    uint64_t rank = 0;
    for (bool more = walk.First(); more; more = walk.Next(), ++rank) {
        BTree::Cursor jump(tree);
        ASSERT_TRUE(jump.SeekRank(rank)) << rank;
        ASSERT_EQ(At(jump), At(walk)) << rank;
        ASSERT_EQ(walk.Rank(), std::optional<uint64_t>(rank));
    }
    BTree::Cursor past(tree);
    EXPECT_FALSE(past.SeekRank(rank));
    EXPECT_EQ(tree.RankedEntries(), rank);
}

TEST(BTreeSlicedRanks, ChangesBetweenSlicesNeverGiveAWrongRank) {
    const std::vector<SlicedChange> changes = {
        {"nothing", [](TreeFixture&, int) {}},
        {"an entry added", [](TreeFixture& f, int round) { f.Insert(f.codec.Make(1500 + round, 2)); }},
        {"an entry taken", [](TreeFixture& f, int round) { ASSERT_TRUE(f.Erase(f.codec.Make(10 + round, 1))); }},
        {"leaves split",
         [](TreeFixture& f, int round) {
             for (uint64_t value = 2; value < 300; ++value) f.Insert(f.codec.Make(100 + 1000 * round, value));
         }},
        {"leaves merged",
         [](TreeFixture& f, int round) {
             for (int32_t key = 200; key < 900; ++key) ASSERT_TRUE(f.Erase(f.codec.Make(key + 1000 * round, 1)));
         }},
        {"cleared and filled",
         [](TreeFixture& f, int round) {
             f.tree.Clear();
             for (int32_t key = 0; key < 500 + 100 * round; ++key) f.Insert(f.codec.Make(key, 3));
         }},
        {"rolled back",
         [](TreeFixture& f, int round) {
             for (int32_t key = 0; key < 400; ++key) ASSERT_TRUE(f.Erase(f.codec.Make(key + 1000 * round, 1)));
             f.store.Rollback();
             f.tree.MarkChanged();
         }},
        {"changed through a copy",
         [](TreeFixture& f, int round) {
             BTree copy = f.tree;
             for (uint64_t value = 2; value < 200; ++value)
                 copy.Insert(f.codec.Make(2000 + round, value).key.data(),
                             f.codec.Make(2000 + round, value).value.data());
         }},
    };
    for (const SlicedChange& c : changes) {
        SCOPED_TRACE(c.name);
        TreeFixture fixture(kSmallPages);
        for (int32_t key = 0; key < 3000; ++key) fixture.Insert(fixture.codec.Make(key, 1));
        fixture.store.Commit();
        const size_t leaves = LeavesInOrder(fixture).size();
        ASSERT_GE(leaves, 20u);
        ASSERT_FALSE(fixture.tree.ReadLeafRanks(leaves / 3));
        c.change(fixture, 0);
        if (::testing::Test::HasFatalFailure()) return;
        fixture.tree.ReadLeafRanks(leaves / 3);
        c.change(fixture, 1);
        if (::testing::Test::HasFatalFailure()) return;
        fixture.tree.ReadLeafRanks(2);
        ExpectRanksMatchAWalk(fixture.tree);
        if (::testing::Test::HasFatalFailure()) return;
        // Read to the end in slices, then changed and jumped in at once: the same again.
        while (!fixture.tree.ReadLeafRanks(3)) {
        }
        c.change(fixture, 2);
        if (::testing::Test::HasFatalFailure()) return;
        ExpectRanksMatchAWalk(fixture.tree);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace quorvane::test
