// The leaves of a B-tree in their order with the number of entries of each, for ranks: the entries
// before a leaf, and the leaf that holds the entry of a rank. The list is cut into blocks of a few dozen
// leaves, each with the total of the entries before it, so that a leaf's count changing, a leaf added
// beside another or a leaf taken out rewrites one block and the blocks' totals, never the whole list
// (a post on a large table would otherwise pay for every leaf after the one it changed).
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvane {

class LeafRanks {
public:
    // Leaves per block when the list is read, and the most a block holds before it is cut in two.
    static constexpr size_t kBlockFill = 64;
    static constexpr size_t kBlockMost = 2 * kBlockFill;

    void Clear();
    // Adds the next leaf of the order, while the list is read from the tree.
    void Append(uint32_t page, uint32_t count);

    // The changes below answer false, changing nothing, for a page they do not know (or, when adding,
    // one they already know): the caller then reads the list again.
    bool SetCount(uint32_t page, uint32_t count);
    // Adds `page` with its count right after the leaf `after`.
    bool InsertAfter(uint32_t after, uint32_t page, uint32_t count);
    bool Remove(uint32_t page);

    uint64_t Entries() const { return m_before.empty() ? 0 : m_before.back(); }
    size_t Leaves() const { return m_blockOf.size(); }
    // The entries in the leaves before this one; nothing for a page that is not a known leaf.
    std::optional<uint64_t> Before(uint32_t page) const;
    // The leaf that holds the entry of this rank and the entry's place in it; rank < Entries().
    std::pair<uint32_t, uint32_t> Find(uint64_t rank) const;

private:
    struct Block {
        std::vector<uint32_t> pages;
        std::vector<uint32_t> counts;
        uint64_t entries = 0;
    };
    // Blocks are kept by a number that never changes (the leaves' map names it), in m_order by place.
    std::vector<Block> m_blocks;
    std::vector<uint32_t> m_order;
    std::vector<size_t> m_place;                       // block number -> its index in m_order
    std::vector<uint64_t> m_before;                    // entries before each block of m_order; last: all
    std::unordered_map<uint32_t, uint32_t> m_blockOf;  // leaf page -> block number

    // The place of a known page in its block, or nothing.
    std::optional<std::pair<uint32_t, size_t>> Locate(uint32_t page) const;
    // Recounts the running totals from the block at this index of m_order on, and the places.
    void Renumber(size_t from);
    // Cuts an overfull block in two halves.
    void CutBlock(uint32_t block);
    // Takes an emptied block out of the order.
    void DropBlock(uint32_t block);
};

}  // namespace quorvane
