// Ranks of the entries of a B-tree: the directory of its leaves (page and entry count, in order), read
// a leaf at a time when first asked for, and the cursor's moves by rank. The directory costs one read of
// every leaf page (no record is read); it saves walking every entry to learn a position, which a grid
// over a large table would otherwise do at every jump. The pages keep no counts of their own (the file
// format stays as it is), so the directory follows the tree's common changes itself (an entry added or
// taken, a leaf split) and is read again after any other (merges, rollbacks, other processes' commits).
#include <algorithm>
#include <unordered_map>

#include "store/file/BTree.h"
#include "store/file/BTreePage.h"

namespace quorvane {

struct BTree::LeafDirectory {
    bool built = false;
    uint64_t version = 0;
    std::vector<uint32_t> pages;                    // the leaves in order
    std::vector<uint64_t> before;                   // entries in the leaves before each one; last: all
    std::unordered_map<uint32_t, size_t> position;  // leaf page -> its place in `pages`
};

std::shared_ptr<BTree::LeafDirectory> BTree::NewLeafDirectory() {
    return std::make_shared<LeafDirectory>();
}

const BTree::LeafDirectory& BTree::Leaves() {
    LeafDirectory& leaves = *m_leaves;
    if (leaves.built && leaves.version == Version()) return leaves;
    leaves = LeafDirectory();
    uint64_t entries = 0;
    uint64_t links = 0;
    for (PageRef page = EdgeLeaf(false);;) {
        BTreePage leaf(*page);
        if (!leaf.IsLeaf()) ThrowIntegrity(leaf.Number(), 0);
        leaves.position.emplace(leaf.Number(), leaves.pages.size());
        leaves.pages.push_back(leaf.Number());
        leaves.before.push_back(entries);
        entries += leaf.Count();
        const int32_t next = leaf.Next();
        if (next == BTreePage::kNoPage) break;
        // A sound chain meets each leaf once.
        if (++links > m_pages.PageCount()) ThrowIntegrity(static_cast<uint32_t>(next), 0);
        page = Load(static_cast<uint32_t>(next));
    }
    leaves.before.push_back(entries);
    leaves.version = Version();
    leaves.built = true;
    return leaves;
}

void BTree::NoteLeafCount(uint32_t leafPage, int delta) {
    LeafDirectory& leaves = *m_leaves;
    // Only a directory that held before this change can follow it.
    if (!leaves.built || leaves.version + 1 != Version()) return ForgetLeaves();
    const auto found = leaves.position.find(leafPage);
    if (found == leaves.position.end()) return ForgetLeaves();
    for (size_t i = found->second + 1; i < leaves.before.size(); ++i)
        leaves.before[i] = static_cast<uint64_t>(static_cast<int64_t>(leaves.before[i]) + delta);
    leaves.version = Version();
}

void BTree::NoteLeafSplit(uint32_t leftPage, uint32_t leftCount, uint32_t rightPage) {
    LeafDirectory& leaves = *m_leaves;
    if (!leaves.built || leaves.version + 1 != Version()) return ForgetLeaves();
    const auto found = leaves.position.find(leftPage);
    if (found == leaves.position.end() || leaves.position.count(rightPage) != 0) return ForgetLeaves();
    const size_t left = found->second;
    // The split added the one entry being inserted: every leaf after the two begins one entry later.
    for (size_t i = left + 1; i < leaves.before.size(); ++i) ++leaves.before[i];
    leaves.pages.insert(leaves.pages.begin() + static_cast<std::ptrdiff_t>(left) + 1, rightPage);
    leaves.before.insert(leaves.before.begin() + static_cast<std::ptrdiff_t>(left) + 1,
                         leaves.before[left] + leftCount);
    for (size_t i = left + 1; i < leaves.pages.size(); ++i) leaves.position[leaves.pages[i]] = i;
    leaves.version = Version();
}

void BTree::ForgetLeaves() {
    m_leaves->built = false;
}

uint64_t BTree::RankedEntries() {
    return Leaves().before.back();
}

std::optional<uint64_t> BTree::Cursor::Rank() {
    if (!m_valid) return std::nullopt;
    if (m_version != m_tree.Version()) {
        uint16_t entry = 0;
        bool exact = false;
        PageRef page = Reseek(entry, exact);
        if (!page || !exact) return std::nullopt;
        SetPosition(page, entry);
    }
    const LeafDirectory& leaves = m_tree.Leaves();
    const auto found = leaves.position.find(m_page->number);
    if (found == leaves.position.end()) m_tree.ThrowIntegrity(m_page->number, m_entry);
    return leaves.before[found->second] + m_entry;
}

bool BTree::Cursor::SeekRank(uint64_t rank) {
    m_links = 0;
    const LeafDirectory& leaves = m_tree.Leaves();
    if (rank >= leaves.before.back()) return Invalidate();
    // The last leaf whose entries begin at or before the rank (empty leaves begin where the next does).
    const auto after = std::upper_bound(leaves.before.begin(), leaves.before.end() - 1, rank);
    const size_t leaf = static_cast<size_t>(after - leaves.before.begin()) - 1;
    PageRef page = m_tree.Load(leaves.pages[leaf]);
    const uint64_t entry = rank - leaves.before[leaf];
    const BTreePage target(*page);
    if (!target.IsLeaf() || entry >= target.Count()) m_tree.ThrowIntegrity(page->number, 0);
    return SetPosition(page, static_cast<uint16_t>(entry));
}

}  // namespace quorvane
