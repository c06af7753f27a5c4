// A read-only grid of records whose first column is the row number "No.", that column as narrow as
// seven digits: the default width would push the last field column out of view.
#pragma once

#include <QTableView>

#include "ui/DataSetTableModel.h"

namespace hadr::ui {

// `model` must show its row-number column.
QTableView* NumberedGrid(const char* name, DataSetTableModel* model, QWidget* parent);

}  // namespace hadr::ui
