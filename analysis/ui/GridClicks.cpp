/*
 * Gives the analysis grids their shared behaviour: CellClicks watches a grid's viewport for
 * modified left clicks, SetUpGrid sets selection and row size, and AddNavigator adds four move
 * buttons that run their moves through a caller's runner.
 */
#include "analysis/ui/GridClicks.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QToolButton>

#include "store/components/TDataSet.h"

namespace hadr::ui {

CellClicks::CellClicks(QTableView& grid, Click click) : QObject(&grid), m_grid(grid), m_click(std::move(click)) {
    // Mouse events over the cells reach the viewport, not the view, so the filter sits there; the
    // grid as parent deletes this object with it.
    grid.viewport()->installEventFilter(this);
}

bool CellClicks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::KeyboardModifiers keys = mouse->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
        const QModelIndex index = m_grid.indexAt(mouse->position().toPoint());
        // Only a left release with Alt or Ctrl held over a cell calls back; the event still goes
        // on to the grid.
        if (mouse->button() == Qt::LeftButton && keys && index.isValid()) m_click(index, keys);
    }
    return QObject::eventFilter(watched, event);
}

void SetUpGrid(QTableView& grid, QAbstractItemView::SelectionMode mode) {
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(mode);
    grid.verticalHeader()->setSectionsClickable(true);
    // Example: a line spacing of 16 pixels gives rows of 24.
    grid.verticalHeader()->setDefaultSectionSize(grid.fontMetrics().lineSpacing() + 8);
    grid.horizontalHeader()->setSectionsClickable(true);
    grid.horizontalHeader()->setStretchLastSection(true);
}

void AddNavigator(QBoxLayout& row, QWidget* parent, const QString& prefix, quorvane::TDataSet& dataSet,
                  const std::function<void(const std::function<void()>&)>& run) {
    const struct {
        const char* caption;
        const char* name;
        void (quorvane::TDataSet::*move)();
    } moves[] = {{"|<", "First", &quorvane::TDataSet::First},
                 {"<", "Prior", &quorvane::TDataSet::Prior},
                 {">", "Next", &quorvane::TDataSet::Next},
                 {">|", "Last", &quorvane::TDataSet::Last}};
    for (const auto& m : moves) {
        auto* button = new QToolButton(parent);
        button->setText(QString::fromLatin1(m.caption));
        button->setToolTip(QString::fromLatin1(m.name));
        button->setObjectName(prefix + QLatin1String(m.name));
        // The dataset is captured by reference, so it must outlive the buttons; a move on an
        // inactive dataset does nothing.
        QObject::connect(button, &QToolButton::clicked, parent, [&dataSet, run, move = m.move] {
            run([&dataSet, move] {
                if (dataSet.Active()) (dataSet.*move)();
            });
        });
        row.addWidget(button);
    }
}

}  // namespace hadr::ui
