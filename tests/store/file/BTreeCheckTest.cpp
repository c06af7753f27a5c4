// Check() on damaged trees: each kind of damage is reported, a sound tree reports nothing.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "store/common/Format.h"
#include "tests/store/file/BTreeTestSupport.h"

namespace quorvane::test {
namespace {

constexpr TreeShape kShape{512, 4, 2};
// A leaf entry is 6 bytes and a node entry 8, with the key in the first four bytes and, in nodes,
// the child page number in the next four, as the +4 writes below show.
constexpr uint32_t kLeafWidth = 6, kNodeWidth = 8;

// A tree of three levels and the pages the damage is done to.
struct Damage {
    // 3000 keys in an order shuffled with the fixed seed 5, so every run builds the same
    // three-level tree; node is the root's second child, and leaf and leftLeaf are that node's
    // second and first children, so leftLeaf comes right before leaf in the chain.
    explicit Damage(TreeFixture& f) : fixture(f) {
        std::vector<int32_t> keys(3000);
        for (int32_t i = 0; i < 3000; ++i) keys[i] = i;
        std::shuffle(keys.begin(), keys.end(), std::mt19937(5));
        for (int32_t key : keys) fixture.Insert(fixture.codec.Make(key, 1));
        root = Page(fixture.root);
        node = Page(root.Child(1, 4));
        leaf = Page(node.Child(1, 4));
        leftLeaf = Page(node.Child(0, 4));
    }
    BTreePage Page(uint32_t pageNo) { return BTreePage(*fixture.store.ReadPage(pageNo)); }
    // The page number as an int, so it fits Format's %d.
    int N(const BTreePage& page) { return static_cast<int>(page.Number()); }

    TreeFixture& fixture;
    // Fixture is declared first, so it is bound before root reads through it; node, leaf and
    // leftLeaf start as copies of root only so they exist before the constructor body reassigns
    // them.
    BTreePage root{*fixture.store.ReadPage(fixture.root)}, node = root, leaf = root, leftLeaf = root;
};

struct Case {
    const char* name;
    std::function<void(Damage&)> damage;
    // The expected line; a %d in it takes the number of the page the case names.
    std::function<std::string(Damage&)> expected;
};

// The message text shared by every ordering fault, naming the page and the first entry out of
// place.
std::string Order(int page, int entry) {
    return Format("Index integrity violated. PageNo=%d EntryNo=%d", page, entry);
}

TEST(BTreeCheck, SoundTreeHasNoFaults) {
    TreeFixture fixture(kShape);
    Damage tree(fixture);
    // Depth 3 is required so the root, node and leaf that Damage picks sit on the levels the cases
    // assume.
    ASSERT_EQ(fixture.Depth(), 3);
    EXPECT_TRUE(fixture.Faults().empty());
}

TEST(BTreeCheck, EachKindOfDamageIsReported) {
    const Case cases[] = {
        {"two entries of a leaf swapped",
         [](Damage& d) {
             // Entries 3 and 4 of the leaf change places, so entry 4 is the first one found below
             // its predecessor.
             uint8_t* a = d.leaf.Entry(3, kLeafWidth);
             std::swap_ranges(a, a + kLeafWidth, a + kLeafWidth);
         },
         [](Damage& d) { return Order(d.N(d.leaf), 4); }},
        {"first key of a leaf below the last key of the leaf before it",
         [](Damage& d) { StoreLE<int32_t>(d.leaf.Entry(0, kLeafWidth), LoadLE<int32_t>(d.leftLeaf.Entry(0, 6))); },
         [](Damage& d) { return Order(d.N(d.leaf), 0); }},
        {"separator above the keys of its child",
         [](Damage& d) { StoreLE<int32_t>(d.node.Entry(1, kNodeWidth), LoadLE<int32_t>(d.leaf.Entry(1, 6))); },
         [](Damage& d) { return Order(d.N(d.leaf), 0); }},
        {"separators out of order", [](Damage& d) { StoreLE<int32_t>(d.node.Entry(2, kNodeWidth), -1); },
         [](Damage& d) { return Order(d.N(d.node), 2); }},
        {"next link broken", [](Damage& d) { d.leftLeaf.SetNext(-1); },
         [](Damage& d) {
             // leftLeaf's Next is -1 where leaf's number is expected; its Prior is untouched, so
             // the found and expected priors are the same value.
             return Format("Index page link broken. PageNo=%d Prior=%d Next=-1 Expected Prior=%d Next=%d",
                           d.N(d.leftLeaf), d.leftLeaf.Prev(), d.leftLeaf.Prev(), d.N(d.leaf));
         }},
        {"prior link broken", [](Damage& d) { d.leaf.SetPrev(d.N(d.leaf)); },
         [](Damage& d) {
             // leaf's Prior now names leaf itself, while leftLeaf is the page before it in the
             // chain.
             return Format("Index page link broken. PageNo=%d Prior=%d Next=%d Expected Prior=%d Next=%d", d.N(d.leaf),
                           d.N(d.leaf), d.leaf.Next(), d.N(d.leftLeaf), d.leaf.Next());
         }},
        {"root flag missing on the root", [](Damage& d) { d.root.SetRoot(false); },
         [](Damage& d) {
             return Format("Index page header fault. PageNo=%d Field=root flag Found=0 Expected=1", d.N(d.root));
         }},
        {"root flag on a leaf", [](Damage& d) { d.leaf.SetRoot(true); },
         [](Damage& d) {
             return Format("Index page header fault. PageNo=%d Field=root flag Found=1 Expected=0", d.N(d.leaf));
         }},
        {"first-root flag on a node", [](Damage& d) { d.node.SetFirstRoot(true); },
         [](Damage& d) {
             return Format("Index page header fault. PageNo=%d Field=first-root flag Found=1 Expected=0", d.N(d.node));
         }},
        {"reference flag set", [](Damage& d) { d.leaf.GetPage().Data()[BTreePage::kReferenceFlag] = 1; },
         [](Damage& d) {
             // The reference flag byte is written directly into the page data at kReferenceFlag.
             return Format("Index page header fault. PageNo=%d Field=reference flag Found=1 Expected=0", d.N(d.leaf));
         }},
        {"other key length", [](Damage& d) { StoreLE<uint16_t>(d.node.GetPage().Data() + BTreePage::kKeyLength, 5); },
         [](Damage& d) {
             // The key length is a little-endian 16-bit field in the page header; 5 is written
             // where the tree's keys are 4 bytes.
             return Format("Index page header fault. PageNo=%d Field=key length Found=5 Expected=4", d.N(d.node));
         }},
        {"more entries than fit", [](Damage& d) { d.leaf.SetCount(76); },
         [](Damage& d) { return Format("Index page overfull. PageNo=%d Count=76 Capacity=75", d.N(d.leaf)); }},
        {"empty leaf", [](Damage& d) { d.leaf.SetCount(0); },
         [](Damage& d) { return Format("Index page is empty. PageNo=%d", d.N(d.leaf)); }},
        {"child of another page kind",
         [](Damage& d) {
             // A page of another type is allocated and its number written into the child field of
             // the node's entry 1, so descending from the node meets a table-record page.
             PageRef other = d.fixture.store.AllocatePage(PageType::kTableRecord);
             StoreLE<uint32_t>(d.node.Entry(1, kNodeWidth) + 4, other->number);
         },
         [](Damage&) { return std::string("Invalid PageType found: 10 but wanted: 12"); }},
        {"child named twice", [](Damage& d) { StoreLE<uint32_t>(d.node.Entry(2, kNodeWidth) + 4, d.N(d.leaf)); },
         [](Damage& d) { return Format("Index page referenced twice. PageNo=%d", d.N(d.leaf)); }},
        {"leaf one level up", [](Damage& d) { StoreLE<uint32_t>(d.root.Entry(1, kNodeWidth) + 4, d.N(d.leaf)); },
         [](Damage& d) { return Format("Index leaf at wrong depth. PageNo=%d Depth=1 LeafDepth=2", d.N(d.leaf)); }},
        {"child past the end of the store",
         [](Damage& d) { StoreLE<uint32_t>(d.node.Entry(1, kNodeWidth) + 4, 999999); },
         [](Damage& d) {
             // 999999 lies past the store's last page, and the message gives the store's page
             // count, read after the damage.
             return Format("Page: 999999 cannot be addressed. TotalPageCount=%d",
                           static_cast<int>(d.fixture.store.PageCount()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture and tree for each case, so damage from one case never mixes with
        // another.
        TreeFixture fixture(kShape);
        Damage damage(fixture);
        ASSERT_EQ(fixture.Depth(), 3);
        c.damage(damage);
        // The expected line only has to be among the reported faults; other lines may come with
        // it.
        std::vector<std::string> faults = fixture.Faults();
        // Built after the damage, since some expected lines read the damaged pages themselves,
        // such as leaf.Next() or the page count.
        std::string expected = c.expected(damage);
        EXPECT_NE(std::find(faults.begin(), faults.end(), expected), faults.end())
            << "expected: " << expected << "\nfound:\n"
            << ::testing::PrintToString(faults);
    }
}

}  // namespace
}  // namespace quorvane::test
