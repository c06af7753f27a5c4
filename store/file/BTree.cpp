/*
 * Keeps a B+ tree of fixed-width entries in index pages: leaves hold a key and a value side by
 * side, nodes hold a key and a 4-byte child page number, and pages on the same level are linked by
 * previous and next numbers. Descend records in m_path the node and child index taken at each
 * level, and InsertAt, SplitPage, Rebalance and CollapseRoot later walk back up that path. The
 * root keeps its page number, growing and shrinking in place. Insert, Erase, Clear and Drop raise
 * the shared version counter before changing pages, and insertions and erasures report leaf entry
 * counts through the Note calls.
 */
#include "store/file/BTree.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <unordered_set>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/file/BTreePage.h"

namespace quorvane {

namespace {
// Width of a child page number in a node entry, stored little-endian after the key as SeparatorFor
// writes it.
constexpr uint32_t kChildSize = 4;
// Splits, merges and the even sharing of entries all need room for three entries in a page.
constexpr uint32_t kMinCapacity = 3;
// Deeper than any tree the store can hold; a descent that goes further has met a cycle.
constexpr size_t kMaxDepth = 64;
}  // namespace

// Allocates one index page, formats it as a leaf for the key length and returns its number, which
// becomes the rootPage a BTree is opened with.
uint32_t BTree::Create(PageStore& pages, uint16_t keyLength, int32_t ownerTable) {
    PageRef page = pages.AllocatePage(PageType::kTableIndex);
    page->SetTableNumber(ownerTable);
    BTreePage(*page).Format(keyLength, true, true);
    pages.MarkDirty(page);
    return page->number;
}

BTree::BTree(PageStore& pages, uint32_t rootPage, uint16_t keyLength, uint16_t valueLength, BTreeComparator compare)
    : m_pages(pages),
      m_root(rootPage),
      m_keyLength(keyLength),
      m_valueLength(valueLength),
      m_compare(std::move(compare)),
      m_version(std::make_shared<uint64_t>(0)),
      m_leaves(NewLeafDirectory()),
      m_entryBuffer(keyLength + valueLength) {
    // Capacities count whole entries in the room after the page header; for example 4000 bytes of
    // room with 8-byte keys and 8-byte values give 250 leaf entries and 333 node entries of 12
    // bytes.
    const uint32_t dataSize = pages.DataSize();
    const uint32_t room = dataSize > BTreePage::kHeaderSize ? dataSize - BTreePage::kHeaderSize : 0;
    m_leafCapacity = room / std::max<uint32_t>(1, keyLength + valueLength);
    m_nodeCapacity = room / (keyLength + kChildSize);
    if (m_leafCapacity < kMinCapacity || m_nodeCapacity < kMinCapacity)
        throw std::invalid_argument(Format("Index key of %d bytes is too large for pages of %d bytes",
                                           static_cast<int>(keyLength), static_cast<int>(pages.PageSize())));
}

// Each page the tree reads comes through here, so a wrong page type or an entry count reaching
// past the data area is rejected before any entry is used.
PageRef BTree::Load(uint32_t pageNo) {
    PageRef page = m_pages.ReadPage(pageNo);
    if (page->Type() != PageType::kTableIndex)
        throw EABSException(native::kInvalidPageType,
                            Format("Invalid PageType found: %d but wanted: %d", static_cast<int>(page->Type()),
                                   static_cast<int>(PageType::kTableIndex)));
    // A damaged entry count must never let a reader walk past the page.
    BTreePage view(*page);
    // Computed in 64 bits so that a huge count times the width cannot wrap round and pass.
    if (BTreePage::kHeaderSize + static_cast<uint64_t>(view.Count()) * WidthOf(view) > m_pages.DataSize())
        throw EABSException(native::kIndexIntegrity, Format("Index integrity violated. PageNo=%d EntryNo=%d",
                                                            static_cast<int>(pageNo), static_cast<int>(view.Count())));
    return page;
}

uint32_t BTree::WidthOf(const BTreePage& page) const {
    return page.IsLeaf() ? m_keyLength + m_valueLength : m_keyLength + kChildSize;
}

uint32_t BTree::CapacityOf(const BTreePage& page) const {
    return page.IsLeaf() ? m_leafCapacity : m_nodeCapacity;
}

// Less than half full by bytes: with 4000 bytes of room and 16-byte entries, 124 entries (doubled,
// 3968 bytes) is underfull and 125 (4000 bytes) is not.
bool BTree::Underfull(const BTreePage& page) const {
    return 2 * page.Count() * WidthOf(page) < m_pages.DataSize() - BTreePage::kHeaderSize;
}

// Always throws, so callers may treat the call as the end of their path.
void BTree::ThrowIntegrity(uint32_t pageNo, uint32_t entry) const {
    throw EABSException(native::kIndexIntegrity, Format("Index integrity violated. PageNo=%d EntryNo=%d",
                                                        static_cast<int>(pageNo), static_cast<int>(entry)));
}

// ---- Descent -------------------------------------------------------------------------------------

uint16_t BTree::ChooseChild(const BTreePage& node, const uint8_t* key, const uint8_t* value, bool inclusive) {
    const uint32_t width = m_keyLength + kChildSize;
    const uint32_t count = node.Count();
    // A node with no entries has no child to descend into.
    if (count == 0) ThrowIntegrity(node.Number(), 0);

    // Separators from 1 on: lo = the first >= key. Children before lo - 1 hold only smaller keys.
    uint32_t begin = 1, end = count;
    while (begin < end) {
        uint32_t mid = (begin + end) / 2;
        if (CompareKeys(node.Entry(mid, width), key) < 0)
            begin = mid + 1;
        else
            end = mid;
    }
    const uint32_t lo = begin;
    // Without a value, or when no separator equals the key, child lo - 1 is the last whose range
    // can hold the key; entry 0's key is never compared. Example: four entries with separators 10,
    // 20, 30 at 1 to 3 and key 25 give lo = 3 and child 2.
    if (value == nullptr || lo == count || CompareKeys(node.Entry(lo, width), key) != 0) return lo - 1;

    // A run of separators equal to key: the children's first entries tell where the value goes.
    end = count;
    // Finds hi, the first separator greater than the key, so each of children lo - 1 to hi - 1 may
    // hold entries with this key.
    while (begin < end) {
        uint32_t mid = (begin + end) / 2;
        if (CompareKeys(node.Entry(mid, width), key) <= 0)
            begin = mid + 1;
        else
            end = mid;
    }
    const uint32_t leafWidth = m_keyLength + m_valueLength;
    begin = lo;
    // Among children lo to hi - 1, finds the first whose first leaf entry is greater than (key,
    // value), or not less when not inclusive, and steps back one; each probe reads down to a leaf.
    // Insert and SeekEntry pass false and may stop on the leaf just before an equal entry; Erase
    // passes true to reach that entry's own leaf.
    while (begin < end) {
        uint32_t mid = (begin + end) / 2;
        PageRef leaf = FirstLeafUnder(node.Child(mid, m_keyLength));
        BTreePage first(*leaf);
        if (first.Count() == 0) ThrowIntegrity(first.Number(), 0);
        const uint8_t* entry = first.Entry(0, leafWidth);
        int order = m_compare(entry, entry + m_keyLength, key, value);
        if (inclusive ? order <= 0 : order < 0)
            begin = mid + 1;
        else
            end = mid;
    }
    return static_cast<uint16_t>(begin - 1);
}

// After the walk m_path.size() is the leaf's level, 0 when the root is itself a leaf.
PageRef BTree::Descend(const uint8_t* key, const uint8_t* value, bool inclusive) {
    m_path.clear();
    PageRef page = Load(m_root);
    for (;;) {
        BTreePage current(*page);
        if (current.IsLeaf()) return page;
        if (m_path.size() >= kMaxDepth) ThrowIntegrity(current.Number(), 0);
        uint16_t child = ChooseChild(current, key, value, inclusive);
        // Pushed before the child is loaded, so each m_path step names the child taken from that
        // step's page.
        m_path.push_back({page, child});
        page = Load(current.Child(child, m_keyLength));
    }
}

// Follows child 0 down to the leaf holding the subtree's smallest entry, which ChooseChild
// compares against.
PageRef BTree::FirstLeafUnder(uint32_t pageNo) {
    PageRef page = Load(pageNo);
    for (size_t depth = 0;; ++depth) {
        BTreePage current(*page);
        if (current.IsLeaf()) return page;
        if (current.Count() == 0 || depth >= kMaxDepth) ThrowIntegrity(current.Number(), 0);
        page = Load(current.Child(0, m_keyLength));
    }
}

// Follows the first or last child down to the leftmost or rightmost leaf; Count starts from the
// leftmost.
PageRef BTree::EdgeLeaf(bool last) {
    PageRef page = Load(m_root);
    for (size_t depth = 0;; ++depth) {
        BTreePage current(*page);
        if (current.IsLeaf()) return page;
        if (current.Count() == 0 || depth >= kMaxDepth) ThrowIntegrity(current.Number(), 0);
        page = Load(current.Child(last ? current.Count() - 1 : 0, m_keyLength));
    }
}

// Binary search for the first entry not less than (key, value), or Count() when every entry is
// smaller; entries 5, 7, 7, 9 and target 7 give 1.
uint16_t BTree::LowerBound(const BTreePage& leaf, const uint8_t* key, const uint8_t* value) const {
    const uint32_t width = m_keyLength + m_valueLength;
    uint32_t begin = 0, end = leaf.Count();
    while (begin < end) {
        uint32_t mid = (begin + end) / 2;
        const uint8_t* entry = leaf.Entry(mid, width);
        if (m_compare(entry, entry + m_keyLength, key, value) < 0)
            begin = mid + 1;
        else
            end = mid;
    }
    return static_cast<uint16_t>(begin);
}

// Gives the leaf and position of the first entry not less than the target, following next links
// past leaves that hold only smaller entries, or null when the level ends first. The entry found
// may be greater than the target, so callers compare it.
PageRef BTree::SeekEntry(const uint8_t* key, const uint8_t* value, uint16_t& entry) {
    PageRef page = Descend(key, value, false);
    BTreePage leaf(*page);
    uint16_t pos = LowerBound(leaf, key, value);
    // The descent stops at the leaf holding the entry or at the one just before it.
    for (size_t hops = 0; pos >= leaf.Count(); ++hops) {
        if (leaf.Next() == BTreePage::kNoPage) return nullptr;
        if (hops >= kMaxDepth) ThrowIntegrity(leaf.Number(), pos);
        page = Load(static_cast<uint32_t>(leaf.Next()));
        leaf = BTreePage(*page);
        pos = 0;
    }
    entry = pos;
    return page;
}

// ---- Insertion -----------------------------------------------------------------------------------

void BTree::Insert(const uint8_t* key, const uint8_t* value) {
    // The entry is assembled in m_entryBuffer, sized in the constructor to key plus value width.
    std::memcpy(m_entryBuffer.data(), key, m_keyLength);
    std::memcpy(m_entryBuffer.data() + m_keyLength, value, m_valueLength);
    PageRef leaf = Descend(key, value, false);
    uint16_t pos = LowerBound(BTreePage(*leaf), key, value);
    // Raised before the pages change, so that cursors re-seek even when the change fails halfway.
    ++*m_version;
    InsertAt(m_path.size(), leaf, pos, m_entryBuffer.data());
}

// Inserts one entry at pos in the page at path level `level`; a full page is split and the new
// page's separator inserted one level up, so an overflow can climb to the root, which SplitRoot
// grows by one level.
void BTree::InsertAt(size_t level, const PageRef& page, uint32_t pos, const uint8_t* entry) {
    BTreePage target(*page);
    const uint32_t width = WidthOf(target);
    const uint32_t count = target.Count();
    if (count < CapacityOf(target)) {
        target.OpenGap(pos, 1, width);
        std::memcpy(target.Entry(pos, width), entry, width);
        m_pages.MarkDirty(page);
        // Only leaf pages are reported to the leaf directory.
        if (target.IsLeaf()) NoteLeafCount(target.Number(), target.Count());
        return;
    }
    // The page overflows: lay out all count + 1 entries in order, then cut them in two.
    std::vector<uint8_t> entries((count + 1) * width);
    std::memcpy(entries.data(), target.Entry(0, width), pos * width);
    std::memcpy(entries.data() + pos * width, entry, width);
    std::memcpy(entries.data() + (pos + 1) * width, target.Entry(pos, width), (count - pos) * width);
    if (level == 0)
        SplitRoot(page, entries, count + 1);
    else
        SplitPage(level, page, entries, count + 1);
}

// New pages take the owning table number from the page they split from; callers mark them dirty.
PageRef BTree::NewPage(const Page& sibling, bool leaf) {
    PageRef page = m_pages.AllocatePage(PageType::kTableIndex);
    page->SetTableNumber(sibling.TableNumber());
    BTreePage(*page).Format(m_keyLength, false, leaf);
    return page;
}

// A node entry for page: its first key followed by its page number, so it must be called after the
// page's entries are assigned.
std::vector<uint8_t> BTree::SeparatorFor(const BTreePage& page) const {
    std::vector<uint8_t> separator(m_keyLength + kChildSize);
    std::memcpy(separator.data(), page.Entry(0, WidthOf(page)), m_keyLength);
    StoreLE<uint32_t>(separator.data() + m_keyLength, page.Number());
    return separator;
}

// Both halves go to new pages so that the root keeps the number its owner stores; its old contents
// become two separators over them.
void BTree::SplitRoot(const PageRef& root, const std::vector<uint8_t>& entries, uint32_t count) {
    BTreePage top(*root);
    const bool leaf = top.IsLeaf();
    const uint32_t width = WidthOf(top);
    const uint32_t lower = count / 2;
    PageRef first = NewPage(*root, leaf), second = NewPage(*root, leaf);
    BTreePage left(*first), right(*second);
    left.Assign(entries.data(), lower, width);
    right.Assign(entries.data() + lower * width, count - lower, width);
    left.SetNext(static_cast<int32_t>(right.Number()));
    right.SetPrev(static_cast<int32_t>(left.Number()));

    // The root keeps its number and becomes a node over the two halves.
    std::vector<uint8_t> children = SeparatorFor(left);
    std::vector<uint8_t> secondSeparator = SeparatorFor(right);
    children.insert(children.end(), secondSeparator.begin(), secondSeparator.end());
    top.SetLeaf(false);
    top.Assign(children.data(), 2, m_keyLength + kChildSize);
    // The root leaf stops being a leaf, so the cached leaf directory is dropped and read again.
    if (leaf) ForgetLeaves();
    m_pages.MarkDirty(first);
    m_pages.MarkDirty(second);
    m_pages.MarkDirty(root);
}

// The lower half stays on the page and the upper half moves to a fresh page linked right after it
// on the same level, whose separator goes into the parent just after this page's child index.
void BTree::SplitPage(size_t level, const PageRef& page, const std::vector<uint8_t>& entries, uint32_t count) {
    BTreePage left(*page);
    const uint32_t width = WidthOf(left);
    const uint32_t keep = count / 2;
    PageRef fresh = NewPage(*page, left.IsLeaf());
    BTreePage right(*fresh);
    left.Assign(entries.data(), keep, width);
    right.Assign(entries.data() + keep * width, count - keep, width);

    right.SetPrev(static_cast<int32_t>(left.Number()));
    right.SetNext(left.Next());
    // The old right neighbour now points back to the fresh page, keeping the level's chain linked
    // both ways.
    if (left.Next() != BTreePage::kNoPage) {
        PageRef after = Load(static_cast<uint32_t>(left.Next()));
        BTreePage(*after).SetPrev(static_cast<int32_t>(right.Number()));
        m_pages.MarkDirty(after);
    }
    left.SetNext(static_cast<int32_t>(right.Number()));
    m_pages.MarkDirty(page);
    m_pages.MarkDirty(fresh);
    if (left.IsLeaf()) NoteLeafSplit(left.Number(), left.Count(), right.Number(), right.Count());

    // Level 0 never reaches here, since InsertAt sends the root to SplitRoot, so level - 1 is
    // always the parent's step.
    const PathStep parent = m_path[level - 1];
    InsertAt(level - 1, parent.page, parent.child + 1u, SeparatorFor(right).data());
}

// ---- Erasure -------------------------------------------------------------------------------------

bool BTree::Erase(const uint8_t* key, const uint8_t* value) {
    // Inclusive, so that an existing entry equal to (key, value) is found on the leaf reached
    // rather than on the one before it.
    PageRef page = Descend(key, value, true);
    BTreePage leaf(*page);
    const uint32_t width = m_keyLength + m_valueLength;
    uint16_t pos = LowerBound(leaf, key, value);
    // No entry equal to the target: nothing changes and the version stays as it was.
    if (pos >= leaf.Count()) return false;
    const uint8_t* entry = leaf.Entry(pos, width);
    if (m_compare(entry, entry + m_keyLength, key, value) != 0) return false;

    ++*m_version;
    leaf.RemoveEntries(pos, 1, width);
    m_pages.MarkDirty(page);
    NoteLeafCount(leaf.Number(), leaf.Count());
    // A root leaf, with an empty path, is never rebalanced and may become empty.
    if (!m_path.empty() && Underfull(leaf)) Rebalance(m_path.size(), page);
    return true;
}

// Mends the page at path level `level` by merging it with a neighbour under the same parent when
// both fit in one page, or else by sharing their entries; a merge removes a parent entry and may
// leave the parent underfull, so the step repeats up the path.
void BTree::Rebalance(size_t level, const PageRef& page) {
    const PathStep parentStep = m_path[level - 1];
    BTreePage parent(*parentStep.page);
    if (parent.Count() < 2) {
        // Only the root can be left with a single child; it takes that child's place.
        if (level - 1 == 0) CollapseRoot();
        return;
    }
    // A neighbour under the same parent, so that only this parent's separators change.
    const uint32_t index = parentStep.child;
    // rightIndex names the right page of the pair: child 0 pairs with child 1 and gives 1, child 3
    // pairs with child 2 and gives 3.
    const uint32_t rightIndex = index > 0 ? index : index + 1;
    PageRef leftPage = index > 0 ? Load(parent.Child(index - 1, m_keyLength)) : page;
    PageRef rightPage = index > 0 ? page : Load(parent.Child(index + 1, m_keyLength));
    BTreePage left(*leftPage), right(*rightPage);

    // Both pages sit on the same level, so they share a width and a capacity.
    if (left.Count() + right.Count() <= CapacityOf(left)) {
        Merge(parent, rightIndex, left, right);
        if (left.IsLeaf()) NoteLeafMerge(left.Number(), left.Count(), right.Number());
        m_pages.MarkDirty(leftPage);
        m_pages.MarkDirty(parentStep.page);
        // Released only after its entries have been copied into the left page and the parent no
        // longer names it.
        m_pages.ReleasePage(right.Number());
        // At the root, a merge that leaves a single child collapses the tree by one level.
        if (level - 1 == 0) {
            if (parent.Count() == 1) CollapseRoot();
        } else if (Underfull(parent)) {
            Rebalance(level - 1, parentStep.page);
        }
        return;
    }
    Redistribute(parent, rightIndex, left, right);
    if (left.IsLeaf()) {
        NoteLeafCount(left.Number(), left.Count());
        NoteLeafCount(right.Number(), right.Count());
    }
    m_pages.MarkDirty(leftPage);
    m_pages.MarkDirty(rightPage);
    m_pages.MarkDirty(parentStep.page);
}

void BTree::SetSeparator(BTreePage& node, uint32_t index, const uint8_t* key) {
    std::memcpy(node.Entry(index, m_keyLength + kChildSize), key, m_keyLength);
}

// Appends the right page's entries to the left, unlinks the right page from its level's chain and
// removes its separator from the parent; the caller releases the page.
void BTree::Merge(BTreePage& parent, uint32_t rightIndex, BTreePage& left, BTreePage& right) {
    const uint32_t width = WidthOf(left);
    // The right page's first child stops being a first child: its separator must now bound its keys.
    if (!right.IsLeaf()) SetSeparator(right, 0, parent.Entry(rightIndex, m_keyLength + kChildSize));
    // Fits because Rebalance checked the combined count against the capacity.
    std::memcpy(left.Entry(left.Count(), width), right.Entry(0, width), right.Count() * width);
    left.SetCount(left.Count() + right.Count());

    left.SetNext(right.Next());
    if (right.Next() != BTreePage::kNoPage) {
        PageRef after = Load(static_cast<uint32_t>(right.Next()));
        BTreePage(*after).SetPrev(static_cast<int32_t>(left.Number()));
        m_pages.MarkDirty(after);
    }
    parent.RemoveEntries(rightIndex, 1, m_keyLength + kChildSize);
}

// Example: left 1 and right 10 entries give a total of 11 and a left target of 6, so five entries
// move from the front of right to the end of left.
void BTree::Redistribute(BTreePage& parent, uint32_t rightIndex, BTreePage& left, BTreePage& right) {
    const uint32_t width = WidthOf(left);
    const uint32_t leftCount = left.Count(), rightCount = right.Count();
    const uint32_t total = leftCount + rightCount;
    // The shorter page gets the larger half, so that it always gains.
    const uint32_t leftTarget = leftCount < rightCount ? (total + 1) / 2 : total / 2;
    if (!right.IsLeaf()) SetSeparator(right, 0, parent.Entry(rightIndex, m_keyLength + kChildSize));
    if (leftCount > leftTarget) {
        const uint32_t moved = leftCount - leftTarget;
        right.OpenGap(0, moved, width);
        std::memcpy(right.Entry(0, width), left.Entry(leftTarget, width), moved * width);
        left.Truncate(leftTarget, width);
    } else if (leftCount < leftTarget) {
        const uint32_t moved = leftTarget - leftCount;
        std::memcpy(left.Entry(leftCount, width), right.Entry(0, width), moved * width);
        left.SetCount(leftTarget);
        right.RemoveEntries(0, moved, width);
    }
    // The right page's first entry never was a first child's separator, so it bounds its keys.
    SetSeparator(parent, rightIndex, right.Entry(0, width));
}

// While the root is a node with one child, copies that child's entries and leaf flag into the root
// and releases the child, so the root keeps its number; repeats because the child may itself have
// had one child.
void BTree::CollapseRoot() {
    PageRef root = m_path.empty() ? Load(m_root) : m_path.front().page;
    for (size_t depth = 0;; ++depth) {
        BTreePage top(*root);
        if (top.IsLeaf() || top.Count() != 1) return;
        if (depth >= kMaxDepth) ThrowIntegrity(top.Number(), 0);
        const uint32_t childNo = top.Child(0, m_keyLength);
        PageRef child = Load(childNo);
        BTreePage only(*child);
        // The root takes the place of the last leaf: the directory is read again.
        if (only.IsLeaf()) ForgetLeaves();
        top.SetLeaf(only.IsLeaf());
        top.Assign(only.Entry(0, WidthOf(only)), only.Count(), WidthOf(only));
        m_pages.MarkDirty(root);
        m_pages.ReleasePage(childNo);
    }
}

// ---- Whole-tree operations -----------------------------------------------------------------------

std::vector<uint32_t> BTree::AllPages() {
    // Breadth-first listing, root first; a child number met twice, as in a cycle or a page shared
    // by two nodes, is an integrity error, which also keeps the walk finite.
    std::vector<uint32_t> pages{m_root};
    std::unordered_set<uint32_t> seen{m_root};
    for (size_t i = 0; i < pages.size(); ++i) {
        PageRef page = Load(pages[i]);
        BTreePage current(*page);
        if (current.IsLeaf()) continue;
        for (uint32_t entry = 0; entry < current.Count(); ++entry) {
            uint32_t child = current.Child(entry, m_keyLength);
            if (!seen.insert(child).second) ThrowIntegrity(current.Number(), entry);
            pages.push_back(child);
        }
    }
    return pages;
}

void BTree::Clear() {
    // Listed before anything changes, so a damaged tree throws before any page is released.
    std::vector<uint32_t> pages = AllPages();
    ++*m_version;
    // Starts at 1 because pages[0] is the root, which is kept and reformatted as an empty leaf.
    for (size_t i = 1; i < pages.size(); ++i) m_pages.ReleasePage(pages[i]);
    PageRef root = Load(m_root);
    BTreePage top(*root);
    std::memset(root->Data(), 0, root->DataSize());
    top.Format(m_keyLength, true, true);
    m_pages.MarkDirty(root);
}

// Releases every page including the root, so the tree's root number no longer names one of its
// pages.
void BTree::Drop() {
    std::vector<uint32_t> pages = AllPages();
    ++*m_version;
    for (uint32_t page : pages) m_pages.ReleasePage(page);
}

// Sums entry counts along the leaf level's next links from the leftmost leaf, reading every leaf.
uint64_t BTree::Count() {
    PageRef page = EdgeLeaf(false);
    uint64_t count = 0;
    for (uint32_t links = 0;; ++links) {
        BTreePage leaf(*page);
        count += leaf.Count();
        if (leaf.Next() == BTreePage::kNoPage) return count;
        // More links than pages: the level's links run in a circle.
        if (links >= m_pages.PageCount()) ThrowIntegrity(leaf.Number(), 0);
        page = Load(static_cast<uint32_t>(leaf.Next()));
    }
}

// Seeks with no value and then checks only the key bytes, so with duplicate keys the entry copied
// is the first the seek reaches; valueOut is left untouched when the key is absent.
bool BTree::Find(const uint8_t* key, uint8_t* valueOut) {
    uint16_t pos = 0;
    PageRef page = SeekEntry(key, nullptr, pos);
    if (!page) return false;
    const uint8_t* entry = BTreePage(*page).Entry(pos, m_keyLength + m_valueLength);
    if (CompareKeys(entry, key) != 0) return false;
    std::memcpy(valueOut, entry + m_keyLength, m_valueLength);
    return true;
}

}  // namespace quorvane
