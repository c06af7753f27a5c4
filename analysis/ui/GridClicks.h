// What the analysis grids share: a cell click with the keys held at the press (a click signal no longer
// knows them), the grid's look, and a record navigator.
#pragma once

#include <QObject>
#include <QTableView>
#include <functional>

class QBoxLayout;

namespace quorvane {
class TDataSet;
}

namespace hadr::ui {

class CellClicks : public QObject {
public:
    using Click = std::function<void(const QModelIndex&, Qt::KeyboardModifiers)>;
    CellClicks(QTableView& grid, Click click);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView& m_grid;
    Click m_click;
};

// Row selection, a clickable row indicator, compact rows.
void SetUpGrid(QTableView& grid, QAbstractItemView::SelectionMode mode);

// "First", "Prior", "Next", "Last" buttons named prefix + "First" ... over the dataset, added to `row`;
// `run` runs each move (and shows its errors).
void AddNavigator(QBoxLayout& row, QWidget* parent, const QString& prefix, quorvane::TDataSet& dataSet,
                  const std::function<void(const std::function<void()>&)>& run);

}  // namespace hadr::ui
