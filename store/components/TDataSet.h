// The dataset framework: the common behaviour of every dataset (tables and queries) that the program
// drives — states, field objects, navigation with Bof/Eof, bookmarks, editing, Locate, display-update
// observers with DisableControls/EnableControls, and the dataset events.
//
// A subclass supplies the cursor through the protected Internal... hooks; this class keeps the state
// machine and the current record buffer. Subclasses must call Close() in their destructors (the hooks
// are virtual).
//
// Errors: Post raises native 10029 "Dataset is not opened", 10030 "Dataset is not in insert or edit
// mode", 10032 "Dataset is in read only mode"; writing a field outside edit or insert raises 10007;
// Locate on a closed dataset 10271; other misuse raises EDatabaseError prefixed by the dataset's Name
// ("Field 'X' not found", "Cannot perform this operation on a closed dataset"). After an error the
// dataset keeps its previous state.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/components/DataSetTypes.h"
#include "store/components/TComponent.h"
#include "store/components/TDataSetObserver.h"
#include "store/components/TField.h"
#include "store/components/TFieldDefs.h"

namespace quorvane {

class TDataSet : public TComponent {
public:
    TDataSet();
    ~TDataSet() override;

    // Opening and closing. Closing a dataset in edit or insert state cancels the change.
    void Open();
    void Close();
    bool Active() const { return m_state != dsInactive; }
    void SetActive(bool active);
    TDataSetState State() const { return m_state; }

    // Fields. FieldByName matches without regard to case.
    const std::vector<TField*>& Fields() const { return m_fields; }
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    TField& FieldByName(const std::string& name);
    TField* FindField(const std::string& name);
    // A persistent field object (kept across Close/Open); only on a closed dataset. When a dataset has
    // persistent fields, only they are available once it opens.
    TField& AddField(const std::string& name, TFieldType dataType, uint32_t size = 0);
    TFieldDefs& FieldDefs() { return m_fieldDefs; }

    // Navigation over the visible records in the current order.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const;
    // Position of the current record among the visible ones, from 1; -1 without a current record.
    int RecNo();
    // Moves to the visible record at this position (from 1): to the last or the first when past either
    // end. Without a current record nothing moves.
    void SetRecNo(int recNo);
    // Reads ahead, up to this many steps, what the first jump by SetRecNo (or RecNo far from the top)
    // would read, so that a caller with idle time has it ready; true when nothing is left to read
    // (also for a dataset whose order has no positions). A change between calls may start it again.
    virtual bool PreparePositions(size_t /*mostSteps*/) { return true; }
    // 0 on a closed dataset.
    int RecordCount();
    // Re-reads the current record as it is stored now (another dataset may have changed it; the current
    // record stays as it was read until then) and tells the observers. Posts a pending change first.
    void Refresh();

    // Bookmarks.
    TBookmark GetBookmark() const;
    // "Record not found" (native 10422) when the record is gone or not visible.
    void GotoBookmark(const TBookmark& bookmark);
    bool BookmarkValid(const TBookmark& bookmark);

    // Editing.
    void Edit();
    void Append();
    void Insert();
    void Post();
    void Cancel();
    void Delete();
    // Appends, assigns the values to the fields in field order, and posts.
    void AppendRecord(const std::vector<Value>& values);
    // Posts a pending change when fields were modified, else cancels it.
    void CheckBrowseMode();
    bool Modified() const { return m_modified; }
    virtual bool CanModify() const { return true; }

    // Searches the visible records, from the first in the current order, for the first whose fields
    // (";"-separated) equal the values; makes it current. Posts a pending change first.
    bool Locate(const std::string& keyFields, const std::vector<Value>& keyValues, TLocateOptions options = 0);

    // Display updates: counted; observers hear nothing while disabled and one DataSetChanged when
    // the last EnableControls comes.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    void AddObserver(TDataSetObserver* observer);
    void RemoveObserver(TDataSetObserver* observer);

    // Events.
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeEdit, AfterEdit, BeforeInsert, AfterInsert;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeCancel, AfterCancel, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnNewRecord;
    TFilterRecordEvent OnFilterRecord;

    // For field objects.
    const Value& FieldValue(const TField& field);
    void CheckFieldWritable() const;
    void SetFieldValue(TField& field, Value value);

protected:
    // The record in hand: the current record, a candidate under test, or a record being edited.
    struct RecordBuffer {
        Record values;
        TBookmark ref;            // the stored record it came from; empty for a new record
        bool blobsLoaded = true;  // memo and blob values are read on first access
    };

    // Hooks. Moves work over visible records, load the record they arrive at into m_buffer and
    // answer whether they moved; a failed move leaves position and buffer as they were.
    virtual void InternalOpen() = 0;  // opens the cursor and fills FieldDefs()
    virtual void InternalClose() = 0;
    virtual bool InternalFirst() = 0;
    virtual bool InternalLast() = 0;
    virtual bool InternalNext() = 0;
    virtual bool InternalPrior() = 0;
    virtual bool InternalGotoBookmark(const RecordRef& ref) = 0;
    virtual bool InternalBookmarkValid(const RecordRef& ref) = 0;
    virtual void InternalInitRecord(Record& values) = 0;  // defaults of a new record
    virtual void InternalEdit() = 0;                      // fresh copy with blobs, locks
    virtual void InternalCancel(bool inserting) = 0;      // releases locks, reloads the current record
    virtual void InternalPost(bool inserting) = 0;        // stores m_buffer, lands on it
    // Deletes the current record and lands on the next visible one (true), else on the last visible
    // one or nowhere (false).
    virtual bool InternalDelete() = 0;
    virtual int InternalRecordCount() = 0;
    virtual int InternalRecNo() = 0;
    // Lands on the visible record at this position (from 1) without walking to it, when the cursor
    // can; false leaves the dataset where it was (SetRecNo then moves record by record).
    virtual bool InternalSeekRecNo(int /*recNo*/) { return false; }
    // SetRecNo walks moves up to this many records.
    static constexpr int kWalkedMove = 256;
    // Tests visible records in order with `matches` (which reads m_buffer); lands on the first match.
    virtual bool InternalLocate(const std::function<bool()>& matches) = 0;
    virtual void InternalLoadBlobs() = 0;
    virtual void InternalRefresh() = 0;
    virtual bool IsQuery() const { return false; }

    void SetRecordIndexes();  // binds field objects to their positions in the record
    const std::vector<std::unique_ptr<TField>>& PersistentFields() const { return m_persistentFields; }
    void NotifyDataSetChanged();
    void NotifyScrolled(int distance);
    // For a dataset that placed its record anew (another order): which ends a move has reached.
    void SetEnds(bool bof, bool eof) {
        m_bof = bof;
        m_eof = eof;
    }
    void Fire(const TDataSetNotifyEvent& event) {
        if (event) event(*this);
    }
    [[noreturn]] void Error(const std::string& message) const;
    void CheckActive() const;
    // Raises native 10032 "Dataset is in read only mode" unless CanModify().
    virtual void CheckCanModify() const;

    RecordBuffer m_buffer;
    bool m_evaluating = false;  // a candidate record is in m_buffer (filters, Locate)

private:
    enum class Note { kDataSetChanged, kRecordChanged, kActiveChanged, kScrolled, kStateChanged };
    void Notify(Note note, TField* field = nullptr, int distance = 0);
    void CreateFields();
    void DestroyFields();
    void BeginInsert(bool append);
    int MoveByNoEvents(int distance);

    TDataSetState m_state = dsInactive;
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    RecordBuffer m_savedBuffer;  // the record before Edit/Insert, for Cancel
    TFieldDefs m_fieldDefs;
    std::vector<std::unique_ptr<TField>> m_persistentFields;
    std::vector<std::unique_ptr<TField>> m_dynamicFields;
    std::vector<TField*> m_fields;
    int m_disableCount = 0;
    std::vector<TDataSetObserver*> m_observers;
};

}  // namespace quorvane
