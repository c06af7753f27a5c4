// The two kinds of TableCursor a StoredTable hands out.
//
// PhysicalCursor walks the records by ascending record page and slot. IndexCursor walks one index in
// its full order: the tree is ordered by the stored key (cut strings only by their first characters)
// and then by record reference; entries tied on a cut string column form a group, which the cursor
// reads whole and sorts by the full values from the records before walking it.
//
// Both keep their table alive (shared_ptr) and take the store's lock in every call. Moving past
// either end makes a cursor invalid (the move returns false); Next and Prior on an invalid cursor
// return false. After any change to the table (through any cursor or call), the next move first
// finds its place again: Next goes to the record that follows the current one in the order, Prior to
// the one before it, whether or not the current record is still there. A failed GoTo leaves the
// cursor invalid. Calls throw what reading the table throws, and 20132 when the table or its store
// is gone.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "store/file/StoreImpl.h"

namespace quorvane {

class PhysicalCursor : public TableCursor {
public:
    PhysicalCursor(std::shared_ptr<StoredTable> table, TableCore& core);

    bool First() override;
    bool Last() override;
    bool Next() override;
    bool Prior() override;
    bool GoTo(const RecordRef& ref) override;
    // Physical order has no key: positions on the first record.
    bool Seek(const Record& keyValues) override;
    bool Valid() const override { return m_valid; }
    RecordRef Current() const override { return m_current; }

private:
    bool Land(const std::optional<RecordRef>& ref);

    std::shared_ptr<StoredTable> m_table;
    TableCore& m_t;
    bool m_valid = false;
    RecordRef m_current;
};

class IndexCursor : public TableCursor {
public:
    IndexCursor(std::shared_ptr<StoredTable> table, TableCore& core, int index);

    bool First() override;
    bool Last() override;
    bool Next() override;
    bool Prior() override;
    bool GoTo(const RecordRef& ref) override;
    bool Seek(const Record& keyValues) override;
    bool Valid() const override { return m_valid; }
    RecordRef Current() const override { return m_valid ? m_group[m_pos].ref : RecordRef{}; }
    // A group of entries tied on a cut string takes the tree positions of its members: the member at
    // place p of the full order has the position of the group's first tree entry plus p.
    bool KnowsPositions() const override { return true; }
    std::optional<uint64_t> Position() override;
    bool SeekPosition(uint64_t position) override;
    bool PreparePositions(size_t mostSteps) override;

private:
    struct Member {
        RecordRef ref;
        std::vector<uint8_t> key;
        Record full;  // per column; only cut columns are filled (from the record, when the group is read)
    };
    // A place to find: a key (possibly with absent trailing columns), the full values of its cut
    // columns, and, for a record's own place, its reference.
    struct Target {
        std::vector<uint8_t> key;
        Record full;
        std::optional<RecordRef> ref;
    };

    const IndexKey& Key() const { return *m_t.keys[static_cast<size_t>(m_index)]; }
    BTree& Tree() { return *m_t.trees[static_cast<size_t>(m_index)]; }

    // Reads the entries tied with the tree cursor's entry and sorts them into the full order; returns
    // how many of them come before that entry in the tree's order.
    size_t LoadGroup();
    bool Land(bool forward);
    // Positions on the first entry at or after the target in the full order; `exact` tells whether
    // it is the target itself. False (and invalid) when no entry follows.
    bool SeekTarget(const Target& target, bool& exact);
    int CompareToTarget(const Member& member, const Target& target) const;
    void ReadFull(Member& member);
    // After a change to the table: finds the current entry again. Returns whether the cursor is on
    // it (false: on the entry after it, or invalid when none follows).
    bool Resync();
    bool StepOut(bool forward);

    std::shared_ptr<StoredTable> m_table;
    TableCore& m_t;
    int m_index;
    BTree::Cursor m_tree;
    uint64_t m_generation = 0;
    bool m_valid = false;
    std::vector<Member> m_group;  // in the full order
    size_t m_pos = 0;
    Member m_treeFirst, m_treeLast;  // the group's ends in tree order
};

}  // namespace quorvane
