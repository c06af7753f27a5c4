// The common base of the engine's datasets (tables and queries): the database and session names, the
// read-only and in-memory flags, the filter (Filter, Filtered, FilterOptions and the framework's
// OnFilterRecord), and the cursor over a stored table in the order of one index.
//
// The cursor reads one record per move (memo and blob values on first access), so a dataset over a
// large table opens at once. The position survives changes made through other datasets: a move goes
// on from the current record's place in the order, also when another dataset deleted that record.
// The current record's values are those read when the dataset arrived on it (Refresh and Edit read it
// again). A record is visible when the filter is off, or when the compiled condition (store/sql) yields
// true and the OnFilterRecord handler accepts it; a query's restriction applies always. The condition
// reads the record as the cursor delivers it: memo and blob fields are read only when it names them.
//
// Ownership: while open the dataset holds its database (raising the database's use count through the
// session), the shared StoredTable and its own TableCursor. Errors as TDataSet, plus what the store
// raises; "DatabaseName property is blank" when no database is named.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/components/ByteLockTable.h"
#include "store/components/LockFileBytes.h"
#include "store/components/TDataSet.h"
#include "store/sql/FilteredScan.h"
#include "store/sql/TABSExpression.h"

namespace quorvane {

class TABSDatabase;

class TABSDataSet : public TDataSet {
public:
    TABSDataSet();
    ~TABSDataSet() override;

    std::string CurrentVersion() const;
    const std::string& DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const std::string& name);  // closed datasets only
    const std::string& SessionName() const { return m_sessionName; }
    void SetSessionName(const std::string& name);  // closed datasets only
    bool InMemory() const { return m_inMemory; }
    void SetInMemory(bool inMemory) { m_inMemory = inMemory; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Kept for the framework; the engine's datasets have no calculated fields.
    bool AutoCalcFields() const { return m_autoCalcFields; }
    void SetAutoCalcFields(bool autoCalc) { m_autoCalcFields = autoCalc; }

    // Filtering. On an open dataset, switching Filtered (even to the value it has) posts a pending
    // change, compiles or drops the condition and moves to the first visible record; changing Filter or
    // FilterOptions of an open, filtered dataset does the same. An empty Filter means no condition.
    // A condition that cannot be compiled, or that raises while the first visible record is sought,
    // raises its error (the language's, store/sql/TABSExpression.h) and leaves the dataset open, on
    // its record, with its previous filter.
    const std::string& Filter() const { return m_filter; }
    void SetFilter(const std::string& text);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool filtered);
    TFilterOptions FilterOptions() const { return m_filterOptions; }
    void SetFilterOptions(TFilterOptions options);

    bool CanModify() const override;
    bool IsQueryDataSet() const { return IsQuery(); }
    // While open: the database, the table and the current index (-1: physical order).
    TABSDatabase* Database() const { return m_database; }
    StoredTable* Table() const { return m_table.get(); }
    int CurrentIndex() const { return m_index; }

    bool PreparePositions(size_t mostSteps) override;

protected:
    // For the subclasses' InternalOpen and InternalClose.
    TABSDatabase& AcquireDatabase();
    void ReleaseDatabase();
    // Puts the dataset on a table in the order of an index (-1: physical order); `writable` is false
    // for a read-only result. Fills FieldDefs and compiles the filter.
    // `restriction` (may be empty) hides rows whatever the filter says (a query's WHERE); `keepAlive`
    // holds what the table depends on (a temporary result store) until the dataset closes.
    void AttachTable(std::shared_ptr<StoredTable> table, int index, bool writable, FilterPredicate restriction = {},
                     std::shared_ptr<void> keepAlive = {});
    void DetachTable();
    // Switches the open dataset to another index and stays on the current record.
    void SwitchIndex(int index);
    // The cursors the dataset moves with: the table's own, in the order of `index` (-1: physical order).
    // A query whose result has an order of its own (a temporary index) supplies cursors in that order.
    virtual std::unique_ptr<TableCursor> NewTableCursor(StoredTable& table, int index);
    // Puts `cursor`, which lost the record `ref` (deleted meanwhile), on the entry after it in the
    // subclass's own order (invalid when none follows) and answers true; false leaves it to the dataset.
    virtual bool SeekAfterLost(TableCursor& cursor, const RecordRef& ref);
    bool MultiUserConnection() const;
    int ConnectionId() const;
    const std::optional<LockFileBytes>& LockFile() const { return m_lockFile; }

    void InternalClose() override;
    bool InternalFirst() override;
    bool InternalLast() override;
    bool InternalNext() override;
    bool InternalPrior() override;
    bool InternalGotoBookmark(const RecordRef& ref) override;
    bool InternalBookmarkValid(const RecordRef& ref) override;
    void InternalInitRecord(Record& values) override;
    void InternalEdit() override;
    void InternalCancel(bool inserting) override;
    void InternalPost(bool inserting) override;
    bool InternalDelete() override;
    int InternalRecordCount() override;
    int InternalRecNo() override;
    bool InternalSeekRecNo(int recNo) override;
    bool InternalLocate(const std::function<bool()>& matches) override;
    void InternalLoadBlobs() override;
    void InternalRefresh() override;

private:
    bool FilterActive() const;
    bool RowsRestricted() const { return m_restriction || FilterActive(); }
    // Whether the filter condition alone decides which records show (no restriction, no
    // OnFilterRecord handler), so that a record need be read no further than its fields.
    bool FilterConditionAloneDecides() const;
    void CompileFilter();
    class FilterRow;
    void RefilterOpen(const std::function<void()>& change);
    // Runs `test` with the candidate in the record buffer.
    bool Test(RecordBuffer& candidate, const std::function<bool()>& test);
    bool Visible(RecordBuffer& candidate);
    // The scan of the records that show (store/sql/FilteredScan.h), with the dataset's own test when
    // the filter condition does not decide alone.
    FilteredScan ShownRecords();
    // The count and physical ends of the records that show, found through an index (cached until the
    // table or the filter changes); nothing when no index serves the filter condition alone.
    const std::optional<FilteredScan::Summary>& ShownThroughIndex();
    RecordBuffer ReadCandidate(const RecordRef& ref);
    void Land(RecordBuffer&& buffer);
    void ClearCurrent();
    bool MoveToVisible(bool forward);
    void SeekAfterCurrent();
    void RestoreCursor();
    // Puts the cursor on the current record when a post left that for the next move.
    void CatchUpCursor();
    // The current record's position read from the cursor, when the view shows every record of the
    // table and its cursor knows positions (an index's); nothing otherwise.
    std::optional<int> CursorRecNo();
    // Records walked from the first before RecNo asks the cursor for the position.
    static constexpr int kRecNoWalk = 64;
    // Remembers the current record's position and the table's state it holds for.
    void KnowRecNo(int recNo);
    void LockRecord(const RecordRef& ref);
    void UnlockRecord();

    std::string m_databaseName;
    std::string m_sessionName;
    bool m_inMemory = false;
    bool m_readOnly = false;
    bool m_autoCalcFields = true;
    std::string m_filter;
    bool m_filtered = false;
    TFilterOptions m_filterOptions = 0;
    TABSExpression m_filterCondition;  // empty when there is none
    FilterPredicate m_restriction;
    uint64_t m_filterGeneration = 0;

    TABSDatabase* m_database = nullptr;
    std::shared_ptr<void> m_keepAlive;
    std::shared_ptr<StoredTable> m_table;
    std::unique_ptr<TableCursor> m_cursor;
    int m_index = -1;
    bool m_writable = true;
    bool m_tableRegistered = false;

    int m_recNo = 0;                // 0 when not known
    uint32_t m_recNoChange = 0;     // the table's change counter m_recNo holds for
    Record m_editOriginal;          // the record as Edit read it, to detect changes by others
    uint64_t m_editGeneration = 0;  // the table's generation when Edit read it
    // The table's generation when the current record was read (ReadCandidate notes it, Land keeps it):
    // while it stands, Edit need not read the record again.
    uint64_t m_readGeneration = 0;
    std::optional<uint64_t> m_landedGeneration;
    std::vector<int> m_blobSlots;  // the memo and blob fields
    // A post leaves the cursor where it was: the record may have moved in the order, and finding its
    // new place is only needed when the dataset moves from it (a bulk change goes to its next record
    // by bookmark instead).
    bool m_cursorBehind = false;
    struct CountCache {
        bool valid = false;
        uint32_t change = 0;
        uint64_t generation = 0;
        int count = 0;
    } m_countCache;
    struct SummaryCache {
        bool valid = false;
        uint32_t change = 0;
        uint64_t generation = 0;
        std::optional<FilteredScan::Summary> summary;
    } m_summaryCache;

    std::optional<LockFileBytes> m_lockFile;
    std::optional<ByteLockTable::Key> m_recordLock;
};

}  // namespace quorvane
