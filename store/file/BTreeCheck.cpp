/*
 * Checks a tree's structure and reads its pages without changing them. BTree::Check builds a
 * BTreeChecker and runs it once. Run walks from the root depth first and left to right, so each
 * level's pages are met in link order and the leaf entries in key order. On the way it checks each
 * page's header, fill and entry order against the bounds the parent's separators hand down, and it
 * records every page's claimed neighbours per level. CheckLinks then compares those claims with
 * the pages actually met beside each one. Faults are gathered as text lines, and a page the store
 * fails to read becomes a fault rather than ending the walk.
 */
#include <cstring>
#include <unordered_set>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/file/BTree.h"
#include "store/file/BTreePage.h"

namespace quorvane {

namespace {
// The depth at which Visit stops descending and reports a fault. It bounds the recursion even when
// every page along the path is distinct.
constexpr size_t kMaxDepth = 64;
// The bytes of a child page number in a node entry, so a node entry is the key length plus this.
constexpr uint32_t kChildSize = 4;

// One page's place on its level as the walk met it, together with the previous and next page
// numbers its header claims.
struct LevelEntry {
    uint32_t page;
    int32_t prev, next;
};
}  // namespace

// Walks the tree depth first, left to right, so that each level's pages are met in link order and
// the leaf entries in key order. Reads pages only.
class BTreeChecker {
public:
    BTreeChecker(BTree& tree, std::vector<std::string>& faults, const BTree::CheckVisitor& visitor)
        : m_tree(tree), m_faults(faults), m_visitor(visitor) {}

    // Visit must fill m_levels before CheckLinks reads it.
    void Run() {
        Visit(m_tree.m_root, 0, nullptr, nullptr);
        CheckLinks();
    }

private:
    void Fault(std::string text) { m_faults.push_back(std::move(text)); }

    void OrderFault(uint32_t page, uint32_t entry) {
        Fault(
            Format("Index integrity violated. PageNo=%d EntryNo=%d", static_cast<int>(page), static_cast<int>(entry)));
    }

    // The leaf flag and the entry count are judged elsewhere. Here the root and first-root flags
    // must be set exactly on the page at depth 0.
    void CheckHeader(const BTreePage& page, bool root) {
        struct Field {
            const char* name;
            int found;
            int expected;
        };
        const Field fields[] = {
            {"root flag", page.IsRoot(), root},          {"first-root flag", page.IsFirstRoot(), root},
            {"reference flag", page.ReferenceFlag(), 0}, {"key length", page.KeyLength(), m_tree.m_keyLength},
            {"extra length", page.ExtraLength(), 0},
        };
        for (const Field& field : fields) {
            if (field.found != field.expected)
                Fault(Format("Index page header fault. PageNo=%d Field=%s Found=%d Expected=%d",
                             static_cast<int>(page.Number()), field.name, field.found, field.expected));
        }
    }

    // lower and upper bound the keys of the subtree (null: unbounded); they point into the pages of
    // the callers' frames, which hold those pages.
    void Visit(uint32_t pageNo, size_t depth, const uint8_t* lower, const uint8_t* upper) {
        // The depth limit is tested before m_seen, so a page that is too deep is reported without
        // being marked as seen.
        if (depth >= kMaxDepth) return Fault(Format("Index tree too deep. PageNo=%d", static_cast<int>(pageNo)));
        // A page reached a second time, through a shared child or a cycle, is reported and not
        // walked again, which also ends walks that would loop.
        if (!m_seen.insert(pageNo).second)
            return Fault(Format("Index page referenced twice. PageNo=%d", static_cast<int>(pageNo)));
        // This is called before the page is read, so the visitor also hears of pages that fail to
        // read or are not index pages.
        if (m_visitor.page) m_visitor.page(pageNo);
        PageRef ref;
        try {
            ref = m_tree.m_pages.ReadPage(pageNo);
        } catch (const EABSException& error) {
            return Fault(error.Text());
        }
        if (ref->Type() != PageType::kTableIndex)
            return Fault(Format("Invalid PageType found: %d but wanted: %d", static_cast<int>(ref->Type()),
                                static_cast<int>(PageType::kTableIndex)));
        BTreePage page(*ref);
        CheckHeader(page, depth == 0);
        // Because children are visited in order, each level collects its pages left to right.
        if (m_levels.size() <= depth) m_levels.resize(depth + 1);
        m_levels[depth].push_back({pageNo, page.Prev(), page.Next()});

        uint32_t count = page.Count();
        const uint32_t capacity = m_tree.CapacityOf(page);
        if (count > capacity) {
            Fault(Format("Index page overfull. PageNo=%d Count=%d Capacity=%d", static_cast<int>(pageNo),
                         static_cast<int>(count), static_cast<int>(capacity)));
            // The count is clamped to the capacity so that reading entries stays inside the page,
            // while the fault is still reported.
            count = capacity;
        }
        // Only the root leaf may be empty; an empty tree is a root leaf with no entries.
        if (count == 0 && (depth > 0 || !page.IsLeaf()))
            Fault(Format("Index page is empty. PageNo=%d", static_cast<int>(pageNo)));
        if (page.IsLeaf())
            VisitLeaf(page, count, depth, lower, upper);
        else
            VisitNode(page, count, depth, lower, upper);
    }

    // Each entry must follow the one before it, across pages too; the first must be at least the
    // lower bound and the last at most the upper one, which then holds every entry between.
    void VisitLeaf(const BTreePage& page, uint32_t count, size_t depth, const uint8_t* lower, const uint8_t* upper) {
        // The first leaf reached fixes the depth that every other leaf must share.
        if (m_leafDepth < 0) m_leafDepth = static_cast<int>(depth);
        if (m_leafDepth != static_cast<int>(depth))
            Fault(Format("Index leaf at wrong depth. PageNo=%d Depth=%d LeafDepth=%d", static_cast<int>(page.Number()),
                         static_cast<int>(depth), m_leafDepth));
        const uint32_t keyLength = m_tree.m_keyLength;
        const uint32_t width = keyLength + m_tree.m_valueLength;
        // previous carries the last entry of the leaf walked before, so order is checked across
        // page boundaries too.
        const uint8_t* previous = m_lastEntry.empty() ? nullptr : m_lastEntry.data();
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* entry = page.Entry(i, width);
            // The bounds are separators, which carry no value, so only keys are compared. For
            // example, with a lower bound of key "K", a first entry with key "J" is a fault.
            bool outOfBounds = (i == 0 && lower && m_tree.CompareKeys(entry, lower) < 0) ||
                               (i + 1 == count && upper && m_tree.CompareKeys(entry, upper) > 0);
            bool outOfOrder =
                previous && m_tree.m_compare(previous, previous + keyLength, entry, entry + keyLength) > 0;
            if (outOfBounds || outOfOrder) OrderFault(page.Number(), i);
            if (m_visitor.leafEntry) m_visitor.leafEntry(entry, entry + keyLength);
            previous = entry;
        }
        // The entry is copied because this page is released once its Visit returns. An empty leaf
        // leaves the earlier copy in place.
        if (count > 0) m_lastEntry.assign(previous, previous + width);
    }

    void VisitNode(const BTreePage& page, uint32_t count, size_t depth, const uint8_t* lower, const uint8_t* upper) {
        const uint32_t keyLength = m_tree.m_keyLength;
        const uint32_t width = keyLength + kChildSize;
        // The first child's separator is never consulted, so it neither bounds nor orders anything.
        for (uint32_t i = 2; i < count; ++i) {
            if (m_tree.CompareKeys(page.Entry(i - 1, width), page.Entry(i, width)) > 0) OrderFault(page.Number(), i);
        }
        for (uint32_t i = 0; i < count; ++i) {
            // With separators [_, D, M], child 1 is bounded by D and M, child 2 by M and the
            // parent's upper bound, and child 0 by the parent's lower bound and D.
            const uint8_t* childLower = i == 0 ? lower : page.Entry(i, width);
            const uint8_t* childUpper = i + 1 < count ? page.Entry(i + 1, width) : upper;
            Visit(page.Child(i, keyLength), depth + 1, childLower, childUpper);
        }
    }

    // The expected neighbours are the pages met before and after this one on the same level, and
    // kNoPage at either end.
    void CheckLinks() {
        for (const std::vector<LevelEntry>& level : m_levels) {
            for (size_t i = 0; i < level.size(); ++i) {
                int32_t prev = i > 0 ? static_cast<int32_t>(level[i - 1].page) : BTreePage::kNoPage;
                int32_t next = i + 1 < level.size() ? static_cast<int32_t>(level[i + 1].page) : BTreePage::kNoPage;
                if (level[i].prev != prev || level[i].next != next)
                    Fault(Format("Index page link broken. PageNo=%d Prior=%d Next=%d Expected Prior=%d Next=%d",
                                 static_cast<int>(level[i].page), level[i].prev, level[i].next, prev, next));
            }
        }
    }

    BTree& m_tree;
    std::vector<std::string>& m_faults;
    const BTree::CheckVisitor& m_visitor;
    std::unordered_set<uint32_t> m_seen;
    std::vector<std::vector<LevelEntry>> m_levels;
    // The last leaf entry checked (key then value), kept across leaves for the order check.
    std::vector<uint8_t> m_lastEntry;
    // Stays -1 until the first leaf is reached.
    int m_leafDepth = -1;
};

// Faults are appended to whatever the vector already holds.
void BTree::Check(std::vector<std::string>& faults, const CheckVisitor& visitor) {
    BTreeChecker(*this, faults, visitor).Run();
}

}  // namespace quorvane
