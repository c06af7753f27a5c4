/*
 * Builders for widgets that carry an object name: a push button with a Latin-1 caption, and a
 * read-only grid that selects whole rows over a DataSetTableModel. Each is created with the given
 * parent, which owns it when it is not null.
 */
#include "ui/NamedWidgets.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include "ui/DataSetTableModel.h"

namespace hadr::ui {

QPushButton* NamedButton(const char* caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QTableView* ReadOnlyRowGrid(const char* name, DataSetTableModel* model, QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setModel(model);
    // Rows are selected whole, and no edit trigger opens a cell editor, so the grid only displays
    // the model.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    // Rows are 20 pixels high, the row header is fixed at 14 pixels wide, and its sections respond
    // to clicks.
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->verticalHeader()->setFixedWidth(14);
    grid->verticalHeader()->setSectionsClickable(true);
    return grid;
}

}  // namespace hadr::ui
