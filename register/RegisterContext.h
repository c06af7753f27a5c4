// What the register's commands (record entry, stamps, Detail marks, text tools) work on: the data
// module's RegisterTable (the view), lcAdminD (the settings row) and RegisterData (their store), the
// run-time values (the day counter), the clock, and the register view's filter and counts.
//
// Every command changes the store in one transaction (ChangeRegister): one durable commit per command
// however many posts it makes, and a command that fails leaves nothing half-made.
#pragma once

#include <functional>

#include "core/Clock.h"
#include "core/RunTimeValues.h"
#include "register/DataModule.h"
#include "register/RegisterView.h"

namespace hadr {

struct RegisterContext {
    TDataModule1& data;
    RunTimeValues& values;
    const Clock& clock;
    RegisterView& view;
};

// Whether the register view has a current record (an empty view has none; editing it would append).
bool HasCurrentRecord(const RegisterContext& context);

// Runs `change` as one transaction of RegisterData (joining one the caller holds). When it throws,
// RegisterTable and lcAdminD leave edit state, the transaction is rolled back, both are read again from
// the store, the day counter gets its former value, and the error passes through.
void ChangeRegister(RegisterContext& context, const std::function<void()>& change);

// Display updates of the register view off for a scope.
class ViewUpdatesOff {
public:
    explicit ViewUpdatesOff(quorvane::TDataSet& view);
    ~ViewUpdatesOff();
    ViewUpdatesOff(const ViewUpdatesOff&) = delete;
    ViewUpdatesOff& operator=(const ViewUpdatesOff&) = delete;

private:
    quorvane::TDataSet& m_view;
};

// The start-up's sequence day: when `today` is later than AddRecDate, AddRecDate becomes today and
// AddRecCount "1" (posted). Returns AddRecCount read as an integer, the day counter (the settings
// row's conversion error when it is not a number).
int RollSequenceDay(quorvane::TABSTable& settingsRow, int32_t today);

}  // namespace hadr
