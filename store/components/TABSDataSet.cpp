#include "store/components/TABSDataSet.h"

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/components/StoreConnections.h"
#include "store/components/TABSDatabase.h"
#include "store/components/TABSLocalSession.h"
#include "store/components/TABSSession.h"

namespace quorvane {

TABSDataSet::TABSDataSet() = default;

TABSDataSet::~TABSDataSet() {
    try {
        Close();
    } catch (...) {
    }
}

std::string TABSDataSet::CurrentVersion() const {
    return TABSDatabase::kCurrentVersion;
}

void TABSDataSet::SetDatabaseName(const std::string& name) {
    if (Active()) Error("Cannot perform this operation on an open dataset");
    m_databaseName = name;
}

void TABSDataSet::SetSessionName(const std::string& name) {
    if (Active()) Error("Cannot perform this operation on an open dataset");
    m_sessionName = name;
}

bool TABSDataSet::CanModify() const {
    return m_writable && !m_readOnly &&
           (m_database == nullptr || !m_database->Connected() || !m_database->LocalSession().ReadOnly());
}

// ---- database and table ----

TABSDatabase& TABSDataSet::AcquireDatabase() {
    if (m_databaseName.empty()) Error("DatabaseName property is blank");
    TABSDatabase& database = TABSSession::Named(m_sessionName).OpenDatabase(m_databaseName);
    m_database = &database;
    database.AttachDataSet(this);
    return database;
}

void TABSDataSet::ReleaseDatabase() {
    TABSDatabase* database = m_database;
    if (database == nullptr) return;
    m_database = nullptr;
    database->DetachDataSet(this);
    database->Session().CloseDatabase(*database);  // may free a temporary database
}

bool TABSDataSet::MultiUserConnection() const {
    return m_database != nullptr && m_database->Connected() && m_database->LocalSession().MultiUser();
}

int TABSDataSet::ConnectionId() const {
    return m_database->LocalSession().ConnectionId();
}

void TABSDataSet::AttachTable(std::shared_ptr<StoredTable> table, int index, bool writable, FilterPredicate restriction,
                              std::shared_ptr<void> keepAlive) {
    std::unique_ptr<TableCursor> cursor = NewTableCursor(*table, index);
    if (cursor == nullptr) throw EABSException(native::kErrorCreatingTableHandle, "Error creating table handle");
    m_keepAlive = std::move(keepAlive);
    m_restriction = std::move(restriction);
    m_table = std::move(table);
    m_cursor = std::move(cursor);
    m_index = index;
    m_writable = writable;
    m_recNo = 0;
    m_cursorBehind = false;
    m_countCache = {};
    m_summaryCache = {};
    m_blobSlots.clear();
    for (const FieldDef& def : m_table->Schema().fields) {
        if (IsBlobStorage(def.Storage())) m_blobSlots.push_back(FieldDefs().Count());
        FieldDefs().Add(def.name, FrameworkTypeOf(def.type), def.size);
    }
    StoreConnections::TableOpened(m_database->GetStore(), m_table->Name());
    m_tableRegistered = true;
    if (MultiUserConnection()) m_lockFile = LockFileBytes::ForTable(m_database->GetStore(), m_table->Name());
    CompileFilter();
}

void TABSDataSet::DetachTable() {
    UnlockRecord();
    if (m_tableRegistered && m_database != nullptr && m_database->Connected() && m_table != nullptr) {
        StoreConnections::TableClosed(m_database->GetStore(), m_table->Name());
    }
    m_tableRegistered = false;
    m_cursor.reset();
    m_table.reset();
    m_keepAlive.reset();
    m_lockFile.reset();
    m_filterCondition = TABSExpression();
    m_restriction = nullptr;
    m_editOriginal.clear();
    m_index = -1;
}

void TABSDataSet::InternalClose() {
    DetachTable();
    ReleaseDatabase();
}

void TABSDataSet::SwitchIndex(int index) {
    CheckBrowseMode();
    std::unique_ptr<TableCursor> cursor = NewTableCursor(*m_table, index);
    if (cursor == nullptr) throw EABSException(native::kErrorCreatingTableHandle, "Error creating table handle");
    m_cursor = std::move(cursor);
    m_index = index;
    m_recNo = 0;
    m_cursorBehind = false;
    if (m_buffer.ref && m_cursor->GoTo(*m_buffer.ref)) {
        // The record kept may sit anywhere in the new order, so neither end is reached.
        SetEnds(false, false);
    } else {
        const bool found = InternalFirst();
        SetEnds(true, !found);
    }
    NotifyDataSetChanged();
}

std::unique_ptr<TableCursor> TABSDataSet::NewTableCursor(StoredTable& table, int index) {
    return table.NewCursor(index);
}

bool TABSDataSet::SeekAfterLost(TableCursor&, const RecordRef&) {
    return false;
}

// ---- filter ----

// The record in hand as the filter condition sees it: memo and blob values are read on first use.
class TABSDataSet::FilterRow : public ExpressionRow {
public:
    explicit FilterRow(TABSDataSet& dataSet) : m_dataSet(dataSet) {}

    const Value& FieldValue(int slot) const override {
        static const Value kNull;
        RecordBuffer& buffer = m_dataSet.m_buffer;
        if (slot < 0 || static_cast<size_t>(slot) >= buffer.values.size()) return kNull;
        const std::vector<FieldDef>& fields = m_dataSet.m_table->Schema().fields;
        if (!buffer.blobsLoaded && static_cast<size_t>(slot) < fields.size() &&
            IsBlobStorage(fields[static_cast<size_t>(slot)].Storage())) {
            m_dataSet.InternalLoadBlobs();
        }
        return buffer.values[static_cast<size_t>(slot)];
    }

private:
    TABSDataSet& m_dataSet;
};

bool TABSDataSet::FilterConditionAloneDecides() const {
    return FilterActive() && !m_filterCondition.IsEmpty() && !m_restriction && !OnFilterRecord;
}

bool TABSDataSet::FilterActive() const {
    return m_filtered && (!m_filterCondition.IsEmpty() || OnFilterRecord);
}

void TABSDataSet::CompileFilter() {
    TABSExpression condition;
    if (m_filtered && !m_filter.empty()) {
        const SchemaFieldResolver resolver(m_table->Schema(), m_table->Name());
        const ExpressionOptions options{(m_filterOptions & foCaseInsensitive) != 0,
                                        (m_filterOptions & foNoPartialCompare) == 0};
        condition = TABSExpression::CompileFilter(m_filter, resolver, options);
    }
    m_filterCondition = std::move(condition);
    ++m_filterGeneration;
}

// Applies a change of the filter settings to an open dataset: post, compile and go to the first visible
// record. When compiling fails, or evaluating the condition does on the way to that record, the
// previous settings come back and the dataset stays on its record.
void TABSDataSet::RefilterOpen(const std::function<void()>& change) {
    CheckBrowseMode();
    std::string filter = m_filter;
    bool filtered = m_filtered;
    TFilterOptions options = m_filterOptions;
    TABSExpression condition = m_filterCondition;
    change();
    try {
        CompileFilter();
        First();
    } catch (...) {
        m_filter = std::move(filter);
        m_filtered = filtered;
        m_filterOptions = options;
        m_filterCondition = std::move(condition);
        ++m_filterGeneration;
        RestoreCursor();
        throw;
    }
    // Other records show now: the views over the dataset read them again.
    NotifyDataSetChanged();
}

void TABSDataSet::SetFilter(const std::string& text) {
    if (!Active() || !m_filtered) {
        m_filter = text;
        return;
    }
    RefilterOpen([&] { m_filter = text; });
}

void TABSDataSet::SetFiltered(bool filtered) {
    if (!Active()) {
        m_filtered = filtered;
        return;
    }
    RefilterOpen([&] { m_filtered = filtered; });
}

void TABSDataSet::SetFilterOptions(TFilterOptions options) {
    if (!Active() || !m_filtered) {
        m_filterOptions = options;
        return;
    }
    RefilterOpen([&] { m_filterOptions = options; });
}

bool TABSDataSet::Test(RecordBuffer& candidate, const std::function<bool()>& test) {
    std::swap(m_buffer, candidate);
    bool wasEvaluating = m_evaluating;
    m_evaluating = true;
    bool result;
    try {
        result = test();
    } catch (...) {
        m_evaluating = wasEvaluating;
        std::swap(m_buffer, candidate);
        throw;
    }
    m_evaluating = wasEvaluating;
    std::swap(m_buffer, candidate);
    return result;
}

bool TABSDataSet::Visible(RecordBuffer& candidate) {
    if (!RowsRestricted()) return true;
    return Test(candidate, [&] {
        if (m_restriction && !m_restriction(*this)) return false;
        if (!m_filtered) return true;
        if (!m_filterCondition.IsEmpty() && !m_filterCondition.IsTrue(FilterRow(*this))) return false;
        bool accept = true;
        if (OnFilterRecord) OnFilterRecord(*this, accept);
        return accept;
    });
}

// ---- positioning ----
//
// The dataset's cursor stays on the current record. The table's cursors find their place again by
// themselves after any change (Next goes to the record after the current one in the order, whether or
// not that record is still stored), so a move needs no check of its own. Only when the cursor could
// not be put back on the current record (it was deleted meanwhile) is its place found here.

TDataSet::RecordBuffer TABSDataSet::ReadCandidate(const RecordRef& ref) {
    m_readGeneration = m_table->Generation();
    RecordBuffer candidate;
    candidate.values = m_table->Read(ref, false);
    candidate.ref = ref;
    candidate.blobsLoaded = false;
    return candidate;
}

void TABSDataSet::Land(RecordBuffer&& buffer) {
    m_buffer = std::move(buffer);
    m_landedGeneration = m_readGeneration;
}

void TABSDataSet::ClearCurrent() {
    m_buffer = {};
    m_landedGeneration.reset();
    m_buffer.values.assign(static_cast<size_t>(FieldDefs().Count()), Value());
    m_recNo = 0;
}

// A filter condition that raises on a record (a date text that does not convert, say) stops the move:
// the cursor goes back to the current record, so that the dataset stays where it was.
bool TABSDataSet::MoveToVisible(bool forward) {
    ReadSnapshot still(*m_table);
    // When the filter condition alone decides, a record it turns away is read no further than the
    // fields the condition names (its memo fields included).
    const bool conditionAlone = FilterConditionAloneDecides();
    while (m_cursor->Valid()) {
        RecordBuffer candidate;
        if (conditionAlone) {
            candidate.ref = m_cursor->Current();
            candidate.values = m_table->ReadFields(*candidate.ref, m_filterCondition.FieldSlots());
            candidate.blobsLoaded = true;
        } else {
            candidate = ReadCandidate(m_cursor->Current());
        }
        bool visible;
        try {
            visible = Visible(candidate);
        } catch (...) {
            RestoreCursor();
            throw;
        }
        if (visible) {
            Land(conditionAlone ? ReadCandidate(*candidate.ref) : std::move(candidate));
            return true;
        }
        if (forward) {
            m_cursor->Next();
        } else {
            m_cursor->Prior();
        }
    }
    return false;
}

// Puts a cursor that lost the current record on the first entry after where that record was
// (invalid when none follows). m_buffer still holds the record as it was read.
void TABSDataSet::SeekAfterCurrent() {
    m_cursorBehind = false;
    const RecordRef ref = *m_buffer.ref;
    if (SeekAfterLost(*m_cursor, ref)) return;
    if (m_index < 0) {
        m_cursor->First();
        while (m_cursor->Valid() && !(ref < m_cursor->Current())) m_cursor->Next();
        return;
    }
    const TableSchema& schema = m_table->Schema();
    Record key;
    for (const IndexColumn& column : schema.indexes[static_cast<size_t>(m_index)].columns) {
        key.push_back(m_buffer.values[static_cast<size_t>(schema.FieldIndex(column.fieldName))]);
    }
    m_cursor->Seek(key);
    while (m_cursor->Valid()) {
        RecordRef at = m_cursor->Current();
        if (m_table->CompareInIndex(m_index, m_table->Read(at, false), at, m_buffer.values, ref) > 0) break;
        m_cursor->Next();
    }
}

void TABSDataSet::RestoreCursor() {
    m_cursorBehind = false;
    if (m_buffer.ref) m_cursor->GoTo(*m_buffer.ref);
}

void TABSDataSet::CatchUpCursor() {
    if (!m_cursorBehind) return;
    m_cursorBehind = false;
    if (m_buffer.ref) m_cursor->GoTo(*m_buffer.ref);  // the record may have moved in the order
}

void TABSDataSet::KnowRecNo(int recNo) {
    m_recNo = recNo;
    if (recNo > 0) m_recNoChange = m_table->ChangeCounter();
}

FilteredScan TABSDataSet::ShownRecords() {
    if (FilterConditionAloneDecides()) return FilteredScan(*m_table, m_filterCondition);
    return FilteredScan(*m_table, m_filterCondition, [this](const RecordRef& ref, const Record& record) {
        RecordBuffer candidate;
        candidate.values = record;
        candidate.ref = ref;
        candidate.blobsLoaded = false;  // read when the test asks for them
        return Visible(candidate);
    });
}

const std::optional<FilteredScan::Summary>& TABSDataSet::ShownThroughIndex() {
    const uint32_t change = m_table->ChangeCounter();
    if (!m_summaryCache.valid || m_summaryCache.change != change || m_summaryCache.generation != m_filterGeneration) {
        m_summaryCache = {};
        if (FilterConditionAloneDecides()) m_summaryCache.summary = ShownRecords().SummaryThroughIndex();
        m_summaryCache = {true, change, m_filterGeneration, m_summaryCache.summary};
    }
    return m_summaryCache.summary;
}

bool TABSDataSet::InternalFirst() {
    m_cursorBehind = false;
    m_cursor->First();
    // In physical order, the first record that shows may be found through an index instead of by
    // reading the records before it.
    if (m_index < 0 && FilterConditionAloneDecides()) {
        if (const std::optional<FilteredScan::Summary>& shown = ShownThroughIndex()) {
            if (!shown->first || !m_cursor->GoTo(*shown->first)) {
                ClearCurrent();
                return false;
            }
        }
    }
    if (MoveToVisible(true)) {
        KnowRecNo(1);
        return true;
    }
    ClearCurrent();
    return false;
}

bool TABSDataSet::InternalLast() {
    m_cursorBehind = false;
    m_cursor->Last();
    if (m_index < 0 && FilterConditionAloneDecides()) {
        if (const std::optional<FilteredScan::Summary>& shown = ShownThroughIndex()) {
            if (!shown->last || !m_cursor->GoTo(*shown->last)) {
                ClearCurrent();
                return false;
            }
        }
    }
    if (MoveToVisible(false)) {
        KnowRecNo(RowsRestricted() ? 0 : static_cast<int>(m_table->RecordCount()));
        return true;
    }
    ClearCurrent();
    return false;
}

bool TABSDataSet::InternalNext() {
    if (!m_buffer.ref) return false;
    CatchUpCursor();
    if (m_cursor->Valid()) {
        m_cursor->Next();
    } else {
        SeekAfterCurrent();
    }
    if (MoveToVisible(true)) {
        if (m_recNo > 0) ++m_recNo;
        return true;
    }
    RestoreCursor();
    return false;
}

bool TABSDataSet::InternalPrior() {
    if (!m_buffer.ref) return false;
    CatchUpCursor();
    if (m_cursor->Valid()) {
        m_cursor->Prior();
    } else {
        SeekAfterCurrent();
        if (m_cursor->Valid()) {
            m_cursor->Prior();
        } else {
            m_cursor->Last();
        }
    }
    if (MoveToVisible(false)) {
        m_recNo = m_recNo > 1 ? m_recNo - 1 : 0;
        return true;
    }
    RestoreCursor();
    return false;
}

bool TABSDataSet::InternalGotoBookmark(const RecordRef& ref) {
    if (!m_table->Exists(ref)) return false;
    RecordBuffer candidate = ReadCandidate(ref);
    if (!Visible(candidate)) {
        RestoreCursor();
        return false;
    }
    m_cursorBehind = false;
    if (!m_cursor->GoTo(ref)) {
        RestoreCursor();
        return false;
    }
    Land(std::move(candidate));
    m_recNo = 0;
    return true;
}

bool TABSDataSet::InternalBookmarkValid(const RecordRef& ref) {
    if (!m_table->Exists(ref)) return false;
    RecordBuffer candidate = ReadCandidate(ref);
    return Visible(candidate);
}

int TABSDataSet::InternalRecordCount() {
    if (!RowsRestricted()) return static_cast<int>(m_table->RecordCount());
    uint32_t change = m_table->ChangeCounter();
    if (m_countCache.valid && m_countCache.change == change && m_countCache.generation == m_filterGeneration) {
        return m_countCache.count;
    }
    int count;
    if (const std::optional<FilteredScan::Summary>& shown = ShownThroughIndex()) {
        count = shown->count;
    } else {
        count = ShownRecords().Count();
    }
    m_countCache = {true, change, m_filterGeneration, count};
    return count;
}

std::optional<int> TABSDataSet::CursorRecNo() {
    if (RowsRestricted() || !m_cursor->KnowsPositions() || !m_buffer.ref) return std::nullopt;
    ReadSnapshot still(*m_table);
    CatchUpCursor();
    if (!m_cursor->Valid() || !(m_cursor->Current() == *m_buffer.ref)) {
        if (!m_cursor->GoTo(*m_buffer.ref)) {
            RestoreCursor();
            return std::nullopt;
        }
    }
    const std::optional<uint64_t> position = m_cursor->Position();
    if (!position) return std::nullopt;
    return static_cast<int>(*position) + 1;
}

bool TABSDataSet::InternalSeekRecNo(int recNo) {
    // With a filter or a restriction the visible records have no positions of their own.
    if (RowsRestricted() || !m_cursor->KnowsPositions()) return false;
    ReadSnapshot still(*m_table);
    // The ends need no positions (Ctrl+Home and Ctrl+End count nothing).
    if (recNo == 1) return InternalFirst();
    if (recNo >= static_cast<int>(m_table->RecordCount())) return InternalLast();
    if (!m_cursor->SeekPosition(static_cast<uint64_t>(recNo) - 1)) {
        // Past the last record: the record by record move takes the dataset to the end.
        RestoreCursor();
        return false;
    }
    m_cursorBehind = false;
    Land(ReadCandidate(m_cursor->Current()));
    KnowRecNo(recNo);
    return true;
}

bool TABSDataSet::PreparePositions(size_t mostSteps) {
    // A filtered or restricted view walks to its positions: there is nothing to read ahead.
    if (!Active() || !m_cursor || RowsRestricted() || !m_cursor->KnowsPositions()) return true;
    ReadSnapshot still(*m_table);
    return m_cursor->PreparePositions(mostSteps);
}

int TABSDataSet::InternalRecNo() {
    if (m_recNo > 0 && m_table->ChangeCounter() == m_recNoChange) return m_recNo;
    ReadSnapshot still(*m_table);
    std::unique_ptr<TableCursor> cursor = NewTableCursor(*m_table, m_index);
    int position = 0;
    for (bool more = cursor->First(); more && cursor->Valid(); more = cursor->Next()) {
        // A record near the top (where a view mostly stands) is found by walking; further on, an order
        // that knows positions answers without reading the records before it.
        if (position == kRecNoWalk) {
            if (const std::optional<int> known = CursorRecNo()) {
                KnowRecNo(*known);
                return *known;
            }
        }
        RecordRef ref = cursor->Current();
        RecordBuffer candidate = ReadCandidate(ref);
        if (!Visible(candidate)) continue;
        ++position;
        if (ref == *m_buffer.ref) {
            KnowRecNo(position);
            return position;
        }
    }
    return -1;
}

bool TABSDataSet::InternalLocate(const std::function<bool()>& matches) {
    std::unique_ptr<TableCursor> cursor = NewTableCursor(*m_table, m_index);
    int position = 0;
    for (bool more = cursor->First(); more && cursor->Valid(); more = cursor->Next()) {
        RecordRef ref = cursor->Current();
        RecordBuffer candidate = ReadCandidate(ref);
        if (!Visible(candidate)) continue;
        ++position;
        if (Test(candidate, matches)) {
            m_cursorBehind = false;
            m_cursor->GoTo(ref);
            Land(std::move(candidate));
            KnowRecNo(position);
            return true;
        }
    }
    return false;
}

void TABSDataSet::InternalLoadBlobs() {
    if (m_buffer.blobsLoaded) return;
    m_buffer.blobsLoaded = true;
    if (!m_buffer.ref || !m_table->Exists(*m_buffer.ref)) return;
    Record full = m_table->Read(*m_buffer.ref, true);
    const TableSchema& schema = m_table->Schema();
    for (size_t i = 0; i < schema.fields.size() && i < m_buffer.values.size(); ++i) {
        if (IsBlobStorage(schema.fields[i].Storage())) m_buffer.values[i] = std::move(full[i]);
    }
}

void TABSDataSet::InternalRefresh() {
    m_recNo = 0;
    if (m_buffer.ref && m_table->Exists(*m_buffer.ref)) {
        RecordRef ref = *m_buffer.ref;
        Land(ReadCandidate(ref));
        m_cursorBehind = false;
        m_cursor->GoTo(ref);  // the record may have moved in the order
        return;
    }
    if (m_buffer.ref) {
        SeekAfterCurrent();
        if (MoveToVisible(true)) return;
    }
    InternalFirst();
}

// ---- editing ----

void TABSDataSet::InternalInitRecord(Record& values) {
    const TableSchema& schema = m_table->Schema();
    for (size_t i = 0; i < schema.fields.size() && i < values.size(); ++i) values[i] = schema.fields[i].defaultValue;
}

void TABSDataSet::LockRecord(const RecordRef& ref) {
    if (!m_lockFile || !MultiUserConnection()) return;
    std::optional<uint64_t> offset = m_lockFile->RecordLockOffset(ref);
    if (!offset) return;
    ByteLockTable::Key key{*offset, ((uint64_t(ref.page) << 16) | ref.slot) + 1};
    if (StoreConnections::Lock(m_database->GetStore(), key, ConnectionId(), true) != ByteLockTable::Result::kLocked) {
        throw EABSEngineError(-12);  // "Record is locked"
    }
    m_recordLock = key;
}

void TABSDataSet::UnlockRecord() {
    if (!m_recordLock) return;
    if (m_database != nullptr && m_database->Connected()) {
        StoreConnections::Unlock(m_database->GetStore(), *m_recordLock, ConnectionId(), true);
    }
    m_recordLock.reset();
}

void TABSDataSet::InternalEdit() {
    RecordRef ref = *m_buffer.ref;
    if (!m_table->Exists(ref)) throw EABSEngineError(-6);
    LockRecord(ref);
    try {
        const uint64_t generation = m_table->Generation();
        Record fresh;
        if (m_landedGeneration == generation) {
            // Nothing has changed since the record was read: only its memos may still be to read.
            fresh = m_buffer.values;
            if (!m_buffer.blobsLoaded) {
                Record blobs = m_table->ReadFields(ref, m_blobSlots);
                for (int slot : m_blobSlots)
                    fresh[static_cast<size_t>(slot)] = std::move(blobs[static_cast<size_t>(slot)]);
            }
        } else {
            fresh = m_table->Read(ref, true);
        }
        m_editGeneration = generation;
        m_editOriginal = fresh;
        m_buffer.values = std::move(fresh);
        m_buffer.blobsLoaded = true;
    } catch (...) {
        UnlockRecord();
        throw;
    }
}

void TABSDataSet::InternalCancel(bool inserting) {
    UnlockRecord();
    m_editOriginal.clear();
    if (!m_buffer.ref) {
        ClearCurrent();
        return;
    }
    if (m_table->Exists(*m_buffer.ref)) {
        RecordRef ref = *m_buffer.ref;
        Land(ReadCandidate(ref));
    }
}

void TABSDataSet::InternalPost(bool inserting) {
    Record values = m_buffer.values;
    RecordRef ref;
    if (inserting) {
        ref = m_table->Insert(values);
        Land(ReadCandidate(ref));
        m_cursor->GoTo(ref);
        m_cursorBehind = false;
        m_recNo = 0;
        return;
    }
    ref = *m_buffer.ref;
    if (!m_table->Exists(ref)) throw EABSEngineError(-6);
    // Writing over a change another dataset posted since Edit would lose that change silently. While
    // the table's generation stands still nothing can have changed, and the record need not be read.
    if (m_table->Generation() != m_editGeneration && !(m_table->Read(ref, true) == m_editOriginal))
        throw EABSEngineError(-4);
    RecordBuffer posted;
    m_table->Update(ref, values, &posted.values);
    m_readGeneration = m_table->Generation();
    UnlockRecord();
    m_editOriginal.clear();
    posted.ref = ref;
    posted.blobsLoaded = true;
    Land(std::move(posted));
    m_cursorBehind = true;
    m_recNo = 0;
}

bool TABSDataSet::InternalDelete() {
    CatchUpCursor();
    RecordRef ref = *m_buffer.ref;
    LockRecord(ref);
    try {
        m_table->Delete(ref);
    } catch (...) {
        UnlockRecord();
        throw;
    }
    UnlockRecord();
    // The cursor still knows the deleted record's place: its next move goes on from there.
    int recNo = m_recNo;
    if (!m_cursor->Valid())
        SeekAfterCurrent();
    else
        m_cursor->Next();
    if (MoveToVisible(true)) {
        KnowRecNo(recNo);
        return true;
    }
    m_cursor->Last();
    if (MoveToVisible(false)) {
        m_recNo = 0;
        return false;
    }
    ClearCurrent();
    return false;
}

}  // namespace quorvane
