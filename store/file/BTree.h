// B-trees over index pages (type 12). Entries have a fixed-width key and a fixed-width leaf value;
// node entries carry the key and a 4-byte child page number. Entries are kept in the order of the
// comparator over (key, value), so equal keys are told apart by their value and every entry can
// be found and erased directly. The root page keeps its number for the life of the tree.
//
// Page layout of the data area: the 18-byte header (root flag, leaf flag, previous and next page on
// the level, first-root flag, reference flag 0, key length, entry count, extra length 0) and the
// entries at a fixed width.
//
// A node entry holds a separator key only (no value), so the order inside a run of equal keys
// that spans several children is read from the first leaf entry of each child. Separator i > 0 is
// at most every key under child i and at least every key under child i - 1; the separator of
// child 0 is never consulted.
//
// A page that overflows on insertion is split at count div 2 (a non-root page keeps the lower
// half and a new right neighbour takes the rest; the root hands both halves to two new pages and
// becomes a node over them). A non-root page that falls below half its space after an erase is
// merged with a neighbour under the same parent when both fit in one page, otherwise the two share
// their entries evenly. Empty pages are released; a root node left with one child takes over that
// child's content.
//
// The tree changes pages in place and relies on the PageStore handing out one object per page for
// as long as somebody holds it. The tree borrows the PageStore, which must outlive it. Not
// thread-safe: the owner serialises access. Every method may throw what the PageStore throws, and
// EABSException (kInvalidPageType) for a page of another kind or (kIndexIntegrity) for a structure
// it cannot walk.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/file/PageStore.h"

namespace quorvane {

class BTreePage;
class BTreeChecker;
class LeafRanks;

// Orders entries: <0, 0, >0 over (keyA, valueA) and (keyB, valueB). A null value pointer stands for
// "the smallest value of that key" (used by Seek with a key alone); with both values null the
// keys alone are compared (the tree does this with node separators, which carry no value).
using BTreeComparator =
    std::function<int(const uint8_t* keyA, const uint8_t* valueA, const uint8_t* keyB, const uint8_t* valueB)>;

class BTree {
public:
    // A new empty tree: one leaf that is also the root. Returns the root page number.
    static uint32_t Create(PageStore& pages, uint16_t keyLength, int32_t ownerTable);

    // Throws std::invalid_argument when a leaf or node page could not hold three entries: the
    // owner refuses such keys before it creates the tree.
    BTree(PageStore& pages, uint32_t rootPage, uint16_t keyLength, uint16_t valueLength, BTreeComparator compare);

    uint32_t RootPage() const { return m_root; }
    uint16_t KeyLength() const { return m_keyLength; }
    uint16_t ValueLength() const { return m_valueLength; }

    // Adds the entry; the value must not be null.
    void Insert(const uint8_t* key, const uint8_t* value);
    // Removes the entry equal to (key, value) under the comparator; false when there is none.
    bool Erase(const uint8_t* key, const uint8_t* value);
    // Finds the first entry whose key compares equal to key (value ignored); copies its value.
    bool Find(const uint8_t* key, uint8_t* valueOut);
    // Releases every page of the tree except the root, and empties the root.
    void Clear();
    // Releases every page of the tree, the root included. The object must not be used afterwards.
    void Drop();
    uint64_t Count();
    // Bumped by every change; cursors use it to know when to re-seek. Copies of a BTree share it.
    uint64_t Version() const { return *m_version; }
    // Makes every cursor re-seek at its next move. For the owner, after the page store dropped or
    // reloaded pages behind the tree's back (a rollback, another process's commit): cursors hold
    // the page objects they stand on.
    void MarkChanged() { ++*m_version; }

    // What a check walk hands on besides its faults: every page it reached (index pages or not), and
    // every entry of the leaves it could read, in the order of the walk (key order in a sound tree).
    struct CheckVisitor {
        std::function<void(uint32_t pageNo)> page;
        std::function<void(const uint8_t* key, const uint8_t* value)> leafEntry;
    };
    // Walks every page once, depth first; appends one line per fault (order, links, levels, counts).
    void Check(std::vector<std::string>& faults, const CheckVisitor& visitor = {});

    // Walks the leaf entries in order from the first >= (key, value) (key null: from the first
    // entry), a leaf at a time: `visit` gets that leaf's entries from there on, each KeyLength() +
    // ValueLength() bytes, and answers whether to go on. The entries live while `visit` runs; it must
    // not change the tree. Leaves out of order (a damaged chain) raise kIndexIntegrity.
    using LeafVisitor = std::function<bool(const uint8_t* entries, uint32_t count)>;
    void WalkLeaves(const uint8_t* key, const uint8_t* value, const LeafVisitor& visit);

    // Ranks: an entry's position among all entries of the tree in its order (0 for the first), found
    // through a directory of the leaves (each leaf's page and entry count, in order) that is read once,
    // a leaf at a time, kept up to date through inserts and erasures, and read again after other
    // changes. Cursor::Rank and Cursor::SeekRank use it.
    // Leaves out of order (a damaged chain) raise kIndexIntegrity.
    uint64_t RankedEntries();
    // Reads up to this many more leaves into the directory, so that the first rank asked for finds it
    // ready (the rest of an unfinished read is done then); true when it is complete. A change to the
    // tree between two calls starts the read again.
    bool ReadLeafRanks(size_t mostLeaves);

    // Number of entries that fit in a leaf / node page.
    uint32_t LeafCapacity() const { return m_leafCapacity; }
    uint32_t NodeCapacity() const { return m_nodeCapacity; }

    // A position in the tree. Moving past either end makes the cursor invalid (the move returns
    // false); Next and Prior on an invalid cursor return false. After the tree changed, the next
    // move first finds the saved entry again: Next then goes to the entry that follows it and Prior
    // to the one before it, whether or not the saved entry itself is still there. Key() and Value()
    // return a copy of the current entry, valid while the cursor stays on it.
    class Cursor {
    public:
        explicit Cursor(BTree& tree);
        bool First();
        bool Last();
        // Positions on the first entry >= (key, value); value may be null.
        bool Seek(const uint8_t* key, const uint8_t* value);
        bool Next();
        bool Prior();
        bool Valid() const { return m_valid; }
        const uint8_t* Key() const;
        const uint8_t* Value() const;
        // The rank of the current entry; nothing on an invalid cursor. After the tree changed, the
        // cursor first finds its entry again (nothing when it is gone).
        std::optional<uint64_t> Rank();
        // Positions on the entry of this rank; false (invalid) past the last entry.
        bool SeekRank(uint64_t rank);

    private:
        // After a change: the position of the first entry >= the saved one (null page when none);
        // `exact` tells whether that entry is the saved one.
        PageRef Reseek(uint16_t& entry, bool& exact);
        bool SetPosition(const PageRef& page, uint16_t entry);
        bool Invalidate();
        bool StepForward();
        bool StepBack();
        // Counts a link followed to pageNo. A walk in one direction meets each page of a level once,
        // so more links than the file has pages run in a circle: kIndexIntegrity.
        void CountLink(bool forward, uint32_t pageNo);
        BTree& m_tree;
        bool m_valid = false;
        PageRef m_page;
        uint16_t m_entry = 0;
        uint64_t m_version = 0;
        std::vector<uint8_t> m_key, m_value;  // copy of the current entry, to re-seek after changes
        uint32_t m_links = 0;                 // links followed in one direction since the last positioning
        bool m_forward = true;
    };

private:
    friend class Cursor;
    friend class BTreeChecker;
    struct PathStep {
        PageRef page;
        uint16_t child;
    };

    PageRef Load(uint32_t pageNo);
    uint32_t WidthOf(const BTreePage& page) const;
    uint32_t CapacityOf(const BTreePage& page) const;
    bool Underfull(const BTreePage& page) const;
    int CompareKeys(const uint8_t* a, const uint8_t* b) const { return m_compare(a, nullptr, b, nullptr); }
    [[noreturn]] void ThrowIntegrity(uint32_t pageNo, uint32_t entry) const;

    // Descent. `inclusive` routes to the last child whose first entry is <= (key, value) (where an
    // equal entry must be), otherwise to the last one whose first entry is < (key, value).
    uint16_t ChooseChild(const BTreePage& node, const uint8_t* key, const uint8_t* value, bool inclusive);
    PageRef Descend(const uint8_t* key, const uint8_t* value, bool inclusive);
    PageRef FirstLeafUnder(uint32_t pageNo);
    PageRef EdgeLeaf(bool last);
    uint16_t LowerBound(const BTreePage& leaf, const uint8_t* key, const uint8_t* value) const;
    // The first entry >= (key, value), or a null page when there is none.
    PageRef SeekEntry(const uint8_t* key, const uint8_t* value, uint16_t& entry);

    // Insertion and splits; `level` indexes m_path (0 = the root).
    void InsertAt(size_t level, const PageRef& page, uint32_t pos, const uint8_t* entry);
    void SplitRoot(const PageRef& root, const std::vector<uint8_t>& entries, uint32_t count);
    void SplitPage(size_t level, const PageRef& page, const std::vector<uint8_t>& entries, uint32_t count);
    PageRef NewPage(const Page& sibling, bool leaf);
    std::vector<uint8_t> SeparatorFor(const BTreePage& page) const;

    // Erasure and rebalancing.
    void Rebalance(size_t level, const PageRef& page);
    void Merge(BTreePage& parent, uint32_t rightIndex, BTreePage& left, BTreePage& right);
    void Redistribute(BTreePage& parent, uint32_t rightIndex, BTreePage& left, BTreePage& right);
    void CollapseRoot();
    void SetSeparator(BTreePage& parent, uint32_t index, const uint8_t* key);
    std::vector<uint32_t> AllPages();

    PageStore& m_pages;
    uint32_t m_root;
    uint16_t m_keyLength;
    uint16_t m_valueLength;
    uint32_t m_leafCapacity;
    uint32_t m_nodeCapacity;
    BTreeComparator m_compare;
    std::shared_ptr<uint64_t> m_version;
    struct LeafDirectory;
    // Read again when the version moved without the change being noted below; copies of a tree share it.
    const LeafRanks& Leaves();
    static std::shared_ptr<LeafDirectory> NewLeafDirectory();
    // Keep the directory up to date through the changes of inserts and erasures (an entry added to or
    // taken from a leaf, a leaf split in two, two leaves merged or evened out), so that a jump after a
    // post reads no leaf. Each runs after the change raised the version and gives the leaves' new counts;
    // any other change leaves the directory to be read again.
    LeafRanks* FollowedLeaves();
    void NoteLeafCount(uint32_t leafPage, uint32_t count);
    void NoteLeafSplit(uint32_t leftPage, uint32_t leftCount, uint32_t rightPage, uint32_t rightCount);
    void NoteLeafMerge(uint32_t leftPage, uint32_t leftCount, uint32_t rightPage);
    void ForgetLeaves();
    std::shared_ptr<LeafDirectory> m_leaves;
    std::vector<PathStep> m_path;        // nodes passed by the last descent, root first
    std::vector<uint8_t> m_entryBuffer;  // the leaf entry being inserted
};

}  // namespace quorvane
