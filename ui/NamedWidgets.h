// Small builders for the widgets every window makes by the dozen: a push button that tests and the
// screenshot tour find by its object name, and a read-only grid of whole rows over a dataset.
#pragma once

class QPushButton;
class QTableView;
class QWidget;

namespace hadr::ui {

class DataSetTableModel;

QPushButton* NamedButton(const char* caption, const char* name, QWidget* parent);
// Rows selected whole, no editing, alternating colours, a narrow clickable row indicator.
QTableView* ReadOnlyRowGrid(const char* name, DataSetTableModel* model, QWidget* parent);

}  // namespace hadr::ui
