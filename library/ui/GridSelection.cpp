/*
 * Turns a grid's selected rows into record bookmarks by moving the model to each row in ascending
 * row order.
 */
#include "library/ui/GridSelection.h"

#include <QItemSelectionModel>
#include <algorithm>

namespace hadr::ui {

std::vector<quorvane::RecordRef> SelectedRecords(QTableView& grid, DataSetTableModel& model) {
    std::vector<int> rows;
    for (const QModelIndex& index : grid.selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    std::vector<quorvane::RecordRef> refs;
    quorvane::TDataSet* dataSet = model.DataSet();
    if (!dataSet || !dataSet->Active()) return refs;
    const int current = model.CurrentRow();
    for (int row : rows) {
        model.MoveToRow(row);
        if (const quorvane::TBookmark ref = dataSet->GetBookmark()) refs.push_back(*ref);
    }
    // A current row below zero means none was current, and the dataset then stays on the last
    // selected row.
    if (current >= 0) model.MoveToRow(current);
    return refs;
}

}  // namespace hadr::ui
