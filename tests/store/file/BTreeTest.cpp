// The B-tree's page format, split rules, erasure down to one empty root, Clear and Drop.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <stdexcept>

#include "store/common/Errors.h"
#include "tests/store/file/BTreeTestSupport.h"

namespace quorvane::test {
namespace {

// 512-byte pages: 454 bytes for entries, so 75 leaf entries of 4 + 2 bytes and 56 node entries.
constexpr TreeShape kSmallPages{512, 4, 2};

// Wraps whatever page object the store returns for pageNo right now, so each call sees the current
// copy of the page.
BTreePage PageView(TreeFixture& fixture, uint32_t pageNo) {
    return BTreePage(*fixture.store.ReadPage(pageNo));
}

// Returns a leaf's keys in stored order. Entries are read 6 bytes wide (4-byte key, 2-byte value),
// so this fits only the kSmallPages shape.
std::vector<int32_t> LeafKeys(TreeFixture& fixture, uint32_t pageNo) {
    BTreePage page = PageView(fixture, pageNo);
    std::vector<int32_t> keys;
    for (uint32_t i = 0; i < page.Count(); ++i) keys.push_back(LoadLE<int32_t>(page.Entry(i, 6)));
    return keys;
}

// Inclusive at both ends: Range(0, 37) gives the 38 keys 0 through 37.
std::vector<int32_t> Range(int32_t first, int32_t last) {
    std::vector<int32_t> keys(last - first + 1);
    std::iota(keys.begin(), keys.end(), first);
    return keys;
}

// A fresh tree for table 42. Its root must be an index page tagged with that table, and the first
// 18 bytes of its data must match the table exactly. It must have no entries and no faults.
TEST(BTreeFormat, NewTreeIsOneEmptyRootLeaf) {
    TreeFixture fixture(TreeShape{4096, 37, 6}, 42);
    PageRef page = fixture.store.ReadPage(fixture.root);
    EXPECT_EQ(page->Type(), PageType::kTableIndex);
    EXPECT_EQ(page->TableNumber(), 42);
    const uint8_t expected[18] = {1, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 37, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(page->Data(), expected, sizeof expected));
    EXPECT_EQ(fixture.tree.Count(), 0u);
    EXPECT_TRUE(fixture.Faults().empty());
}

// Keys go in as 30, -5, 12 but must sit sorted right after the 18-byte header, at 6 bytes each.
// Each entry is a little-endian key followed by its value, key + 1000.
TEST(BTreeFormat, LeafEntriesFollowTheHeaderInOrderAtFixedWidth) {
    TreeFixture fixture(kSmallPages);
    for (int32_t key : {30, -5, 12}) fixture.Insert(fixture.codec.Make(key, key + 1000));
    BTreePage root = PageView(fixture, fixture.root);
    ASSERT_EQ(root.Count(), 3);
    const uint8_t* entries = fixture.store.ReadPage(fixture.root)->Data() + 18;
    const int32_t keys[] = {-5, 12, 30};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(LoadLE<int32_t>(entries + 6 * i), keys[i]);
        EXPECT_EQ(LoadLE<uint16_t>(entries + 6 * i + 4), keys[i] + 1000);
    }
}

// 75 ascending entries fill the root leaf exactly. The 76th splits it, but the root keeps its page
// number and becomes a node over two new leaves of 38 entries each. The leaves carry the fixture's
// table 7 and have neither root flag.
TEST(BTreeSplit, FullRootHandsItsHalvesToTwoNewPagesAndKeepsItsNumber) {
    TreeFixture fixture(kSmallPages);
    ASSERT_EQ(fixture.tree.LeafCapacity(), 75u);
    for (int32_t key = 0; key < 75; ++key) fixture.Insert(fixture.codec.Make(key, 0));
    EXPECT_TRUE(PageView(fixture, fixture.root).IsLeaf());
    fixture.Insert(fixture.codec.Make(75, 0));  // 76 entries no longer fit

    BTreePage root = PageView(fixture, fixture.root);
    EXPECT_TRUE(root.IsRoot());
    EXPECT_TRUE(root.IsFirstRoot());
    EXPECT_FALSE(root.IsLeaf());
    ASSERT_EQ(root.Count(), 2);
    uint32_t lower = root.Child(0, 4), upper = root.Child(1, 4);
    EXPECT_EQ(LeafKeys(fixture, lower), Range(0, 37));
    EXPECT_EQ(LeafKeys(fixture, upper), Range(38, 75));
    // Node entry 1 holds the first key of the upper child, 38. The key in entry 0 is not checked.
    EXPECT_EQ(LoadLE<int32_t>(root.Entry(1, 8)), 38);
    EXPECT_EQ(PageView(fixture, lower).Next(), static_cast<int32_t>(upper));
    EXPECT_EQ(PageView(fixture, upper).Prev(), static_cast<int32_t>(lower));
    for (uint32_t page : {lower, upper}) {
        EXPECT_FALSE(PageView(fixture, page).IsRoot());
        EXPECT_FALSE(PageView(fixture, page).IsFirstRoot());
        EXPECT_EQ(fixture.store.ReadPage(page)->TableNumber(), 7);
    }
    EXPECT_TRUE(fixture.Faults().empty());
}

// Keys 0, 10, ..., 750 give the split from the test above: the lower leaf holds 0..370 and the
// upper leaf 380..750.
TEST(BTreeSplit, FullPageKeepsItsLowerHalfAndANewNeighbourTakesTheRest) {
    TreeFixture fixture(kSmallPages);
    for (int32_t key = 0; key <= 75; ++key) fixture.Insert(fixture.codec.Make(key * 10, 0));
    uint32_t lower = PageView(fixture, fixture.root).Child(0, 4);
    uint32_t upper = PageView(fixture, fixture.root).Child(1, 4);
    // Fill the lower leaf (38 entries, keys 0..370) up to 76 entries: 5, 15, ... 375.
    for (int32_t key = 1; key <= 38; ++key) fixture.Insert(fixture.codec.Make(key * 10 - 5, 0));

    // The lower leaf now has 0, 5, ..., 375, which is 76 entries. It keeps the first 38 (0..185),
    // and the new page takes 190..375, so the separator all[38] is 190. The upper leaf moves to
    // child slot 2 unchanged.
    BTreePage root = PageView(fixture, fixture.root);
    ASSERT_EQ(root.Count(), 3);
    EXPECT_EQ(root.Child(0, 4), lower);
    EXPECT_EQ(root.Child(2, 4), upper);
    uint32_t fresh = root.Child(1, 4);
    std::vector<int32_t> all;
    for (int32_t key = 0; key <= 375; key += 5) all.push_back(key);
    EXPECT_EQ(LeafKeys(fixture, lower), std::vector<int32_t>(all.begin(), all.begin() + 38));
    EXPECT_EQ(LeafKeys(fixture, fresh), std::vector<int32_t>(all.begin() + 38, all.end()));
    EXPECT_EQ(LoadLE<int32_t>(root.Entry(1, 8)), all[38]);
    // The new page sits between the old page and its former neighbour, linked both ways.
    EXPECT_EQ(PageView(fixture, lower).Next(), static_cast<int32_t>(fresh));
    EXPECT_EQ(PageView(fixture, fresh).Prev(), static_cast<int32_t>(lower));
    EXPECT_EQ(PageView(fixture, fresh).Next(), static_cast<int32_t>(upper));
    EXPECT_EQ(PageView(fixture, upper).Prev(), static_cast<int32_t>(fresh));
    EXPECT_TRUE(fixture.Faults().empty());
}

TEST(BTreeSplit, NodesSplitByTheSameRules) {
    TreeFixture fixture(kSmallPages);
    ASSERT_EQ(fixture.tree.NodeCapacity(), 56u);
    // Lists the entry count of each child of the root, meaning the nodes one level down once the
    // tree has three levels.
    auto childCounts = [&] {
        BTreePage root = PageView(fixture, fixture.root);
        std::vector<int> counts;
        for (uint32_t i = 0; i < root.Count(); ++i) counts.push_back(PageView(fixture, root.Child(i, 4)).Count());
        return counts;
    };
    // Keys only ascend, so every split happens at the rightmost page of each level.
    int32_t key = 0;
    while (fixture.Depth() < 3) fixture.Insert(fixture.codec.Make(key++, 0));
    // The root node overflowed with 57 children: 28 went to one new node, 29 to the other.
    EXPECT_EQ(childCounts(), (std::vector<int>{28, 29}));
    while (PageView(fixture, fixture.root).Count() < 3) fixture.Insert(fixture.codec.Make(key++, 0));
    // The second node overflowed: it kept 28 children, a new node after it took 29.
    EXPECT_EQ(childCounts(), (std::vector<int>{28, 28, 29}));
    EXPECT_TRUE(fixture.Faults().empty());
}

TEST(BTreeFind, FindsTheFirstEntryOfAKeyWhoseEntriesSpanManyPages) {
    TreeFixture fixture(kSmallPages);
    // 1000 entries of key 5 between neighbours 4 and 6, inserted in a scrambled order.
    std::vector<uint64_t> values(1000);
    // Values 100..1099 in a fixed shuffled order, so the run of key 5 is built out of order across
    // many leaves.
    std::iota(values.begin(), values.end(), 100);
    std::shuffle(values.begin(), values.end(), std::mt19937(3));
    // Keys 4 and 6 bracket the run, so a search that overshoots or undershoots it lands on a wrong
    // key.
    fixture.Insert(fixture.codec.Make(4, 1));
    fixture.Insert(fixture.codec.Make(6, 0));
    for (uint64_t value : values) fixture.Insert(fixture.codec.Make(5, value));
    ASSERT_GE(fixture.Depth(), 2);

    // Find with the key alone returns the first entry in (key, value) order. That is the lowest
    // value, 100, not the first value inserted.
    uint8_t value[2];
    ASSERT_TRUE(fixture.tree.Find(fixture.codec.Key(5).data(), value));
    EXPECT_EQ(LoadLE<uint16_t>(value), 100);
    ASSERT_TRUE(fixture.tree.Find(fixture.codec.Key(6).data(), value));
    EXPECT_EQ(LoadLE<uint16_t>(value), 0);
    // Keys 3 and 7 fall just outside the stored keys on either side.
    EXPECT_FALSE(fixture.tree.Find(fixture.codec.Key(3).data(), value));
    EXPECT_FALSE(fixture.tree.Find(fixture.codec.Key(7).data(), value));
    // Every single entry of the run can be erased by its value.
    for (uint64_t v : values) ASSERT_TRUE(fixture.Erase(fixture.codec.Make(5, v))) << v;
    EXPECT_FALSE(fixture.tree.Find(fixture.codec.Key(5).data(), value));
    EXPECT_EQ(fixture.tree.Count(), 2u);
    EXPECT_TRUE(fixture.Faults().empty());
}

TEST(BTreeErase, EntryThatIsNotThereIsReportedAndChangesNothing) {
    TreeFixture fixture(kSmallPages);
    for (int32_t key = 0; key < 200; ++key) fixture.Insert(fixture.codec.Make(key, key));
    uint64_t version = fixture.tree.Version();
    const Entry missing[] = {
        fixture.codec.Make(50, 51),    // key present, other value
        fixture.codec.Make(-1, 0),     // before everything
        fixture.codec.Make(200, 200),  // after everything
    };
    for (const Entry& entry : missing) EXPECT_FALSE(fixture.Erase(entry));
    // An unchanged version shows that none of the three failed erasures modified the tree.
    EXPECT_EQ(fixture.tree.Version(), version);
    EXPECT_EQ(fixture.tree.Count(), 200u);
}

enum class Order { kAscending, kDescending, kShuffled, kFromTheMiddle };

class BTreeEraseAll : public ::testing::TestWithParam<std::tuple<TreeShape, Order>> {};

TEST_P(BTreeEraseAll, LeavesOneEmptyRootAndReleasesEveryOtherPage) {
    auto [shape, order] = GetParam();
    TreeFixture fixture(shape);
    std::vector<Entry> entries;
    // 3000 entries over 97 distinct keys, about 31 per key, each told apart by its unique value i.
    for (int32_t i = 0; i < 3000; ++i) entries.push_back(fixture.codec.Make(i % 97, i));
    std::shuffle(entries.begin(), entries.end(), std::mt19937(11));
    for (const Entry& entry : entries) fixture.Insert(entry);
    ASSERT_GE(fixture.Depth(), 3);

    auto less = [&](const Entry& a, const Entry& b) { return fixture.codec.Compare(a, b) < 0; };
    switch (order) {
        case Order::kAscending:
            std::sort(entries.begin(), entries.end(), less);
            break;
        case Order::kDescending:
            // Sorting through reverse iterators with the ascending comparator leaves the vector in
            // descending order.
            std::sort(entries.rbegin(), entries.rend(), less);
            break;
        case Order::kShuffled:
            std::shuffle(entries.begin(), entries.end(), std::mt19937(12));
            break;
        case Order::kFromTheMiddle:
            std::sort(entries.begin(), entries.end(), less);
            // Sorted, then rotated so that erasure starts at the middle entry, runs to the end,
            // then wraps to the first.
            std::rotate(entries.begin(), entries.begin() + entries.size() / 2, entries.end());
            break;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        ASSERT_TRUE(fixture.Erase(entries[i])) << i;
        // Checking the whole tree every 500 erasures catches a broken merge or borrow close to
        // where it happened.
        if (i % 500 == 0) {
            ASSERT_TRUE(fixture.Faults().empty()) << "after " << i << " erasures";
        }
    }
    // With everything erased, the root must be the only live page: an empty root leaf with no
    // neighbours.
    EXPECT_EQ(fixture.store.LivePages(), std::vector<uint32_t>{fixture.root});
    BTreePage root = PageView(fixture, fixture.root);
    EXPECT_TRUE(root.IsLeaf());
    EXPECT_TRUE(root.IsRoot());
    EXPECT_EQ(root.Count(), 0);
    EXPECT_EQ(root.Prev(), -1);
    EXPECT_EQ(root.Next(), -1);
    EXPECT_TRUE(fixture.Faults().empty());
    BTree::Cursor cursor(fixture.tree);
    EXPECT_FALSE(cursor.First());
}

// Two entry shapes by four erase orders gives eight cases.
INSTANTIATE_TEST_SUITE_P(Shapes, BTreeEraseAll,
                         ::testing::Combine(::testing::Values(TreeShape{512, 4, 2}, TreeShape{512, 60, 6}),
                                            ::testing::Values(Order::kAscending, Order::kDescending, Order::kShuffled,
                                                              Order::kFromTheMiddle)));

TEST(BTreeClear, ReleasesAllButTheRootWhichStaysUsable) {
    TreeFixture fixture(kSmallPages);
    for (int32_t key = 0; key < 2000; ++key) fixture.Insert(fixture.codec.Make(key, 0));
    ASSERT_GT(fixture.store.LivePageCount(), 20u);
    // This cursor stands on an entry while Clear runs. Afterwards, Next must report the end rather
    // than step into released pages.
    BTree::Cursor cursor(fixture.tree);
    ASSERT_TRUE(cursor.First());

    fixture.tree.Clear();
    EXPECT_EQ(fixture.store.LivePages(), std::vector<uint32_t>{fixture.root});
    EXPECT_EQ(fixture.tree.Count(), 0u);
    EXPECT_TRUE(fixture.Faults().empty());
    EXPECT_FALSE(cursor.Next());
    // The root keeps its page number and table number, so the cleared tree can be filled again in
    // place.
    EXPECT_EQ(fixture.store.ReadPage(fixture.root)->TableNumber(), 7);

    for (int32_t key = 0; key < 200; ++key) fixture.Insert(fixture.codec.Make(key, 1));
    EXPECT_EQ(fixture.tree.Count(), 200u);
    EXPECT_TRUE(fixture.Faults().empty());
}

TEST(BTreeDrop, ReleasesEveryPageOfTheTreeOnly) {
    MemoryPageStore store(512);
    EntryCodec codec(kSmallPages);
    // Two trees share one store and receive the same 1000 inserts, so each ends up with the same
    // number of pages.
    uint32_t keepRoot = BTree::Create(store, 4, 1);
    BTree keep(store, keepRoot, 4, 2, codec.Comparator());
    uint32_t dropRoot = BTree::Create(store, 4, 1);
    BTree drop(store, dropRoot, 4, 2, codec.Comparator());
    for (int32_t key = 0; key < 1000; ++key) {
        Entry entry = codec.Make(key, 0);
        keep.Insert(entry.key.data(), entry.value.data());
        drop.Insert(entry.key.data(), entry.value.data());
    }
    size_t before = store.LivePageCount();
    drop.Drop();
    // Dropping one tree therefore halves the live count. The dropped tree's root goes too, and the
    // other tree must still check clean with all its entries.
    EXPECT_EQ(store.LivePageCount(), before / 2);
    EXPECT_FALSE(store.IsLive(dropRoot));
    std::vector<std::string> faults;
    keep.Check(faults);
    EXPECT_TRUE(faults.empty());
    EXPECT_EQ(keep.Count(), 1000u);
}

TEST(BTreeErrors, PageOfAnotherKindIsRefused) {
    MemoryPageStore store(4096);
    EntryCodec codec(TreeShape{4096, 4, 2});
    PageRef other = store.AllocatePage(PageType::kTableRecord);
    // The tree is opened on a record page, not an index page. Insert must throw kInvalidPageType,
    // with a message naming the page type found and the type wanted.
    BTree tree(store, other->number, 4, 2, codec.Comparator());
    Entry entry = codec.Make(1, 1);
    try {
        tree.Insert(entry.key.data(), entry.value.data());
        FAIL() << "no exception";
    } catch (const EABSException& error) {
        EXPECT_EQ(error.NativeCode(), native::kInvalidPageType);
        EXPECT_EQ(error.Text(), "Invalid PageType found: 10 but wanted: 12");
    }
}

TEST(BTreeErrors, KeyTooLargeForThePageIsRefused) {
    MemoryPageStore store(1024);
    EntryCodec codec(TreeShape{1024, 4, 2});
    // Key length 330 with 6-byte values is refused on a 1024-byte page, while 300 is accepted.
    // Page 0 was never allocated, so construction does not read the root page.
    EXPECT_THROW(BTree(store, 0, 330, 6, codec.Comparator()), std::invalid_argument);
    EXPECT_NO_THROW(BTree(store, 0, 300, 6, codec.Comparator()));
}

// The record-page and blob-page indexes look entries up by page number alone and rewrite the value.
TEST(BTreeKeyOnlyOrder, ComparatorIgnoringValuesFindsAndErasesByKey) {
    MemoryPageStore store(512);
    // Compares only the 4-byte little-endian keys and ignores both values, so any value finds and
    // erases an entry with the same key.
    auto byPageNumber = [](const uint8_t* a, const uint8_t*, const uint8_t* b, const uint8_t*) {
        int32_t x = LoadLE<int32_t>(a), y = LoadLE<int32_t>(b);
        return x < y ? -1 : x > y ? 1 : 0;
    };
    BTree tree(store, BTree::Create(store, 4, 3), 4, 2, byPageNumber);
    auto key = [](int32_t page) {
        std::vector<uint8_t> bytes(4);
        StoreLE<int32_t>(bytes.data(), page);
        return bytes;
    };
    auto value = [](uint16_t count) {
        std::vector<uint8_t> bytes(2);
        StoreLE<uint16_t>(bytes.data(), count);
        return bytes;
    };
    // Even page numbers from -300 to 298 give 300 entries, each with value 1.
    for (int32_t page = -300; page < 300; page += 2) tree.Insert(key(page).data(), value(1).data());
    // Every third entry (-300, -294, ...) is erased with a value that was never stored, which
    // works because values are ignored. It is then reinserted with value page + 300, so -300 ends
    // up with 0.
    for (int32_t page = -300; page < 300; page += 6) {
        ASSERT_TRUE(tree.Erase(key(page).data(), value(999).data()));
        tree.Insert(key(page).data(), value(static_cast<uint16_t>(page + 300)).data());
    }
    uint8_t found[2];
    ASSERT_TRUE(tree.Find(key(-300).data(), found));
    EXPECT_EQ(LoadLE<uint16_t>(found), 0);
    ASSERT_TRUE(tree.Find(key(-298).data(), found));
    EXPECT_EQ(LoadLE<uint16_t>(found), 1);
    // Odd page numbers were never inserted.
    EXPECT_FALSE(tree.Find(key(-299).data(), found));
    // Each erase was paired with a reinsert, so the count stays at 300.
    EXPECT_EQ(tree.Count(), 300u);
    std::vector<std::string> faults;
    tree.Check(faults);
    EXPECT_TRUE(faults.empty());
}

}  // namespace
}  // namespace quorvane::test
