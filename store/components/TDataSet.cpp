/*
 * Implements the dataset behaviour shared by table and query components: state, the current record
 * buffer and its saved copy, bof and eof flags, fields, navigation, bookmarks, editing, Locate and
 * observer notifications. Public methods check the state, fire Before and After events and call
 * the Internal hooks, which move the cursor and fill m_buffer; the flags are set here from what
 * the hooks return. Edit and Insert save the buffer in m_savedBuffer, Cancel restores it and Post
 * clears it, and CheckBrowseMode ends any pending edit before navigation. While DisableControls is
 * in effect, notifications are dropped.
 */
#include "store/components/TDataSet.h"

#include <algorithm>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/components/FieldConversion.h"
#include "store/components/NameLists.h"
#include "store/platform/Collation.h"

namespace quorvane {

namespace {

// A single static null is returned by reference, so callers never hold a reference to a temporary.
const Value& NullValue() {
    static const Value kNull;
    return kNull;
}

bool IsText(const Value& v) {
    return v.kind == Value::Kind::kString || v.kind == Value::Kind::kBytes;
}

// One located field: equal under the options (null equals null only).
bool LocateMatch(const Value& fieldValue, const Value& key, TLocateOptions options) {
    // Null matches only null: a null key never matches "abc", and a null field never matches a
    // key.
    if (key.IsNull() || fieldValue.IsNull()) return key.IsNull() && fieldValue.IsNull();
    // Non-text values compare with ==, and the options are ignored for them.
    if (!IsText(fieldValue) || !IsText(key)) return fieldValue == key;
    bool caseInsensitive = (options & loCaseInsensitive) != 0;
    std::string_view have = fieldValue.s;
    if ((options & loPartialKey) != 0) {
        // Case-sensitive partial keys reject a shorter field at once: field "ab" with key "abc"
        // fails. Field "abcd" with key "ab" is cut to "ab" and matches. In case-insensitive mode a
        // shorter field is not rejected here; substr keeps it whole, and CompareLocale decides.
        if (have.size() < key.s.size() && !caseInsensitive) return false;
        have = have.substr(0, key.s.size());
    }
    if (!caseInsensitive) return have == key.s;
    return CompareLocale(have, key.s, true) == 0;
}

}  // namespace

TDataSet::TDataSet() = default;

TDataSet::~TDataSet() = default;

// Error always throws, prefixed by the component name, so callers treat it as not returning.
void TDataSet::Error(const std::string& message) const {
    throw EDatabaseError(Name(), message);
}

void TDataSet::CheckActive() const {
    if (!Active()) Error("Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckCanModify() const {
    // The read-only test asks the virtual CanModify, so subclasses decide which datasets can be
    // changed.
    if (!CanModify()) throw EABSException(native::kDatasetReadOnly, "Dataset is in read only mode");
}

// ---- opening and closing ----

void TDataSet::Open() {
    // Opening an active dataset does nothing and fires no events.
    if (Active()) return;
    Fire(BeforeOpen);
    try {
        // The definitions are cleared so that InternalOpen fills them fresh; CreateFields then
        // binds fields to them.
        m_fieldDefs.Clear();
        InternalOpen();
        CreateFields();
        m_state = dsBrowse;
        m_modified = false;
        // The first record is fetched at open: bof is always true, and eof is true only when the
        // dataset is empty.
        bool found = InternalFirst();
        m_bof = true;
        m_eof = !found;
    } catch (...) {
        // A failure in InternalOpen, CreateFields or InternalFirst leaves the dataset inactive.
        // InternalClose errors are swallowed so the original error is the one rethrown, and
        // AfterOpen never fires.
        if (m_state != dsInactive) m_state = dsInactive;
        try {
            InternalClose();
        } catch (...) {
        }
        DestroyFields();
        m_buffer = {};
        throw;
    }
    Fire(AfterOpen);
    Notify(Note::kActiveChanged);
    // AfterScroll fires only when there is a current record.
    if (!IsEmpty()) Fire(AfterScroll);
}

void TDataSet::Close() {
    if (!Active()) return;
    // A pending edit or insert is cancelled, not posted, when closing.
    if (m_state == dsEdit || m_state == dsInsert) Cancel();
    Fire(BeforeClose);
    m_state = dsInactive;
    try {
        // If InternalClose throws, fields and buffer are still dropped, but the saved buffer, the
        // flags, AfterClose and the notification are skipped.
        InternalClose();
    } catch (...) {
        DestroyFields();
        m_buffer = {};
        throw;
    }
    DestroyFields();
    m_buffer = {};
    m_savedBuffer = {};
    m_bof = m_eof = true;
    Fire(AfterClose);
    Notify(Note::kActiveChanged);
}

void TDataSet::SetActive(bool active) {
    if (active) {
        Open();
    } else {
        Close();
    }
}

// ---- fields ----

void TDataSet::CreateFields() {
    m_fields.clear();
    // Without persistent fields, one dynamic field is made per definition, in definition order.
    // With any persistent field, only those are used, and other definitions get no field object.
    if (m_persistentFields.empty()) {
        for (const TFieldDef& def : m_fieldDefs) {
            m_dynamicFields.push_back(std::make_unique<TField>(*this, def.Name, def.DataType, def.Size));
            m_fields.push_back(m_dynamicFields.back().get());
        }
    } else {
        for (auto& field : m_persistentFields) m_fields.push_back(field.get());
    }
    SetRecordIndexes();
}

// Binds each field to its definition's position in the record buffer by name. A persistent field
// with no definition throws "Field '%s' not found", which fails Open.
void TDataSet::SetRecordIndexes() {
    for (TField* field : m_fields) {
        int index = m_fieldDefs.IndexOf(field->FieldName());
        if (index < 0) Error(Format("Field '%s' not found", field->FieldName().c_str()));
        field->m_recordIndex = index;
    }
}

void TDataSet::DestroyFields() {
    m_fields.clear();
    m_dynamicFields.clear();
    // Persistent fields survive closing but are unbound, so FieldValue returns null for them until
    // the next open.
    for (auto& field : m_persistentFields) field->m_recordIndex = -1;
}

TField* TDataSet::FindField(const std::string& name) {
    for (TField* field : m_fields) {
        if (SameName(field->FieldName(), name)) return field;
    }
    // After DestroyFields m_fields is empty, so a closed dataset still finds its persistent fields
    // by name.
    if (!Active()) {
        for (auto& field : m_persistentFields) {
            if (SameName(field->FieldName(), name)) return field.get();
        }
    }
    return nullptr;
}

TField& TDataSet::FieldByName(const std::string& name) {
    TField* field = FindField(name);
    if (field == nullptr) Error(Format("Field '%s' not found", name.c_str()));
    return *field;
}

TField& TDataSet::AddField(const std::string& name, TFieldType dataType, uint32_t size) {
    if (Active()) Error("Cannot perform this operation on an open dataset");
    for (auto& field : m_persistentFields) {
        // Duplicates are checked without regard to case, matching FindField.
        if (SameName(field->FieldName(), name)) Error(Format("Duplicate field name '%s'", name.c_str()));
    }
    m_persistentFields.push_back(std::make_unique<TField>(*this, name, dataType, size));
    return *m_persistentFields.back();
}

const Value& TDataSet::FieldValue(const TField& field) {
    // Null for a closed dataset, an unbound field, or an index beyond the current buffer.
    if (!Active() || field.m_recordIndex < 0) return NullValue();
    auto index = static_cast<size_t>(field.m_recordIndex);
    if (index >= m_buffer.values.size()) return NullValue();
    // Blob values are loaded lazily, the first time any blob of the record is read.
    if (field.IsBlob() && !m_buffer.blobsLoaded) InternalLoadBlobs();
    return m_buffer.values[index];
}

void TDataSet::CheckFieldWritable() const {
    if (m_state != dsEdit && m_state != dsInsert) {
        throw EABSException(native::kDatasetNotInEditOrInsert, "Dataset not in edit or insert mode");
    }
}

void TDataSet::SetFieldValue(TField& field, Value value) {
    CheckFieldWritable();
    auto index = static_cast<size_t>(field.m_recordIndex);
    // Uses the same bounds as reading, but raises an error instead of returning null.
    if (field.m_recordIndex < 0 || index >= m_buffer.values.size()) {
        Error(Format("Field '%s' not found", field.FieldName().c_str()));
    }
    if (field.IsBlob() && !m_buffer.blobsLoaded) InternalLoadBlobs();
    m_buffer.values[index] = std::move(value);
    // m_modified decides whether CheckBrowseMode posts or cancels the edit.
    m_modified = true;
    Notify(Note::kRecordChanged, &field);
}

// ---- navigation ----

bool TDataSet::IsEmpty() const {
    // Only browse mode can be empty; in edit or insert the dataset always counts as non-empty.
    return !Active() || (m_state == dsBrowse && !m_buffer.ref.has_value());
}

// Moves up to the distance without events and returns the signed count actually moved. Example:
// distance 3 with two records after the current one gives moved 2 and eof true. Forward clears
// bof, backward clears eof, and a move toward an end already reached does nothing.
int TDataSet::MoveByNoEvents(int distance) {
    int moved = 0;
    if (distance > 0 && !m_eof) {
        m_bof = false;
        while (moved < distance) {
            if (!InternalNext()) {
                m_eof = true;
                break;
            }
            ++moved;
        }
    } else if (distance < 0 && !m_bof) {
        m_eof = false;
        while (moved > distance) {
            if (!InternalPrior()) {
                m_bof = true;
                break;
            }
            --moved;
        }
    }
    return moved;
}

int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    Fire(BeforeScroll);
    int moved = MoveByNoEvents(distance);
    // Observers hear only real moves, while the scroll events fire even when nothing moved.
    if (moved != 0) NotifyScrolled(moved);
    Fire(AfterScroll);
    return moved;
}

void TDataSet::Next() {
    MoveBy(1);
}
void TDataSet::Prior() {
    MoveBy(-1);
}

void TDataSet::First() {
    CheckBrowseMode();
    Fire(BeforeScroll);
    bool found = InternalFirst();
    m_bof = true;
    m_eof = !found;
    // First and Last report distance 0, because the real distance is unknown.
    NotifyScrolled(0);
    Fire(AfterScroll);
}

void TDataSet::Last() {
    CheckBrowseMode();
    Fire(BeforeScroll);
    bool found = InternalLast();
    // Last always sets eof, even when a record was found; bof is true only for an empty dataset.
    m_eof = true;
    m_bof = !found;
    NotifyScrolled(0);
    Fire(AfterScroll);
}

int TDataSet::RecNo() {
    // -1 when closed, inserting or without a current record; only then is the hook skipped.
    if (!Active() || m_state == dsInsert || !m_buffer.ref) return -1;
    return InternalRecNo();
}

void TDataSet::SetRecNo(int recNo) {
    CheckBrowseMode();
    int current = RecNo();
    // No events fire when there is no record number or the target is the current one.
    if (current < 0 || recNo == current) return;
    Fire(BeforeScroll);
    // A short move walks: the seek may first have to count the order's positions.
    const bool far = recNo - current > kWalkedMove || current - recNo > kWalkedMove;
    if (far && recNo >= 1 && InternalSeekRecNo(recNo)) {
        m_bof = false;
        m_eof = false;
        // The reported distance is the requested difference, not a walked count.
        NotifyScrolled(recNo - current);
        Fire(AfterScroll);
        return;
    }
    // A short move, a target below 1 or a failed seek walks instead, and the walk stops at either
    // end.
    const int moved = MoveByNoEvents(recNo - current);
    if (moved != 0) NotifyScrolled(moved);
    Fire(AfterScroll);
}

int TDataSet::RecordCount() {
    // A closed dataset counts 0 without asking the hook.
    return Active() ? InternalRecordCount() : 0;
}

void TDataSet::Refresh() {
    CheckBrowseMode();
    InternalRefresh();
    NotifyDataSetChanged();
}

// ---- bookmarks ----

TBookmark TDataSet::GetBookmark() const {
    // No bookmark while closed or inserting; on an empty dataset the current ref may itself be
    // empty.
    if (!Active() || m_state == dsInsert) return std::nullopt;
    return m_buffer.ref;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    CheckBrowseMode();
    // An empty bookmark throws before BeforeScroll; a failed goto throws after BeforeScroll and
    // fires no AfterScroll.
    if (!bookmark) throw EABSException(native::kRecordNotFound, "Record not found");
    Fire(BeforeScroll);
    if (!InternalGotoBookmark(*bookmark)) throw EABSException(native::kRecordNotFound, "Record not found");
    m_bof = m_eof = false;
    NotifyScrolled(0);
    Fire(AfterScroll);
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) {
    // The hook is asked only for an active dataset and a non-empty bookmark.
    return Active() && bookmark.has_value() && InternalBookmarkValid(*bookmark);
}

// ---- editing ----

void TDataSet::Edit() {
    // Calling Edit while already editing or inserting does nothing.
    if (m_state == dsEdit || m_state == dsInsert) return;
    CheckActive();
    if (IsEmpty()) {  // the framework edits an empty dataset by inserting
        Insert();
        return;
    }
    CheckCanModify();
    Fire(BeforeEdit);
    InternalEdit();
    // The copy is taken after InternalEdit, so Cancel restores the buffer as the hook left it.
    m_savedBuffer = m_buffer;
    m_state = dsEdit;
    m_modified = false;
    Notify(Note::kStateChanged);
    Fire(AfterEdit);
}

void TDataSet::BeginInsert(bool append) {
    CheckActive();
    CheckBrowseMode();
    CheckCanModify();
    Fire(BeforeInsert);
    Fire(BeforeScroll);
    m_savedBuffer = m_buffer;
    // The new record starts as one null per definition; InternalInitRecord may then fill defaults.
    // The cleared ref makes GetBookmark and RecNo report nothing.
    m_buffer.values.assign(static_cast<size_t>(m_fieldDefs.Count()), Value());
    InternalInitRecord(m_buffer.values);
    m_buffer.ref.reset();
    // Marked as loaded so reading a blob of the new record never calls InternalLoadBlobs.
    m_buffer.blobsLoaded = true;
    m_state = dsInsert;
    try {
        Fire(OnNewRecord);
    } catch (...) {
        // If OnNewRecord throws, the saved record comes back in browse mode; BeforeScroll has
        // fired, but AfterInsert and AfterScroll do not.
        m_buffer = std::move(m_savedBuffer);
        m_state = dsBrowse;
        throw;
    }
    // Reset after OnNewRecord, so values set in that handler alone do not make CheckBrowseMode
    // post the record.
    m_modified = false;
    // Insert leaves bof and eof as they were; Append marks the position as past the end.
    if (append) {
        m_eof = true;
        m_bof = false;
    }
    Notify(Note::kDataSetChanged);
    Fire(AfterInsert);
    Fire(AfterScroll);
}

void TDataSet::Append() {
    BeginInsert(true);
}
void TDataSet::Insert() {
    BeginInsert(false);
}

void TDataSet::Post() {
    if (!Active()) throw EABSException(native::kDatasetNotOpened, "Dataset is not opened");
    if (m_state != dsEdit && m_state != dsInsert) {
        throw EABSException(native::kDatasetNotInEditMode, "Dataset is not in insert or edit mode");
    }
    CheckCanModify();
    Fire(BeforePost);
    // If InternalPost throws, the state and saved buffer stay as they were, so Cancel can still
    // restore the record.
    InternalPost(m_state == dsInsert);
    m_state = dsBrowse;
    m_modified = false;
    m_savedBuffer = {};
    m_bof = m_eof = false;
    Notify(Note::kDataSetChanged);
    Fire(AfterPost);
}

void TDataSet::Cancel() {
    // Cancel outside edit or insert does nothing and fires no events.
    if (m_state != dsEdit && m_state != dsInsert) return;
    Fire(BeforeCancel);
    bool inserting = m_state == dsInsert;
    // The buffer is restored before InternalCancel, so the hook sees the record being returned to.
    m_buffer = std::move(m_savedBuffer);
    m_savedBuffer = {};
    m_state = dsBrowse;
    m_modified = false;
    InternalCancel(inserting);
    // After a cancelled insert, eof is true only when there is no record to return to, as on an
    // empty dataset.
    if (inserting) m_eof = !m_buffer.ref.has_value();
    Notify(Note::kDataSetChanged);
    Fire(AfterCancel);
}

void TDataSet::Delete() {
    CheckActive();
    // Deleting during an insert drops the unposted record instead.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    if (IsEmpty()) Error("Cannot perform this operation on an empty dataset");
    CheckCanModify();
    Fire(BeforeDelete);
    Fire(BeforeScroll);
    if (m_state == dsEdit) {
        // The deletion replaces the edit: release what Edit took and go back to the stored record.
        m_buffer = std::move(m_savedBuffer);
        m_savedBuffer = {};
        m_state = dsBrowse;
        m_modified = false;
        InternalCancel(false);
    }
    // InternalDelete tells whether a following record became current. bof is set when no record
    // remains current, and eof when there is no next record.
    bool onNext = InternalDelete();
    m_bof = !m_buffer.ref.has_value();
    m_eof = !onNext;
    Notify(Note::kDataSetChanged);
    Fire(AfterDelete);
    Fire(AfterScroll);
}

void TDataSet::AppendRecord(const std::vector<Value>& values) {
    Append();
    try {
        // Values go to the fields in order; extra values are ignored and missing ones keep the
        // record's initial values.
        for (size_t i = 0; i < values.size() && i < m_fields.size(); ++i) m_fields[i]->SetValue(values[i]);
        Post();
    } catch (...) {
        // Any failure in setting or posting cancels the appended record before rethrowing.
        Cancel();
        throw;
    }
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    if (m_state != dsEdit && m_state != dsInsert) return;
    // Modified edits are posted and unmodified ones cancelled, so navigation never leaves an edit
    // pending.
    if (m_modified) {
        Post();
    } else {
        Cancel();
    }
}

// ---- locate ----

bool TDataSet::Locate(const std::string& keyFields, const std::vector<Value>& keyValues, TLocateOptions options) {
    if (!Active()) throw EABSException(native::kLocateOnClosed, "Cannot perform LOCATE on a closed dataset");
    CheckBrowseMode();
    std::vector<TField*> fields;
    // An unknown field name throws through FieldByName.
    for (const std::string& name : SplitNameList(keyFields)) fields.push_back(&FieldByName(name));
    // At least one field is needed, and exactly one value per field.
    if (fields.empty() || fields.size() != keyValues.size()) {
        Error("Locate needs one value for each of its fields");
    }
    std::vector<Value> keys;
    for (size_t i = 0; i < fields.size(); ++i) {
        // Strings keep their full length so that a longer key never matches a shorter field value.
        uint32_t size = ValueKindOf(fields[i]->DataType()) == Value::Kind::kString ? 0 : fields[i]->Size();
        // Keys are converted to the field's type once, so each record compares values of the
        // stored kind.
        keys.push_back(ToFieldValue(keyValues[i], fields[i]->DataType(), size, fields[i]->FieldName()));
    }
    // InternalLocate calls this on each candidate record it makes current; values are read through
    // FieldValue, so blob fields load lazily.
    auto matches = [&]() {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (!LocateMatch(FieldValue(*fields[i]), keys[i], options)) return false;
        }
        return true;
    };
    Fire(BeforeScroll);
    // When nothing matches, false is returned: BeforeScroll has fired, but no AfterScroll, and the
    // flags are unchanged.
    if (!InternalLocate(matches)) return false;
    m_bof = m_eof = false;
    NotifyScrolled(0);
    Fire(AfterScroll);
    return true;
}

// ---- display updates ----

void TDataSet::DisableControls() {
    ++m_disableCount;
}

void TDataSet::EnableControls() {
    // Surplus EnableControls calls are ignored.
    if (m_disableCount == 0) return;
    // Only the outermost enable sends a single DataSetChanged; notes raised while disabled are
    // dropped, not queued.
    if (--m_disableCount == 0) Notify(Note::kDataSetChanged);
}

void TDataSet::AddObserver(TDataSetObserver* observer) {
    // Adding an observer twice keeps one entry, so it is notified once.
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) {
        m_observers.push_back(observer);
    }
}

void TDataSet::RemoveObserver(TDataSetObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void TDataSet::NotifyDataSetChanged() {
    Notify(Note::kDataSetChanged);
}
void TDataSet::NotifyScrolled(int distance) {
    Notify(Note::kScrolled, nullptr, distance);
}

void TDataSet::Notify(Note note, TField* field, int distance) {
    // While controls are disabled, every note is dropped.
    if (m_disableCount > 0) return;
    std::vector<TDataSetObserver*> observers = m_observers;  // an observer may remove itself
    for (TDataSetObserver* observer : observers) {
        switch (note) {
            case Note::kDataSetChanged:
                observer->DataSetChanged(*this);
                break;
            case Note::kRecordChanged:
                observer->RecordChanged(*this, field);
                break;
            case Note::kActiveChanged:
                observer->ActiveChanged(*this);
                break;
            case Note::kScrolled:
                observer->Scrolled(*this, distance);
                break;
            case Note::kStateChanged:
                observer->StateChanged(*this);
                break;
        }
    }
}

}  // namespace quorvane
