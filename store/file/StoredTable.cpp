/*
 * Implements StoredTable's reads, scans and writes on top of TableCore's structures: a record
 * format, one IndexKey and B-tree per index, record pages, blob pages and the table's counters.
 * Each public operation first pins the owning store through Lock, then opens an OperationScope (a
 * write one for changes) and calls EnsureLoaded before it touches cached state. Writes call
 * Prepare outside the transaction to normalise the record, assign automatic values, build index
 * keys and check unique indexes. They then write blobs, the record, index entries and counters
 * inside StoreCore::Change, moving generation on so that cursors find their place again. Scans
 * that call back into the caller hold a ReadSnapshot for their whole walk.
 */
#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/file/StoreImpl.h"
#include "store/file/TableCursors.h"

namespace quorvane {

namespace {

// Three-way result built from RecordRef's < and ==; Compare falls back on it when index keys tie
// or no index is given.
int CompareRefs(const RecordRef& a, const RecordRef& b) {
    return a < b ? -1 : (a == b ? 0 : 1);
}

// The next automatic value after `last`: the increment added, or the restart value when the field
// cycles past its maximum.
int64_t NextAutoIncValue(const FieldDef& field, int64_t last) {
    // The largest value the field's storage can hold: the int64 maximum for kInt64 storage,
    // otherwise the int32 maximum.
    const int64_t storageMax = field.Storage() == StorageType::kInt64 ? std::numeric_limits<int64_t>::max()
                                                                      : std::numeric_limits<int32_t>::max();
    const int64_t max = std::min(field.autoMax, storageMax);
    // A configured increment of zero or less counts as 1.
    const int64_t increment = field.autoIncrement > 0 ? field.autoIncrement : 1;
    // The sum is formed only when it stays at or below max: with max 100 and increment 5, last 95
    // yields 100, while last 96 goes on to the cycle check.
    if (last <= max - increment) return last + increment;
    // A cycling field starts over at its restart value; a field that does not cycle throws
    // kAutoincMaxExceeded.
    if (field.autoCycled) return field.autoRestartValue;
    throw EABSException(native::kAutoincMaxExceeded,
                        Format("Autoinc max value exceeded for field '%s'", field.name.c_str()));
}

}  // namespace

// ---- TableCore -------------------------------------------------------------------------

void TableCore::Open(StoreCore& owner, const TableListEntry& listEntry) {
    // Must come first, because Pages() reads through storeImpl.
    storeImpl = &owner;
    entry = listEntry;
    PageManager& pages = Pages();
    // A failure here propagates before format, keys, trees and page maps are built.
    metadata = TableMetadata::Read(pages, entry.metadataPage);
    format = std::make_unique<RecordFormat>(metadata.schema.fields);
    // AUTOINC positions in field order; counters.autoIncLast is matched to them by position, and
    // EnsureLoaded checks that the counts agree.
    for (size_t i = 0; i < metadata.schema.fields.size(); ++i)
        if (metadata.schema.fields[i].type == FieldType::kAutoInc) autoIncFields.push_back(static_cast<int>(i));
    for (const auto& index : metadata.schema.indexes) {
        // Each IndexKey is held on the heap, so the comparator handed to its BTree keeps pointing
        // at it while the vector grows.
        keys.push_back(std::make_unique<IndexKey>(*format, index));
        const IndexKey& key = *keys.back();
        // Each tree entry is the key bytes followed by a kRecordRefSize reference, which is the
        // layout ScanIndexEntries steps through.
        trees.push_back(std::make_unique<BTree>(pages, static_cast<uint32_t>(index.rootPage), key.Length(),
                                                kRecordRefSize, key.Comparator()));
    }
    records = std::make_unique<RecordPages>(pages, metadata.recordPageIndexRoot, format->Width(), entry.tableNumber);
    blobs = std::make_unique<BlobPages>(pages, metadata.blobPageIndexRoot);
}

void TableCore::ThrowNotFound() const {
    throw EABSException(native::kTableNotFound, Format("Table '%s' not found", entry.name.c_str()));
}

void TableCore::EnsureLoaded() {
    // Once a table has been found missing it stays dropped, and every later call throws without
    // reading the table list again.
    if (dropped) ThrowNotFound();
    // loaded is cleared only by Invalidate, so the file is read again only after a rollback or
    // another process's commit.
    if (loaded) return;
    // Another process may have deleted or replaced the table since it was opened.
    TableList list = storeImpl->LoadTableList();
    const TableListEntry* now = list.Find(entry.name);
    // The table is gone when its name is absent or when its entry no longer compares equal to the
    // one it was opened with.
    if (!now || !(*now == entry)) {
        dropped = true;
        ThrowNotFound();
    }
    // Counters come from the file, so values that a rollback undid or that another process
    // committed are seen.
    counters = TableCounters::Read(Pages(), entry.countersPage);
    // Every AUTOINC field needs its own last value; a count that differs means the counters do not
    // fit the schema.
    if (counters.autoIncLast.size() != autoIncFields.size())
        throw EABSException(native::kInvalidDatabaseFormat, "Invalid database format");
    // The in-memory record counts and blob free-space maps are reloaded before the table is marked
    // loaded.
    records->Load();
    blobs->Load();
    loaded = true;
}

// The returned shared_ptr keeps the store, and with it storeImpl, alive for the caller's
// operation. A closed store and a dropped table are both reported as not found.
std::shared_ptr<Store> TableCore::Lock() {
    std::shared_ptr<Store> owner = store.lock();
    if (!owner || dropped) ThrowNotFound();
    return owner;
}

// Copies the fixed-width record while holder pins its page. Update and Delete depend on this copy
// staying as it was while they rewrite the record.
std::vector<uint8_t> TableCore::ReadStored(const RecordRef& ref) {
    PageRef holder;
    const uint8_t* p = records->Read(ref, holder);
    return std::vector<uint8_t>(p, p + format->Width());
}

// Builds the full-length key of one index from a record's encoded bytes.
std::vector<uint8_t> TableCore::KeyOf(int index, const uint8_t* stored) const {
    std::vector<uint8_t> key(keys[static_cast<size_t>(index)]->Length());
    keys[static_cast<size_t>(index)]->Build(stored, key.data());
    return key;
}

// A field's byte range runs from its offset to the next field's offset, or to the record width for
// the last field. For example, offsets 0, 4 and 12 with width 20 give field 1 bytes 4..12 and
// field 2 bytes 12..20.
bool TableCore::IndexFieldsDiffer(int index, const uint8_t* a, const uint8_t* b) const {
    const IndexKey& key = *keys[static_cast<size_t>(index)];
    for (size_t c = 0; c < key.ColumnCount(); ++c) {
        const size_t field = static_cast<size_t>(key.ColumnField(c));
        if (format->IsNull(a, field) != format->IsNull(b, field)) return true;
        const uint32_t from = format->Offset(field);
        const uint32_t to = field + 1 < format->FieldCount() ? format->Offset(field + 1) : format->Width();
        if (std::memcmp(a + from, b + from, to - from) != 0) return true;
    }
    return false;
}

// Only the cut columns are copied, taken by their field position in the normalised record; every
// other slot stays a default Value.
Record TableCore::ColumnValues(int index, const Record& normalised) const {
    const IndexKey& key = *keys[static_cast<size_t>(index)];
    Record values(key.ColumnCount());
    for (size_t c = 0; c < key.ColumnCount(); ++c)
        if (key.ColumnCuts(c)) values[c] = normalised[static_cast<size_t>(key.ColumnField(c))];
    return values;
}

// A missing record returns false and leaves values and key untouched. Otherwise only the cut
// columns are decoded, and the key is built from the same stored bytes when it is asked for.
bool TableCore::ReadColumnValues(int index, const RecordRef& ref, std::vector<uint8_t>* key, Record& values) {
    if (!records->Exists(ref)) return false;
    PageRef holder;
    const uint8_t* stored = records->Read(ref, holder);
    const IndexKey& k = *keys[static_cast<size_t>(index)];
    values.assign(k.ColumnCount(), Value());
    for (size_t c = 0; c < k.ColumnCount(); ++c)
        if (k.ColumnCuts(c)) values[c] = format->DecodeField(stored, static_cast<size_t>(k.ColumnField(c)));
    if (key) *key = KeyOf(index, stored);
    return true;
}

int TableCore::Compare(int index, const Record& a, const RecordRef& refA, const Record& b,
                       const RecordRef& refB) const {
    // A negative index skips the key comparison, so only the references decide.
    if (index >= 0) {
        // Only the index's columns matter: normalise and encode just those fields.
        const IndexKey& key = *keys[static_cast<size_t>(index)];
        // These are full-width records so that Encode can run on them. Fields outside the index
        // stay default, and index fields beyond a shorter input record are left unset.
        Record na(format->FieldCount()), nb(format->FieldCount());
        for (size_t c = 0; c < key.ColumnCount(); ++c) {
            const size_t f = static_cast<size_t>(key.ColumnField(c));
            if (f < a.size()) na[f] = NormalizeValue(format->Field(f), a[f]);
            if (f < b.size()) nb[f] = NormalizeValue(format->Field(f), b[f]);
        }
        // Encoding and then building the keys gives both records the same byte form the tree
        // holds, so the result follows the index's order.
        std::vector<uint8_t> sa(format->Width()), sb(format->Width());
        format->Encode(na, sa.data());
        format->Encode(nb, sb.data());
        std::vector<uint8_t> ka = KeyOf(index, sa.data()), kb = KeyOf(index, sb.data());
        // Key bytes together with the cut columns' values give the index's full order; the
        // reference decides only when they tie.
        int r = key.CompareFull(ka.data(), ColumnValues(index, na), kb.data(), ColumnValues(index, nb));
        if (r != 0) return r;
    }
    return CompareRefs(refA, refB);
}

// ---- StoredTable -------------------------------------------------------------------------------

namespace {

// What one insertion or update will write, worked out before anything is written.
struct PreparedRecord {
    // Insert and Update copy the AUTOINC slots of this back into the caller's record.
    Record values;                           // normalised, automatic values assigned
    // Blob fields receive their references only inside the transaction, once their contents have
    // been written.
    std::vector<uint8_t> stored;             // blob references still to be set
    // An empty key leaves the index untouched, both in the unique check and in Update's tree
    // changes.
    std::vector<std::vector<uint8_t>> keys;  // one per index; empty for an update that leaves it alone
    // The last automatic values once this record is counted; they reach the counters only inside
    // the change.
    std::vector<int64_t> autoIncLast;
};

// For an update, `old` is the record as stored: an index whose fields the update leaves as they are
// keeps its entry, so its key is neither built nor checked.
PreparedRecord Prepare(TableCore& t, const Record& record, const RecordRef* updating, const uint8_t* old = nullptr) {
    PreparedRecord p;
    p.values = t.format->Normalize(record);
    // Works on a copy of the last values, so a throw during Prepare leaves the table's counters as
    // they were.
    p.autoIncLast = t.counters.autoIncLast;
    for (size_t k = 0; k < t.autoIncFields.size(); ++k) {
        const size_t field = static_cast<size_t>(t.autoIncFields[k]);
        Value& v = p.values[field];
        // A null AUTOINC field takes the next value. For example, with last 41 and increment 1 it
        // gets 42, and 42 becomes the new last.
        if (v.IsNull()) {
            int64_t next = NextAutoIncValue(t.Schema().fields[field], p.autoIncLast[k]);
            v = Value::Integer(next);
            p.autoIncLast[k] = next;
        } else if (v.i > p.autoIncLast[k]) {
            p.autoIncLast[k] = v.i;
        }
    }
    p.stored.assign(t.format->Width(), 0);
    t.format->Encode(p.values, p.stored.data());
    p.keys.resize(t.keys.size());
    for (size_t i = 0; i < t.keys.size(); ++i) {
        const int index = static_cast<int>(i);
        // For an insert (no old form) every key is built; for an update only the indexes whose
        // fields changed in null bit or bytes get one.
        if (!old || t.IndexFieldsDiffer(index, old, p.stored.data())) p.keys[i] = t.KeyOf(index, p.stored.data());
    }
    // Unique indexes: no other record may have the same key in the full order.
    for (size_t i = 0; i < t.keys.size(); ++i) {
        // Skips indexes that are not unique and indexes that the update leaves alone.
        if (!t.Schema().indexes[i].unique || p.keys[i].empty()) continue;
        const IndexKey& key = *t.keys[i];
        BTree::Cursor cursor(*t.trees[i]);
        Record mine = t.ColumnValues(static_cast<int>(i), p.values);
        // Seeks to the first entry at or after the new key and walks on while the key bytes
        // compare equal, because records that share key bytes can still differ in the full order.
        for (bool ok = cursor.Seek(p.keys[i].data(), nullptr); ok && key.Compare(cursor.Key(), p.keys[i].data()) == 0;
             ok = cursor.Next()) {
            RecordRef other = DecodeRecordRef(cursor.Value());
            // The record being updated never clashes with itself.
            if (updating && other == *updating) continue;
            Record theirs;
            // When columns are cut, the other record's values must be read from its page; without
            // cuts, theirs stays empty, as mine does.
            if (key.AnyColumnCuts()) t.ReadColumnValues(static_cast<int>(i), other, nullptr, theirs);
            // Equality in the full order means a second record with this key, which is a
            // kKeyViolation.
            if (key.CompareFull(cursor.Key(), theirs, p.keys[i].data(), mine) == 0)
                throw EABSException(native::kKeyViolation,
                                    Format("Key violation. Index '%s' of table '%s' already holds this key",
                                           t.Schema().indexes[i].name.c_str(), t.entry.name.c_str()));
        }
    }
    return p;
}

// Always called inside Change, so the counters page is written as part of the same transaction.
void SaveCounters(TableCore& t) {
    t.counters.Write(t.Pages(), t.entry.countersPage);
}

}  // namespace

// Starts with an empty Impl; Open fills it in.
StoredTable::StoredTable() : m_impl(std::make_unique<Impl>()) {}

// Name, Schema and TableNumber return values fixed at Open, without locking the store.
const std::string& StoredTable::Name() const {
    return m_impl->entry.name;
}
const TableSchema& StoredTable::Schema() const {
    return m_impl->metadata.schema;
}
int32_t StoredTable::TableNumber() const {
    return m_impl->entry.tableNumber;
}

// EnsureLoaded first, so the count reflects the latest commit it can see.
uint32_t StoredTable::RecordCount() {
    auto owner = m_impl->Lock();
    OperationScope scope(*m_impl->storeImpl, false);
    m_impl->EnsureLoaded();
    return m_impl->counters.recordCount;
}

uint32_t StoredTable::ChangeCounter() {
    auto owner = m_impl->Lock();
    OperationScope scope(*m_impl->storeImpl, false);
    m_impl->EnsureLoaded();
    return m_impl->counters.changeCounter;
}

// No EnsureLoaded here: generation is held in memory and moves on through Invalidate and writes,
// not through the file.
uint64_t StoredTable::Generation() {
    auto owner = m_impl->Lock();
    OperationScope scope(*m_impl->storeImpl, false);  // catches up with other processes first
    return m_impl->generation;
}

Record StoredTable::Read(const RecordRef& ref, bool withBlobs) {
    auto owner = m_impl->Lock();
    OperationScope scope(*m_impl->storeImpl, false);
    Impl& t = *m_impl;
    t.EnsureLoaded();
    PageRef holder;
    const uint8_t* stored = t.records->Read(ref, holder);
    // Decode leaves blob fields in their stored form; the loop below replaces them only when
    // withBlobs is set.
    Record record = t.format->Decode(stored);
    if (!withBlobs) return record;
    for (size_t f = 0; f < t.format->FieldCount(); ++f) {
        if (!t.format->IsBlob(f)) continue;
        auto blob = t.format->GetBlobRef(stored, f);
        if (!blob) continue;
        const FieldDef& field = t.Schema().fields[f];
        // Each non-null blob reference is read in full and stored as bytes or as a string,
        // depending on the field's storage type.
        std::string bytes = t.blobs->Read(field, *blob);
        record[f] =
            field.Storage() == StorageType::kBlob ? Value::Bytes(std::move(bytes)) : Value::String(std::move(bytes));
    }
    return record;
}

void TableCore::DecodeFields(const uint8_t* stored, const std::vector<int>& fields, Record& record) {
    for (int f : fields) {
        const size_t field = static_cast<size_t>(f);
        if (!format->IsBlob(field)) {
            // at() throws for a field position outside the record.
            record.at(field) = format->DecodeField(stored, field);
            continue;
        }
        Value& value = record.at(field);
        auto blob = format->GetBlobRef(stored, field);
        if (!blob) {
            // A blob field without a reference decodes as null.
            value = Value();
            continue;
        }
        // Into the value's own room: a scan hands over one record again and again.
        const FieldDef& def = Schema().fields[field];
        blobs->ReadInto(def, *blob, value.s);
        // The kind is set by hand because ReadInto fills only the string; blob storage gives
        // bytes, and any other storage gives text.
        value.kind = def.Storage() == StorageType::kBlob ? Value::Kind::kBytes : Value::Kind::kString;
    }
}

Record StoredTable::ReadFields(const RecordRef& ref, const std::vector<int>& fields) {
    auto owner = m_impl->Lock();
    OperationScope scope(*m_impl->storeImpl, false);
    Impl& t = *m_impl;
    t.EnsureLoaded();
    PageRef holder;
    const uint8_t* stored = t.records->Read(ref, holder);
    // Fields that are not listed stay default in this FieldCount-sized record.
    Record record(t.format->FieldCount());
    t.DecodeFields(stored, fields, record);
    return record;
}

void StoredTable::ScanFields(const std::vector<int>& fields, const FieldVisitor& visit) {
    auto owner = m_impl->Lock();
    // Held still, so that a read the visit makes (a memo on demand) cannot catch up with another
    // process's commit and drop the table state this walk stands on.
    ReadSnapshot still(*this);
    OperationScope scope(*m_impl->storeImpl, false);
    Impl& t = *m_impl;
    t.EnsureLoaded();
    // One Record is refilled for each record and only the listed fields change, so the other slots
    // stay default throughout.
    Record record(t.format->FieldCount());
    t.records->ForEach([&](const RecordRef& ref, const uint8_t* stored) {
        t.DecodeFields(stored, fields, record);
        return visit(ref, record);
    });
}

std::vector<uint8_t> TableCore::SearchKey(int index, const Record& from) const {
    if (from.empty()) return {};
    const IndexKey& key = *keys.at(static_cast<size_t>(index));
    // Values beyond the index's column count are ignored, and fewer values make a prefix probe.
    const size_t given = std::min(from.size(), key.ColumnCount());
    Record values(format->FieldCount());
    for (size_t c = 0; c < given; ++c) {
        const size_t field = static_cast<size_t>(key.ColumnField(c));
        // For example, an index on (a, b) with from = {x} normalises x into a's field, encodes the
        // record, and builds a key of one column.
        values[field] = NormalizeValue(Schema().fields[field], from[c]);
    }
    std::vector<uint8_t> stored(format->Width());
    format->Encode(values, stored.data());
    std::vector<uint8_t> probe(key.Length());
    key.Build(stored.data(), probe.data(), given);
    return probe;
}

bool TableCore::SeekIndex(int index, const Record& from, BTree::Cursor& cursor) {
    // An empty from starts at the tree's first entry.
    if (from.empty()) return cursor.First();
    return cursor.Seek(SearchKey(index, from).data(), nullptr);
}

void StoredTable::ScanIndexFields(int index, const Record& from, const std::vector<int>& fields,
                                  const FieldVisitor& visit) {
    auto owner = m_impl->Lock();
    ReadSnapshot still(*this);
    OperationScope scope(*m_impl->storeImpl, false);
    Impl& t = *m_impl;
    t.EnsureLoaded();
    BTree::Cursor cursor(*t.trees.at(static_cast<size_t>(index)));
    bool more = t.SeekIndex(index, from, cursor);
    Record record(t.format->FieldCount());
    for (; more; more = cursor.Next()) {
        const RecordRef ref = DecodeRecordRef(cursor.Value());
        PageRef holder;
        // Each entry's record is read through its reference while holder pins the page during the
        // decode.
        t.DecodeFields(t.records->Read(ref, holder), fields, record);
        // A false from visit ends the walk.
        if (!visit(ref, record)) return;
    }
}

void StoredTable::ScanIndexEntries(int index, const Record& from, const EntryVisitor& visit) {
    auto owner = m_impl->Lock();
    ReadSnapshot still(*this);
    OperationScope scope(*m_impl->storeImpl, false);
    Impl& t = *m_impl;
    t.EnsureLoaded();
    const IndexKey& key = *t.keys.at(static_cast<size_t>(index));
    // An empty from gives an empty probe, so WalkLeaves gets nullptr and starts at the first leaf.
    const std::vector<uint8_t> probe = t.SearchKey(index, from);
    const uint32_t width = key.Length() + kRecordRefSize;
    std::string previous;  // the leading column's key bytes of the previous entry that held its value
    bool havePrevious = false;
    Value value;
    std::vector<uint8_t> scratch;
    t.trees.at(static_cast<size_t>(index))
        ->WalkLeaves(probe.empty() ? nullptr : probe.data(), nullptr, [&](const uint8_t* entries, uint32_t count) {
            // Entries lie back to back in each leaf, width bytes apart, with the key first and the
            // reference last.
            for (const uint8_t* entry = entries; entry < entries + size_t(count) * width; entry += width) {
                const std::string_view bytes = key.ColumnBytes(entry, 0);
                // same tells the visitor that the leading column's bytes match the previous
                // decoded entry, so the value it already received still applies.
                const bool same = havePrevious && bytes == previous;
                if (!same) {
                    // When ColumnValue yields no value, the visitor gets null and the next entry
                    // is decoded afresh.
                    havePrevious = key.ColumnValue(entry, 0, value, scratch);
                    if (havePrevious) previous.assign(bytes);
                }
                // A false from the visitor is passed on as the leaf callback's result.
                if (!visit(DecodeRecordRef(entry + key.Length()), havePrevious ? &value : nullptr, same)) return false;
            }
            return true;
        });
}

bool StoredTable::LeadingValuesInKeys(int index) const {
    const IndexKey& key = *m_impl->keys.at(static_cast<size_t>(index));
    // True only when there is a column, its key bytes tell its values, and that column is not cut.
    return key.ColumnCount() > 0 && key.BytesTellValues(0) && !key.ColumnCuts(0);
}

std::optional<std::vector<RecordRef>> StoredTable::FirstRecordOfEachLeadingValue(int index, size_t maxRecordReads) {
    auto owner = m_impl->Lock();
    ReadSnapshot still(*this);
    OperationScope scope(*m_impl->storeImpl, false);
    Impl& t = *m_impl;
    t.EnsureLoaded();
    const IndexKey& key = *t.keys.at(static_cast<size_t>(index));
    // When the leading column's bytes do not tell its values, entries cannot be grouped and there
    // is no answer.
    if (!key.BytesTellValues(0)) return std::nullopt;
    const size_t field = static_cast<size_t>(key.ColumnField(0));
    const uint32_t width = key.Length() + kRecordRefSize;
    // By the value's key bytes (which start with its null byte, 0 or 1), or by "\x02" and the full text
    // where the key cut it; those records are read once the entries have shown there are few.
    std::unordered_map<std::string, RecordRef> firsts;
    std::vector<RecordRef> cut;
    // Keeps the smallest reference for each id and returns its slot. References into an
    // unordered_map stay valid across later inserts, so `first` may keep pointing at the slot.
    auto keep = [&firsts](const std::string& id, const RecordRef& ref) -> RecordRef& {
        auto [it, added] = firsts.try_emplace(id, ref);
        if (!added && ref < it->second) it->second = ref;
        return it->second;
    };
    // The entries of one value follow each other, in reference order, unless values that compare equal
    // but differ in their bytes share their place in the order: the map is consulted at each change.
    std::string previous;
    RecordRef* first = nullptr;  // the map's entry of the previous entry's value
    bool tooMany = false;
    t.trees.at(static_cast<size_t>(index))->WalkLeaves(nullptr, nullptr, [&](const uint8_t* entries, uint32_t count) {
        for (const uint8_t* entry = entries; entry < entries + size_t(count) * width; entry += width) {
            const RecordRef ref = DecodeRecordRef(entry + key.Length());
            if (key.IsCutAt(entry, 0)) {
                // Cut entries cannot be grouped by their bytes and are read later. One more than
                // maxRecordReads stops the walk and makes the whole answer nullopt; with
                // maxRecordReads 0, the first cut entry already does.
                if (cut.size() >= maxRecordReads) {
                    tooMany = true;
                    return false;
                }
                cut.push_back(ref);
                continue;
            }
            const std::string_view bytes = key.ColumnBytes(entry, 0);
            // A change of bytes looks the value up in the map again, because a value that compares
            // equal may have been seen earlier.
            if (first == nullptr || bytes != previous) {
                previous.assign(bytes);
                first = &keep(previous, ref);
            } else if (ref < *first) {
                *first = ref;
            }
        }
        return true;
    });
    if (tooMany) return std::nullopt;
    std::string id;
    for (const RecordRef& ref : cut) {
        PageRef holder;
        // Each cut record is read and grouped by its full decoded text.
        id = '\x02' + t.format->DecodeField(t.records->Read(ref, holder), field).s;
        keep(id, ref);
    }
    std::vector<RecordRef> refs;
    refs.reserve(firsts.size());
    for (const auto& [value, ref] : firsts) refs.push_back(ref);
    // Map order is arbitrary, so the first references are sorted before they are returned.
    std::sort(refs.begin(), refs.end());
    return refs;
}

bool StoredTable::Exists(const RecordRef& ref) {
    auto owner = m_impl->Lock();
    OperationScope scope(*m_impl->storeImpl, false);
    m_impl->EnsureLoaded();
    return m_impl->records->Exists(ref);
}

RecordRef StoredTable::Insert(Record& record) {
    auto owner = m_impl->Lock();
    OperationScope scope(*m_impl->storeImpl, true);
    Impl& t = *m_impl;
    t.EnsureLoaded();
    // Prepared before Change, so a key violation or an exceeded autoinc maximum throws before
    // anything is written.
    PreparedRecord p = Prepare(t, record, nullptr);
    RecordRef ref;
    t.storeImpl->Change([&] {
        // Moved on inside the change, so any cursor open on the table finds its place again.
        ++t.generation;
        // Blobs are written first, and their references go into the stored bytes before the record
        // is inserted.
        for (size_t f = 0; f < t.format->FieldCount(); ++f)
            if (t.format->IsBlob(f) && !p.values[f].IsNull())
                t.format->SetBlobRef(p.stored.data(), f, t.blobs->Write(t.Schema().fields[f], p.values[f].s));
        // The reference of the new record is what each index entry points to.
        ref = t.records->Insert(p.stored.data());
        uint8_t value[kRecordRefSize];
        EncodeRecordRef(ref, value);
        for (size_t i = 0; i < t.trees.size(); ++i) t.trees[i]->Insert(p.keys[i].data(), value);
        t.counters.autoIncLast = p.autoIncLast;
        ++t.counters.recordCount;
        ++t.counters.changeCounter;
        SaveCounters(t);
    });
    // The caller's record may be shorter than the field list; it is extended so the assigned
    // automatic values can be written back into it.
    if (record.size() < p.values.size()) record.resize(p.values.size());
    for (int field : t.autoIncFields) record[static_cast<size_t>(field)] = p.values[static_cast<size_t>(field)];
    return ref;
}

void StoredTable::Update(const RecordRef& ref, Record& record, Record* stored) {
    auto owner = m_impl->Lock();
    OperationScope scope(*m_impl->storeImpl, true);
    Impl& t = *m_impl;
    t.EnsureLoaded();
    // The old stored form is copied before Prepare, so that unchanged indexes and blobs can be
    // recognised.
    std::vector<uint8_t> old = t.ReadStored(ref);
    PreparedRecord p = Prepare(t, record, &ref, old.data());
    t.storeImpl->Change([&] {
        ++t.generation;
        for (size_t f = 0; f < t.format->FieldCount(); ++f) {
            if (!t.format->IsBlob(f)) continue;
            const FieldDef& field = t.Schema().fields[f];
            auto oldBlob = t.format->GetBlobRef(old.data(), f);
            const Value& now = p.values[f];
            // Recognising an unchanged blob means reading the old contents in full and comparing
            // them with the new value.
            if (oldBlob && !now.IsNull() && t.blobs->Read(field, *oldBlob) == now.s) {
                t.format->SetBlobRef(p.stored.data(), f, *oldBlob);  // unchanged: keep it where it is
                continue;
            }
            // Otherwise the old blob is erased, and only a non-null new value gets a new blob.
            if (oldBlob) t.blobs->Erase(*oldBlob);
            if (!now.IsNull()) t.format->SetBlobRef(p.stored.data(), f, t.blobs->Write(field, now.s));
        }
        uint8_t value[kRecordRefSize];
        EncodeRecordRef(ref, value);
        for (size_t i = 0; i < t.trees.size(); ++i) {
            if (p.keys[i].empty()) continue;  // the index's fields are as they were
            std::vector<uint8_t> oldKey = t.KeyOf(static_cast<int>(i), old.data());
            // Fields can differ while the rebuilt keys still match; in that case the entry stays.
            if (oldKey == p.keys[i]) continue;
            // The old key-and-reference pair must be in the tree; otherwise kIndexIntegrity is
            // thrown, which rolls back the whole change.
            if (!t.trees[i]->Erase(oldKey.data(), value))
                throw EABSException(native::kIndexIntegrity, Format("Index integrity violated. PageNo=%u EntryNo=%d",
                                                                    t.trees[i]->RootPage(), -1));
            t.trees[i]->Insert(p.keys[i].data(), value);
        }
        // Rewritten in place under the same reference, so the record count does not change.
        t.records->Write(ref, p.stored.data());
        t.counters.autoIncLast = p.autoIncLast;
        ++t.counters.changeCounter;
        SaveCounters(t);
    });
    if (record.size() < p.values.size()) record.resize(p.values.size());
    for (int field : t.autoIncFields) record[static_cast<size_t>(field)] = p.values[static_cast<size_t>(field)];
    if (stored) *stored = std::move(p.values);  // normalised: exactly what reads back
}

void StoredTable::Delete(const RecordRef& ref) {
    auto owner = m_impl->Lock();
    OperationScope scope(*m_impl->storeImpl, true);
    Impl& t = *m_impl;
    t.EnsureLoaded();
    std::vector<uint8_t> old = t.ReadStored(ref);
    t.storeImpl->Change([&] {
        ++t.generation;
        uint8_t value[kRecordRefSize];
        EncodeRecordRef(ref, value);
        for (size_t i = 0; i < t.trees.size(); ++i) {
            // Each index's entry is found by rebuilding its key from the old stored bytes.
            std::vector<uint8_t> key = t.KeyOf(static_cast<int>(i), old.data());
            if (!t.trees[i]->Erase(key.data(), value))
                throw EABSException(native::kIndexIntegrity, Format("Index integrity violated. PageNo=%u EntryNo=%d",
                                                                    t.trees[i]->RootPage(), -1));
        }
        for (size_t f = 0; f < t.format->FieldCount(); ++f)
            if (t.format->IsBlob(f))
                if (auto blob = t.format->GetBlobRef(old.data(), f)) t.blobs->Erase(*blob);
        // The record goes last, after its index entries and blobs.
        t.records->Erase(ref);
        --t.counters.recordCount;
        ++t.counters.changeCounter;
        SaveCounters(t);
    });
}

void StoredTable::Empty() {
    auto owner = m_impl->Lock();
    OperationScope scope(*m_impl->storeImpl, true);
    Impl& t = *m_impl;
    t.EnsureLoaded();
    t.storeImpl->Change([&] {
        ++t.generation;
        // Blobs on pages of their own are known only from their records; shared pages go wholesale.
        for (auto ref = t.records->First(); ref; ref = t.records->After(*ref)) {
            std::vector<uint8_t> stored = t.ReadStored(*ref);
            for (size_t f = 0; f < t.format->FieldCount(); ++f) {
                if (!t.format->IsBlob(f)) continue;
                auto blob = t.format->GetBlobRef(stored.data(), f);
                // Only references with a negative blobNo are erased one at a time; the rest go
                // with blobs->Clear().
                if (blob && blob->blobNo < 0) t.blobs->Erase(*blob);
            }
        }
        t.blobs->Clear();
        t.records->Clear();
        for (auto& tree : t.trees) tree->Clear();
        // autoIncLast is left as it is, so automatic numbering continues after an Empty.
        t.counters.recordCount = 0;
        ++t.counters.changeCounter;
        SaveCounters(t);
    });
}

std::unique_ptr<TableCursor> StoredTable::NewCursor(int index) {
    auto owner = m_impl->Lock();
    OperationScope scope(*m_impl->storeImpl, false);
    m_impl->EnsureLoaded();
    std::shared_ptr<StoredTable> self = m_impl->self.lock();
    // A negative index gives a PhysicalCursor over the record pages; any other index must name an
    // existing tree.
    if (index < 0) return std::make_unique<PhysicalCursor>(self, *m_impl);
    if (static_cast<size_t>(index) >= m_impl->trees.size())
        throw EABSException(native::kCannotFindIndex, Format("Cannot find index %d", index));
    return std::make_unique<IndexCursor>(self, *m_impl, index);
}

int StoredTable::CompareInIndex(int index, const Record& a, const RecordRef& refA, const Record& b,
                                const RecordRef& refB) {
    // No OperationScope and no EnsureLoaded: Compare uses only the format and the keys built at
    // Open. A negative index compares by reference alone.
    auto owner = m_impl->Lock();
    if (index >= static_cast<int>(m_impl->keys.size()))
        throw EABSException(native::kCannotFindIndex, Format("Cannot find index %d", index));
    return m_impl->Compare(index, a, refA, b, refB);
}

}  // namespace quorvane
