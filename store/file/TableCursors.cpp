#include "store/file/TableCursors.h"

#include <algorithm>

namespace quorvane {

namespace {

// Everything a cursor call holds: the store kept open, its lock, the table brought up to date.
class CursorScope {
public:
    explicit CursorScope(TableCore& t) : m_owner(t.Lock()), m_scope(*t.storeImpl, false) { t.EnsureLoaded(); }

private:
    std::shared_ptr<Store> m_owner;
    OperationScope m_scope;
};

int CompareRefs(const RecordRef& a, const RecordRef& b) {
    return a < b ? -1 : (a == b ? 0 : 1);
}

}  // namespace

// ---- PhysicalCursor ----------------------------------------------------------------------------

PhysicalCursor::PhysicalCursor(std::shared_ptr<StoredTable> table, TableCore& core)
    : m_table(std::move(table)), m_t(core) {}

bool PhysicalCursor::Land(const std::optional<RecordRef>& ref) {
    m_valid = ref.has_value();
    if (m_valid) m_current = *ref;
    return m_valid;
}

bool PhysicalCursor::First() {
    CursorScope scope(m_t);
    return Land(m_t.records->First());
}

bool PhysicalCursor::Last() {
    CursorScope scope(m_t);
    return Land(m_t.records->Last());
}

bool PhysicalCursor::Next() {
    CursorScope scope(m_t);
    return m_valid && Land(m_t.records->After(m_current));
}

bool PhysicalCursor::Prior() {
    CursorScope scope(m_t);
    return m_valid && Land(m_t.records->Before(m_current));
}

bool PhysicalCursor::GoTo(const RecordRef& ref) {
    CursorScope scope(m_t);
    return Land(m_t.records->Exists(ref) ? std::optional<RecordRef>(ref) : std::nullopt);
}

bool PhysicalCursor::Seek(const Record&) {
    return First();
}

// ---- IndexCursor -------------------------------------------------------------------------------

IndexCursor::IndexCursor(std::shared_ptr<StoredTable> table, TableCore& core, int index)
    : m_table(std::move(table)),
      m_t(core),
      m_index(index),
      m_tree(*m_t.trees[static_cast<size_t>(index)]),
      m_generation(m_t.generation) {}

void IndexCursor::ReadFull(Member& member) {
    if (!m_t.ReadColumnValues(m_index, member.ref, nullptr, member.full)) member.full.clear();
}

size_t IndexCursor::LoadGroup() {
    const IndexKey& key = Key();
    Member at{DecodeRecordRef(m_tree.Value()), std::vector<uint8_t>(m_tree.Key(), m_tree.Key() + key.Length()), {}};
    m_group.clear();
    const int column = key.FirstCutColumn(at.key.data());
    if (column >= 0) {
        // The tied entries are neighbours in the tree: walk both ways from this one.
        uint8_t value[kRecordRefSize];
        EncodeRecordRef(at.ref, value);
        BTree::Cursor walker(Tree());
        std::vector<Member> before;
        if (walker.Seek(at.key.data(), value)) {
            while (walker.Prior() && key.TiedThrough(walker.Key(), at.key.data(), column))
                before.push_back({DecodeRecordRef(walker.Value()),
                                  std::vector<uint8_t>(walker.Key(), walker.Key() + key.Length()),
                                  {}});
        }
        m_group.assign(before.rbegin(), before.rend());
        m_group.push_back(at);
        if (walker.Seek(at.key.data(), value)) {
            while (walker.Next() && key.TiedThrough(walker.Key(), at.key.data(), column))
                m_group.push_back({DecodeRecordRef(walker.Value()),
                                   std::vector<uint8_t>(walker.Key(), walker.Key() + key.Length()),
                                   {}});
        }
    } else {
        m_group.push_back(at);
    }
    m_treeFirst = m_group.front();
    m_treeLast = m_group.back();
    size_t earlier = 0;
    while (m_group[earlier].ref != at.ref) ++earlier;
    if (column >= 0) {
        // Read now, while the records are there: finding this place again after a change needs them.
        for (Member& m : m_group) ReadFull(m);
        std::stable_sort(m_group.begin(), m_group.end(), [&](const Member& a, const Member& b) {
            int r = key.CompareFull(a.key.data(), a.full, b.key.data(), b.full);
            return r != 0 ? r < 0 : a.ref < b.ref;
        });
    }
    return earlier;
}

bool IndexCursor::Land(bool forward) {
    m_generation = m_t.generation;
    m_valid = m_tree.Valid();
    if (!m_valid) return false;
    LoadGroup();
    m_pos = forward ? 0 : m_group.size() - 1;
    return true;
}

int IndexCursor::CompareToTarget(const Member& member, const Target& target) const {
    const IndexKey& key = Key();
    int r = key.CompareFull(member.key.data(), member.full, target.key.data(), target.full);
    if (r != 0) return r;
    return target.ref ? CompareRefs(member.ref, *target.ref) : 1;  // a key alone comes before its records
}

bool IndexCursor::SeekTarget(const Target& target, bool& exact) {
    const IndexKey& key = Key();
    exact = false;
    m_generation = m_t.generation;
    uint8_t value[kRecordRefSize];
    if (target.ref) EncodeRecordRef(*target.ref, value);
    const int column = key.FirstCutColumn(target.key.data());
    bool ok;
    if (column < 0) {
        // The tree order agrees with the full order around this target.
        ok = m_tree.Seek(target.key.data(), target.ref ? value : nullptr);
    } else {
        // The target sits among the entries tied with it on its first cut column: find that group
        // and look for the place inside it by the full values.
        std::vector<uint8_t> probe = target.key;
        key.MarkAbsentFrom(probe.data(), static_cast<size_t>(column) + 1);
        ok = m_tree.Seek(probe.data(), nullptr);
        if (ok && key.TiedThrough(m_tree.Key(), target.key.data(), column)) {
            LoadGroup();
            for (size_t pos = 0; pos < m_group.size(); ++pos) {
                int r = CompareToTarget(m_group[pos], target);
                if (r >= 0) {
                    m_pos = pos;
                    m_valid = true;
                    exact = r == 0;
                    return true;
                }
            }
            return StepOut(true);
        }
    }
    if (!Land(true)) return false;
    exact = target.ref && m_group[m_pos].ref == *target.ref &&
            key.Compare(m_group[m_pos].key.data(), target.key.data()) == 0;
    return true;
}

bool IndexCursor::StepOut(bool forward) {
    const Member& end = forward ? m_treeLast : m_treeFirst;
    // The tree cursor usually still sits on that end (always for an entry without ties).
    bool ok = m_tree.Valid() && DecodeRecordRef(m_tree.Value()) == end.ref;
    if (!ok) {
        uint8_t value[kRecordRefSize];
        EncodeRecordRef(end.ref, value);
        ok = m_tree.Seek(end.key.data(), value);
    }
    ok = ok && (forward ? m_tree.Next() : m_tree.Prior());
    if (!ok) {
        m_valid = false;
        m_generation = m_t.generation;
        return false;
    }
    return Land(forward);
}

bool IndexCursor::Resync() {
    if (m_generation == m_t.generation) return true;
    const Member& current = m_group[m_pos];
    Target target{current.key, current.full, current.ref};
    bool exact = false;
    SeekTarget(target, exact);
    return exact;
}

bool IndexCursor::First() {
    CursorScope scope(m_t);
    m_tree.First();
    return Land(true);
}

bool IndexCursor::Last() {
    CursorScope scope(m_t);
    m_tree.Last();
    return Land(false);
}

bool IndexCursor::Next() {
    CursorScope scope(m_t);
    if (!m_valid) return false;
    if (!Resync()) return m_valid;  // already on the entry after the one that went
    if (m_pos + 1 < m_group.size()) {
        ++m_pos;
        return true;
    }
    return StepOut(true);
}

bool IndexCursor::Prior() {
    CursorScope scope(m_t);
    if (!m_valid) return false;
    Resync();
    if (!m_valid) {
        // Nothing at or after the current entry is left: the one before it is the last.
        m_tree.Last();
        return Land(false);
    }
    if (m_pos > 0) {
        --m_pos;
        return true;
    }
    return StepOut(false);
}

bool IndexCursor::GoTo(const RecordRef& ref) {
    CursorScope scope(m_t);
    Target target;
    target.ref = ref;
    if (!m_t.ReadColumnValues(m_index, ref, &target.key, target.full)) {
        m_valid = false;
        return false;
    }
    bool exact = false;
    if (!SeekTarget(target, exact) || !exact) m_valid = false;
    return m_valid;
}

std::optional<uint64_t> IndexCursor::Position() {
    CursorScope scope(m_t);
    if (!m_valid || !Resync()) return std::nullopt;
    // The group's first entry in tree order, found again when the tree cursor moved off it.
    BTree::Cursor first(Tree());
    uint8_t value[kRecordRefSize];
    EncodeRecordRef(m_treeFirst.ref, value);
    if (!first.Seek(m_treeFirst.key.data(), value) || DecodeRecordRef(first.Value()) != m_treeFirst.ref)
        return std::nullopt;
    const std::optional<uint64_t> rank = first.Rank();
    if (!rank) return std::nullopt;
    return *rank + m_pos;
}

bool IndexCursor::SeekPosition(uint64_t position) {
    CursorScope scope(m_t);
    if (!m_tree.SeekRank(position)) {
        m_valid = false;
        m_generation = m_t.generation;
        return false;
    }
    m_generation = m_t.generation;
    m_valid = true;
    // The group spans the tree positions from its first entry on: the entry at this position is the
    // member at the same place of the group's full order.
    m_pos = LoadGroup();
    return true;
}

bool IndexCursor::PreparePositions(size_t mostSteps) {
    CursorScope scope(m_t);
    return Tree().ReadLeafRanks(mostSteps);
}

bool IndexCursor::Seek(const Record& keyValues) {
    CursorScope scope(m_t);
    const IndexKey& key = Key();
    const size_t given = std::min(keyValues.size(), key.ColumnCount());
    Record record(m_t.format->FieldCount());
    Target target;
    target.full.assign(key.ColumnCount(), Value());
    for (size_t c = 0; c < given; ++c) {
        const size_t field = static_cast<size_t>(key.ColumnField(c));
        record[field] = NormalizeValue(m_t.Schema().fields[field], keyValues[c]);
        if (key.ColumnCuts(c)) target.full[c] = record[field];
    }
    std::vector<uint8_t> stored(m_t.format->Width());
    m_t.format->Encode(record, stored.data());
    target.key.resize(key.Length());
    key.Build(stored.data(), target.key.data(), given);
    bool exact = false;
    return SeekTarget(target, exact);
}

}  // namespace quorvane
