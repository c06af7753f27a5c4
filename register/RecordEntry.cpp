/*
 * Implements the register's record commands on the shared RegisterContext. Each changing step runs
 * inside ChangeRegister, so the settings-row counter update and the register posts commit together
 * or are undone together, and the in-memory day counter is restored on failure. Add and
 * AddCheckQuery each post a new register record and move the day counter in the settings row;
 * Delete moves it back. AddCheckQuery also switches the view's filter off for its work, always
 * switches it back on, and then places the view and ends any duplicate series.
 */
#include "register/RecordEntry.h"

#include "register/DefaultSource.h"
#include "register/DuplicateSeries.h"
#include "register/SequenceStamp.h"
#include "register/TextPieces.h"

namespace hadr {

using quorvane::TABSTable;

namespace {

// Puts the view on `record` when it is in the view; leaves it where it is (the first record after the
// filter came back) otherwise.
void ShowIfInView(TABSTable& view, const quorvane::TBookmark& record) {
    // An empty bookmark, or one the restored filter hides, leaves the view where SwitchFilterOn
    // put it.
    if (record && view.BookmarkValid(record)) view.GotoBookmark(record);
}

}  // namespace

AddedRecord RecordEntry::Add() {
    TDataModule1& data = m_context.data;
    AddedRecord added;
    ChangeRegister(m_context, [&] {
        TABSTable& row = data.lcAdminD;
        row.Open();
        // AddRecDate is read and written back unchanged, so the post changes only AddRecCount,
        // which takes the counter after the increment: a counter of 4 becomes 5 and "5" is stored.
        const int32_t date = row.FieldByName("AddRecDate").AsDate();
        m_context.values.dayCounter += 1;
        row.Edit();
        row.FieldByName("AddRecDate").SetAsDate(date);
        row.FieldByName("AddRecCount").SetAsString(std::to_string(m_context.values.dayCounter));
        row.Post();

        TABSTable& view = data.RegisterTable;
        view.Append();
        view.FieldByName("REFERDATE").SetAsDate(m_context.clock.Today());
        view.Post();
        added.recno = view.FieldByName("RECNO").AsInteger();
    });
    // Editing starts after the transaction has committed, so what the user types later is not part
    // of it.
    data.RegisterTable.Edit();
    return added;
}

AddedRecord RecordEntry::AddCheckQuery(DuplicateSeries* series) {
    TDataModule1& data = m_context.data;
    TABSTable& view = data.RegisterTable;
    RunTimeValues& values = m_context.values;
    // Display updates stay off for the whole command, including the filter switch and the final
    // repositioning.
    ViewUpdatesOff updatesOff(view);
    AddedRecord added;
    quorvane::TBookmark record;

    TABSTable& row = data.lcAdminD;
    row.Open();
    // An AddRecCount text of 7 or more characters is not taken as a counter: the in-memory counter
    // is used, and the settings row is left untouched below.
    const bool counterInRow = row.FieldByName("AddRecCount").AsString().size() < kCounterTextLimit;
    if (counterInRow) values.dayCounter = row.FieldByName("AddRecCount").AsInteger();

    const RememberedFilter filter = m_context.view.SwitchFilterOff();
    try {
        ChangeRegister(m_context, [&] {
            // The empty record is posted first so that its RECNO exists before the stamp is built
            // from it.
            view.Append();
            view.Post();
            added.recno = view.FieldByName("RECNO").AsInteger();

            // A negative counter restarts at 1 rather than producing a negative DayChkNo.
            if (values.dayCounter < 0) values.dayCounter = 1;
            added.dayCount = values.dayCounter;
            added.stamp = CheckQueryStamp(added.recno, added.dayCount);
            // Example: a counter of 4 gives dayCount 4 and leaves 5 as the next counter.
            values.dayCounter += 1;

            if (counterInRow) {
                row.Edit();
                row.FieldByName("AddRecDate").SetAsDate(m_context.clock.Today());
                row.FieldByName("AddRecCount").SetAsString(std::to_string(values.dayCounter));
                row.Post();
            }

            // The source is built from the filter as it was before this command switched it off,
            // not from the switched-off state.
            added.source = DefaultSource(filter.filtered, filter.text, PadNumber(added.dayCount, 2));
            view.Edit();
            view.FieldByName("REFERDATE").SetAsDate(m_context.clock.Today());
            view.FieldByName("DayChkSq").SetAsString(added.stamp);
            view.FieldByName("DayChkNo").SetAsInteger(added.dayCount);
            for (const char* flag : {"AddRefer", "SIGNI", "DEANotified"}) view.FieldByName(flag).SetAsBoolean(false);
            view.FieldByName("Source").SetAsString(added.source);
            view.Post();
            record = view.GetBookmark();
        });
    } catch (...) {
        // The filter is put back even on failure; an error from doing so is swallowed, so the
        // original error is the one rethrown.
        try {
            m_context.view.SwitchFilterOn(filter);
        } catch (...) {
        }
        throw;
    }
    m_context.view.SwitchFilterOn(filter);
    ShowIfInView(view, record);
    // The series ends only after a successful add; a thrown error leaves it as it was.
    if (series) series->End();
    m_context.view.ShowRecordCount();
    return added;
}

bool RecordEntry::Save() {
    if (!HasCurrentRecord(m_context)) return false;
    // One post, its own commit; a failing post leaves the record in editing with what the user typed.
    TABSTable& view = m_context.data.RegisterTable;
    view.Edit();
    view.Post();
    return true;
}

bool RecordEntry::Delete() {
    if (!HasCurrentRecord(m_context)) return false;
    RunTimeValues& values = m_context.values;
    ChangeRegister(m_context, [&] {
        m_context.data.RegisterTable.Delete();
        // A counter of 1 or less is not lowered; a counter of 3 becomes 2 and is stored even when
        // the deleted record carried another count.
        if (values.dayCounter > 1) values.dayCounter -= 1;
        TABSTable& row = m_context.data.lcAdminD;
        row.Open();
        row.Edit();
        row.FieldByName("AddRecCount").SetAsString(std::to_string(values.dayCounter));
        row.Post();
    });
    m_context.view.ShowRecordCount();
    return true;
}

}  // namespace hadr
