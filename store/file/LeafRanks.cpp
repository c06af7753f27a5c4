/*
 * Keeps a B-tree's leaves in order with their entry counts, cut into blocks, to turn ranks into
 * leaves and back. Each block keeps a fixed number in m_blocks. m_order lists block numbers by
 * position, and m_place maps each number back to its position. m_before holds running totals, with
 * one extra final slot for the overall total. m_blockOf maps each leaf page to its block. Append
 * builds the list in order. SetCount, InsertAfter and Remove each change one block, then Renumber
 * recomputes places and totals from that block onward; a block past kBlockMost is cut in two, and
 * an emptied one is dropped.
 */
#include "store/file/LeafRanks.h"

#include <algorithm>
#include <limits>

namespace quorvane {

void LeafRanks::Clear() {
    m_blocks.clear();
    m_order.clear();
    m_place.clear();
    // m_before keeps one more slot than m_order; the single 0 is the total of an empty list.
    m_before.assign(1, 0);
    m_blockOf.clear();
}

void LeafRanks::Append(uint32_t page, uint32_t count) {
    // Covers an object whose Clear was never called.
    if (m_before.empty()) m_before.assign(1, 0);
    // A new block starts when there is none or the last one holds kBlockFill leaves. A freshly
    // read list thus has blocks of 64, with room for 64 insertions before a cut.
    if (m_order.empty() || m_blocks[m_order.back()].pages.size() >= kBlockFill) {
        const auto block = static_cast<uint32_t>(m_blocks.size());
        m_blocks.emplace_back();
        m_place.push_back(m_order.size());
        m_order.push_back(block);
        // The old total becomes the new block's start slot, and the new last slot becomes the
        // total once the count below is added.
        m_before.push_back(m_before.back());
    }
    Block& last = m_blocks[m_order.back()];
    last.pages.push_back(page);
    last.counts.push_back(count);
    last.entries += count;
    m_before.back() += count;
    m_blockOf[page] = m_order.back();
}

std::optional<std::pair<uint32_t, size_t>> LeafRanks::Locate(uint32_t page) const {
    const auto found = m_blockOf.find(page);
    if (found == m_blockOf.end()) return std::nullopt;
    const std::vector<uint32_t>& pages = m_blocks[found->second].pages;
    // A linear search, bounded by one block's size of at most kBlockMost pages.
    const auto at = std::find(pages.begin(), pages.end(), page);
    if (at == pages.end()) return std::nullopt;
    return std::make_pair(found->second, static_cast<size_t>(at - pages.begin()));
}

void LeafRanks::Renumber(size_t from) {
    for (size_t i = from; i < m_order.size(); ++i) {
        m_place[m_order[i]] = i;
        // For example, with m_before[i] = 10 and a block of 15 entries at place i, m_before[i + 1]
        // becomes 25, and every later slot shifts the same way.
        m_before[i + 1] = m_before[i] + m_blocks[m_order[i]].entries;
    }
}

bool LeafRanks::SetCount(uint32_t page, uint32_t count) {
    const auto at = Locate(page);
    if (!at) return false;
    Block& block = m_blocks[at->first];
    // For example, counts [3, 5] give 8 entries; setting the second count to 2 gives 8 - 5 + 2 =
    // 5.
    block.entries = block.entries - block.counts[at->second] + count;
    block.counts[at->second] = count;
    Renumber(m_place[at->first]);
    return true;
}

bool LeafRanks::InsertAfter(uint32_t after, uint32_t page, uint32_t count) {
    const auto at = Locate(after);
    // Refusing a page that is already known keeps each page in exactly one block.
    if (!at || m_blockOf.count(page) != 0) return false;
    Block& block = m_blocks[at->first];
    const auto offset = static_cast<std::ptrdiff_t>(at->second) + 1;
    block.pages.insert(block.pages.begin() + offset, page);
    block.counts.insert(block.counts.begin() + offset, count);
    block.entries += count;
    m_blockOf[page] = at->first;
    // A block reaching 129 pages is cut into halves of 64 and 65.
    if (block.pages.size() > kBlockMost) {
        CutBlock(at->first);
    } else {
        Renumber(m_place[at->first]);
    }
    return true;
}

void LeafRanks::CutBlock(uint32_t number) {
    const auto fresh = static_cast<uint32_t>(m_blocks.size());
    // The new block is added before references are taken, because emplace_back may reallocate
    // m_blocks and invalidate them.
    m_blocks.emplace_back();
    Block& full = m_blocks[number];
    Block& second = m_blocks[fresh];
    const auto half = static_cast<std::ptrdiff_t>(full.pages.size() / 2);
    second.pages.assign(full.pages.begin() + half, full.pages.end());
    second.counts.assign(full.counts.begin() + half, full.counts.end());
    full.pages.resize(static_cast<size_t>(half));
    full.counts.resize(static_cast<size_t>(half));
    for (uint32_t count : second.counts) second.entries += count;
    full.entries -= second.entries;
    for (uint32_t page : second.pages) m_blockOf[page] = fresh;
    const size_t place = m_place[number];
    m_order.insert(m_order.begin() + static_cast<std::ptrdiff_t>(place) + 1, fresh);
    // The fresh block's place. Renumber then rewrites the places of the later blocks, which each
    // moved back by one.
    m_place.push_back(place + 1);
    // The added slot keeps m_before one longer than m_order; Renumber fills in its value.
    m_before.push_back(0);
    Renumber(place);
}

bool LeafRanks::Remove(uint32_t page) {
    const auto at = Locate(page);
    if (!at) return false;
    Block& block = m_blocks[at->first];
    const auto offset = static_cast<std::ptrdiff_t>(at->second);
    block.entries -= block.counts[at->second];
    block.pages.erase(block.pages.begin() + offset);
    block.counts.erase(block.counts.begin() + offset);
    m_blockOf.erase(page);
    if (block.pages.empty()) {
        DropBlock(at->first);
    } else {
        Renumber(m_place[at->first]);
    }
    return true;
}

void LeafRanks::DropBlock(uint32_t number) {
    const size_t place = m_place[number];
    m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(place));
    // A marker for a block out of the order. The number is not reused, and Block() frees the
    // block's vectors.
    m_place[number] = std::numeric_limits<size_t>::max();
    m_blocks[number] = Block();
    // The entries before the blocks that move up start where the dropped one started.
    m_before.pop_back();
    // When the dropped block was last, the loop does not run, and the remaining last slot, which
    // held the dropped block's start, already equals the total.
    Renumber(place);
}

std::optional<uint64_t> LeafRanks::Before(uint32_t page) const {
    const auto at = Locate(page);
    if (!at) return std::nullopt;
    const Block& block = m_blocks[at->first];
    uint64_t before = m_before[m_place[at->first]];
    // For example, a block starting at 40 with counts [3, 0, 7] gives 40 + 3 + 0 = 43 before its
    // third leaf.
    for (size_t i = 0; i < at->second; ++i) before += block.counts[i];
    return before;
}

std::pair<uint32_t, uint32_t> LeafRanks::Find(uint64_t rank) const {
    // The last block whose entries begin at or before the rank (an empty one begins where the next does).
    const auto after = std::upper_bound(m_before.begin(), m_before.end() - 1, rank);
    // For example, with m_before [0, 10, 25] and rank 10, upper_bound over [0, 10] lands at index
    // 2, so place is 1 and rest is 0.
    const size_t place = static_cast<size_t>(after - m_before.begin()) - 1;
    const Block& block = m_blocks[m_order[place]];
    uint64_t rest = rank - m_before[place];
    size_t leaf = 0;
    // Empty leaves are passed over: the entry lies in the first leaf that reaches past it.
    while (leaf + 1 < block.pages.size() && rest >= block.counts[leaf]) rest -= block.counts[leaf++];
    // With counts [0, 4] and rest 0, leaf 0 is passed over and leaf 1 is chosen. The loop never
    // tests the last leaf's count, so the result relies on rank < Entries().
    return {block.pages[leaf], static_cast<uint32_t>(rest)};
}

}  // namespace quorvane
