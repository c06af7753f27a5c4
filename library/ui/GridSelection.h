// The rows selected in a grid over a dataset, handed to the core as data: each selected row's record
// (bookmark), in the view's order, whatever order the user picked them in. The dataset is moved to
// each row to learn its record and put back on the row that was current.
#pragma once

#include <QTableView>
#include <vector>

#include "core/UserInterface.h"
#include "store/file/Store.h"
#include "ui/DataSetTableModel.h"

namespace hadr::ui {

std::vector<quorvane::RecordRef> SelectedRecords(QTableView& grid, DataSetTableModel& model);

// Everything the user can trigger may raise an engine error: shown as a message box, the command stops.
template <typename Command>
void ShowErrors(UserInterface& ui, Command&& command) {
    try {
        command();
    } catch (const std::exception& error) {
        ui.ShowMessage(error.what());
    }
}

}  // namespace hadr::ui
