/*
 * Provides the transaction wrapper and small guards that the register commands share.
 * ChangeRegister starts a transaction only when none is open. On failure it cancels pending edits
 * on both datasets, rolls back and re-reads them when it owns the transaction, and restores the
 * day counter before rethrowing.
 */
#include "register/RegisterContext.h"

#include "core/SettingCodes.h"

namespace hadr {

namespace {

// Cancels only a pending edit or insert and swallows its errors, so cleanup never hides the error
// being handled.
void LeaveEditing(quorvane::TDataSet& dataSet) {
    try {
        if (dataSet.State() == quorvane::dsEdit || dataSet.State() == quorvane::dsInsert) dataSet.Cancel();
    } catch (...) {
    }
}

void ReadAgain(quorvane::TDataSet& dataSet) {
    try {
        if (dataSet.Active()) dataSet.Refresh();
    } catch (...) {
    }
}

}  // namespace

bool HasCurrentRecord(const RegisterContext& context) {
    quorvane::TABSTable& view = context.data.RegisterTable;
    return view.Active() && !view.IsEmpty();
}

void ChangeRegister(RegisterContext& context, const std::function<void()>& change) {
    quorvane::TABSDatabase& database = context.data.RegisterData;
    // When the caller already holds a transaction, it is neither committed nor rolled back here;
    // the caller's own handling decides its fate.
    const bool ownTransaction = !database.InTransaction();
    const int dayCounter = context.values.dayCounter;
    if (ownTransaction) database.StartTransaction();
    try {
        change();
        if (ownTransaction) database.Commit();
    } catch (...) {
        LeaveEditing(context.data.RegisterTable);
        LeaveEditing(context.data.lcAdminD);
        if (ownTransaction) {
            try {
                if (database.InTransaction()) database.Rollback();
            } catch (...) {
            }
            // What the datasets hold was read inside the transaction that is gone.
            ReadAgain(context.data.RegisterTable);
            ReadAgain(context.data.lcAdminD);
        }
        // Restored whether the transaction was owned or joined.
        context.values.dayCounter = dayCounter;
        throw;
    }
}

ViewUpdatesOff::ViewUpdatesOff(quorvane::TDataSet& view) : m_view(view) {
    m_view.DisableControls();
}

ViewUpdatesOff::~ViewUpdatesOff() {
    try {
        m_view.EnableControls();
    } catch (...) {
    }
}

int RollSequenceDay(quorvane::TABSTable& settingsRow, int32_t today) {
    // Only a later day resets the counter; an equal or earlier `today` leaves the row unposted.
    if (today > settingsRow.FieldByName("AddRecDate").AsDate()) {
        settingsRow.Edit();
        settingsRow.FieldByName("AddRecDate").SetAsDate(today);
        settingsRow.FieldByName("AddRecCount").SetAsString(kFirstDayCount);
        settingsRow.Post();
    }
    return settingsRow.FieldByName("AddRecCount").AsInteger();
}

}  // namespace hadr
