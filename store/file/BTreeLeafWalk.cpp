// BTree::WalkLeaves: the fast way along a range of entries, a leaf at a time, for walks that look at
// many entries and change nothing (counts, scans of an index's keys).
#include "store/file/BTree.h"
#include "store/file/BTreePage.h"

namespace quorvane {

void BTree::WalkLeaves(const uint8_t* key, const uint8_t* value, const LeafVisitor& visit) {
    const uint32_t width = m_keyLength + m_valueLength;
    uint16_t entry = 0;
    PageRef page = key == nullptr ? EdgeLeaf(false) : SeekEntry(key, value, entry);
    // A sound walk meets each leaf once: one that follows more links than the file has pages goes
    // round a damaged chain and stops with the damage.
    uint64_t links = 0;
    while (page) {
        BTreePage leaf(*page);
        if (!leaf.IsLeaf()) ThrowIntegrity(leaf.Number(), 0);
        const uint32_t count = leaf.Count();
        if (entry < count && !visit(leaf.Entry(entry, width), count - entry)) return;
        entry = 0;
        const int32_t next = leaf.Next();
        if (next == BTreePage::kNoPage) return;
        if (++links > m_pages.PageCount()) ThrowIntegrity(static_cast<uint32_t>(next), 0);
        page = Load(static_cast<uint32_t>(next));
    }
}

}  // namespace quorvane
