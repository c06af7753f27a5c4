// The entries of an index led by a string field that may hold a value whose primary weights equal a
// plain text's, or begin with them (StoredTable::ScanIndexTextEntries).
//
// The tree is ordered by the key's text under the collation, which orders by primary weights first:
// the entries whose text weighs at least as much as a given text start at one place and run on. Three
// kinds of entries may hold a value looked for:
//  - those whose text's weights equal the target's, or (for a prefix) begin with them: one run from
//    the first entry that weighs at least the target;
//  - keys cut short whose text's weights are a proper beginning of the target's: the value goes on
//    past the cut. For each beginning of the target, the keys weighing exactly that lie in one run.
#include <cctype>
#include <cstring>
#include <optional>

#include "store/file/StoreImpl.h"
#include "store/platform/Collation.h"

namespace quorvane {

namespace {

// The leading column's text in a key (its characters up to the terminating zero); nothing for null.
std::optional<std::string_view> LeadingText(const IndexKey& key, const uint8_t* entry) {
    const std::string_view bytes = key.ColumnBytes(entry, 0);
    if (bytes[0] != 0) return std::nullopt;
    return std::string_view(bytes.data() + 1, strnlen(bytes.data() + 1, bytes.size() - 1));
}

// A search key whose leading column holds `text` as a record's key would (its first characters and
// the cut flag where the column cuts), the other columns absent.
std::vector<uint8_t> TextProbe(const IndexKey& key, std::string_view text) {
    std::vector<uint8_t> probe(key.Length(), 0);
    key.MarkAbsentFrom(probe.data(), 1);
    const std::string_view bytes = key.ColumnBytes(probe.data(), 0);
    uint8_t* column = probe.data() + (reinterpret_cast<const uint8_t*>(bytes.data()) - probe.data());
    const bool cuts = key.ColumnCuts(0);
    const size_t chars = bytes.size() - (cuts ? 3 : 2);  // null byte, zero terminator, cut flag
    std::memcpy(column + 1, text.data(), std::min(text.size(), chars));
    if (cuts) column[bytes.size() - 1] = text.size() > chars ? 1 : 0;
    return probe;
}

// Whether a text weighs less than `from` (its weights end or differ below `from`'s).
bool WeighsLess(std::string_view text, std::string_view from) {
    const PrimaryRelation r = ComparePrimaries(text, from);
    return r == PrimaryRelation::kBelow || r == PrimaryRelation::kBeginning;
}

}  // namespace

bool StoredTable::CanScanTextEntries(int index) const {
    const TableSchema& schema = m_impl->metadata.schema;
    const IndexDef& def = schema.indexes.at(static_cast<size_t>(index));
    if (def.columns.empty() || def.columns.front().descending || !UsesStoreCollation()) return false;
    const int field = schema.FieldIndex(def.columns.front().fieldName);
    if (field < 0) return false;
    const StorageType storage = schema.fields[static_cast<size_t>(field)].Storage();
    return storage == StorageType::kString || storage == StorageType::kFixedString;
}

void StoredTable::ScanIndexTextEntries(int index, std::string_view target, bool prefix, const EntryVisitor& visit) {
    auto owner = m_impl->Lock();
    ReadSnapshot still(*this);
    OperationScope scope(*m_impl->storeImpl, false);
    Impl& t = *m_impl;
    t.EnsureLoaded();
    const IndexKey& key = *t.keys.at(static_cast<size_t>(index));
    BTree& tree = *t.trees.at(static_cast<size_t>(index));
    const uint32_t width = key.Length() + kRecordRefSize;

    std::string previous;  // the leading column's key bytes of the previous entry handed on that held its value
    bool havePrevious = false;
    Value value;
    std::vector<uint8_t> scratch;
    // `continuesRun`: the entry has the key bytes of the entry handed on just before it.
    auto hand = [&](const uint8_t* entry, bool continuesRun) {
        const std::string_view bytes = key.ColumnBytes(entry, 0);
        const bool same = havePrevious && (continuesRun || bytes == previous);
        if (!same) {
            havePrevious = key.ColumnValue(entry, 0, value, scratch);
            if (havePrevious) previous.assign(bytes);
        }
        return visit(DecodeRecordRef(entry + key.Length()), havePrevious ? &value : nullptr, same);
    };

    enum class Verdict { kSkip, kHand, kStop };
    // Walks from the first entry whose text weighs at least `from`, judging each; false when `visit`
    // stopped the scan.
    auto walk = [&](std::string_view from, const std::function<Verdict(const uint8_t*, std::string_view)>& judge) {
        // The least string of the weights is their text in lower case; the entries before the probe are
        // looked at all the same, in case another string of those weights sorts lower.
        std::string lowered(from);
        for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::vector<uint8_t> probe = TextProbe(key, lowered);
        BTree::Cursor cursor(tree);
        std::vector<uint8_t> startKey, startValue;
        auto keepStart = [&] {
            startKey.assign(cursor.Key(), cursor.Key() + key.Length());
            startValue.assign(cursor.Value(), cursor.Value() + kRecordRefSize);
        };
        const bool found = cursor.Seek(probe.data(), nullptr);
        if (found) keepStart();
        for (bool more = found ? cursor.Prior() : cursor.Last(); more; more = cursor.Prior()) {
            const std::optional<std::string_view> text = LeadingText(key, cursor.Key());
            if (!text || WeighsLess(*text, from)) break;
            keepStart();
        }
        if (startKey.empty()) return true;
        // Most runs looked for hold nothing: their first entry already ends the walk, which then needs
        // no second descent of the tree.
        if (const std::optional<std::string_view> first = LeadingText(key, startKey.data())) {
            if (judge(startKey.data(), *first) == Verdict::kStop) return true;
        }
        bool go = true;
        // The entries of one value mostly follow each other, and the collator costs more than the walk:
        // each run of equal key bytes (value and cut flag) is judged once.
        std::string runBytes;
        bool inRun = false;
        Verdict verdict = Verdict::kSkip;
        tree.WalkLeaves(startKey.data(), startValue.data(), [&](const uint8_t* entries, uint32_t count) {
            for (const uint8_t* entry = entries; entry < entries + size_t(count) * width; entry += width) {
                const std::string_view bytes = key.ColumnBytes(entry, 0);
                const bool continuesRun = inRun && bytes == runBytes;
                if (!continuesRun) {
                    runBytes.assign(bytes);
                    inRun = true;
                    const std::optional<std::string_view> text = LeadingText(key, entry);
                    verdict = text ? judge(entry, *text) : Verdict::kSkip;
                }
                switch (verdict) {
                    case Verdict::kSkip:
                        break;
                    case Verdict::kHand:
                        if (!hand(entry, continuesRun)) return go = false;
                        break;
                    case Verdict::kStop:
                        return false;
                }
            }
            return true;
        });
        return go;
    };

    // Texts weighing the target's weights, or (prefix) beginning with them.
    const bool more = walk(target, [&](const uint8_t*, std::string_view text) {
        switch (ComparePrimaries(text, target)) {
            case PrimaryRelation::kEqual:
                return Verdict::kHand;
            case PrimaryRelation::kLonger:
                return prefix ? Verdict::kHand : Verdict::kStop;
            case PrimaryRelation::kAbove:
                return Verdict::kStop;
            default:
                return Verdict::kSkip;  // a proper beginning of the target: the runs below
        }
    });
    if (!more || !key.ColumnCuts(0)) return;
    // Cut keys whose text weighs a proper beginning of the target's weights.
    for (size_t j = 0; j < target.size(); ++j) {
        const std::string_view beginning = target.substr(0, j);
        const bool go = walk(beginning, [&](const uint8_t* entry, std::string_view text) {
            if (ComparePrimaries(text, beginning) != PrimaryRelation::kEqual) return Verdict::kStop;
            return key.IsCutAt(entry, 0) ? Verdict::kHand : Verdict::kSkip;
        });
        if (!go) return;
    }
}

}  // namespace quorvane
