// Ranks of the entries of a B-tree: the directory of its leaves (page and entry count, in order), read
// a leaf at a time when first asked for or ahead of that in slices (while the program is idle), and the
// cursor's moves by rank. The directory costs one read of every leaf page (no record is read); it saves walking every
// entry to learn a position, which a grid over a large table would otherwise do at every jump. The pages keep no counts
// of their own (the file format stays as it is), so the directory follows the tree's changes itself (an entry added or
// taken, a leaf split, two leaves merged or evened out) and is read again after any other (a root split or collapse, a
// clear, rollbacks, other processes' commits).
#include <cstdint>

#include "store/file/BTree.h"
#include "store/file/BTreePage.h"
#include "store/file/LeafRanks.h"

namespace quorvane {

struct BTree::LeafDirectory {
    bool built = false;
    uint64_t version = 0;
    LeafRanks ranks;
    // A read left part way (ReadLeafRanks): the next leaf to read and the links followed so far. It
    // goes on only while the tree is at `version`; any change in between starts it again.
    bool reading = false;
    uint32_t nextLeaf = 0;
    uint64_t links = 0;
};

std::shared_ptr<BTree::LeafDirectory> BTree::NewLeafDirectory() {
    return std::make_shared<LeafDirectory>();
}

bool BTree::ReadLeafRanks(size_t mostLeaves) {
    LeafDirectory& leaves = *m_leaves;
    if (leaves.built && leaves.version == Version()) return true;
    if (!leaves.reading || leaves.version != Version()) {
        leaves.built = false;
        leaves.ranks.Clear();
        leaves.reading = true;
        leaves.version = Version();
        leaves.nextLeaf = EdgeLeaf(false)->number;
        leaves.links = 0;
    }
    for (size_t read = 0; read < mostLeaves; ++read) {
        PageRef page = Load(leaves.nextLeaf);
        BTreePage leaf(*page);
        if (!leaf.IsLeaf()) {
            ForgetLeaves();
            ThrowIntegrity(leaf.Number(), 0);
        }
        leaves.ranks.Append(leaf.Number(), leaf.Count());
        const int32_t next = leaf.Next();
        if (next == BTreePage::kNoPage) {
            leaves.reading = false;
            leaves.built = true;
            return true;
        }
        // A sound chain meets each leaf once.
        if (++leaves.links > m_pages.PageCount()) {
            ForgetLeaves();
            ThrowIntegrity(static_cast<uint32_t>(next), 0);
        }
        leaves.nextLeaf = static_cast<uint32_t>(next);
    }
    return false;
}

const LeafRanks& BTree::Leaves() {
    while (!ReadLeafRanks(SIZE_MAX)) {
    }
    return m_leaves->ranks;
}

LeafRanks* BTree::FollowedLeaves() {
    LeafDirectory& leaves = *m_leaves;
    // Only a directory that held before this change (the version raised once for it) can follow it.
    if (!leaves.built || (leaves.version != Version() && leaves.version + 1 != Version())) {
        ForgetLeaves();
        return nullptr;
    }
    leaves.version = Version();
    return &leaves.ranks;
}

void BTree::NoteLeafCount(uint32_t leafPage, uint32_t count) {
    LeafRanks* ranks = FollowedLeaves();
    if (ranks && !ranks->SetCount(leafPage, count)) ForgetLeaves();
}

void BTree::NoteLeafSplit(uint32_t leftPage, uint32_t leftCount, uint32_t rightPage, uint32_t rightCount) {
    LeafRanks* ranks = FollowedLeaves();
    if (ranks && !(ranks->SetCount(leftPage, leftCount) && ranks->InsertAfter(leftPage, rightPage, rightCount)))
        ForgetLeaves();
}

void BTree::NoteLeafMerge(uint32_t leftPage, uint32_t leftCount, uint32_t rightPage) {
    LeafRanks* ranks = FollowedLeaves();
    if (ranks && !(ranks->Remove(rightPage) && ranks->SetCount(leftPage, leftCount))) ForgetLeaves();
}

void BTree::ForgetLeaves() {
    m_leaves->built = false;
    m_leaves->reading = false;
}

uint64_t BTree::RankedEntries() {
    return Leaves().Entries();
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
    const std::optional<uint64_t> before = m_tree.Leaves().Before(m_page->number);
    if (!before) m_tree.ThrowIntegrity(m_page->number, m_entry);
    return *before + m_entry;
}

bool BTree::Cursor::SeekRank(uint64_t rank) {
    m_links = 0;
    const LeafRanks& leaves = m_tree.Leaves();
    if (rank >= leaves.Entries()) return Invalidate();
    const auto [leaf, entry] = leaves.Find(rank);
    PageRef page = m_tree.Load(leaf);
    const BTreePage target(*page);
    if (!target.IsLeaf() || entry >= target.Count()) m_tree.ThrowIntegrity(page->number, 0);
    return SetPosition(page, static_cast<uint16_t>(entry));
}

}  // namespace quorvane
