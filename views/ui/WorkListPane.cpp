/*
 * Builds a hidden, framed pane with a title bar and a table view that shows the given register
 * table through a DataSetTableModel, edited with a PickListDelegate. Edits the model refuses and
 * posts that fail go to an optional error sink. Header clicks reach an optional handler as field
 * names, and row changes move the data set's cursor. When focus leaves the grid for anything but
 * its own cell editor, the current record is posted.
 */
#include "views/ui/WorkListPane.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/DataSetTableModel.h"
#include "ui/PickListDelegate.h"
#include "ui/QtText.h"

namespace hadr::ui {

WorkListPane::WorkListPane(quorvane::TABSTable& registerTable, QWidget* parent)
    : QFrame(parent),
      m_register(registerTable),
      m_grid(new QTableView(this)),
      m_model(new DataSetTableModel(this)),
      m_pickLists(new PickListDelegate(this)) {
    setObjectName(QStringLiteral("WorkListPanel"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Work List"), this);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    top->addWidget(title);
    top->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("CloseWorkListPanel"));
    // Close only hides the pane, so the same instance can be shown again.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    top->addWidget(close);
    layout->addLayout(top);

    m_grid->setObjectName(QStringLiteral("XDBGrid2"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(m_pickLists);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsClickable(true);
    // This filter lets eventFilter see the grid's focus-out.
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid, 1);
    connect(m_model, &DataSetTableModel::EditRefused, this, [this](const QString& message) {
        // Both callbacks are optional, so an unset one drops the event.
        if (m_errors) m_errors(message);
    });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (m_titleClick) m_titleClick(m_model->FieldNameAt(column));
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // An invalid index, such as a cleared selection, leaves the cursor where it is.
                if (current.isValid()) m_model->MoveToRow(current.row());
            });
    const std::vector<GridColumn> columns = {
        {"REFERSUB", "Subject", true},  {"Source", "Source", true},   {"ASSESSED", "Type", true},
        {"REFERRER", "Referrer", true}, {"CheckThis", "To Do", true}, {"REFERDATE", "Start", true},
        {"RECNO", "Record", false},
    };
    m_model->SetDataSet(&m_register, columns);
    m_grid->setColumnWidth(0, 260);
    resize(760, 320);
    hide();
}

WorkListPane::~WorkListPane() {
    // Detaches the model here, before Qt deletes the child widgets, so the model no longer points
    // at the register.
    m_model->SetDataSet(nullptr);
}

bool WorkListPane::eventFilter(QObject* watched, QEvent* event) {
    // The grid is left when the focus goes anywhere but into the grid's own cell editor.
    if (watched == m_grid && event->type() == QEvent::FocusOut) {
        // The check is deferred so that focusWidget reports the new focus holder. The cell editor
        // is a child of the grid, so moving into it does not post. A null focus also posts.
        QTimer::singleShot(0, this, [this] {
            QWidget* focus = QApplication::focusWidget();
            if (focus != m_grid && !m_grid->isAncestorOf(focus)) PostCurrent();
        });
    }
    return QFrame::eventFilter(watched, event);
}

// XDBGrid2Exit: the current record into editing and posted.
void WorkListPane::PostCurrent() {
    try {
        if (!m_register.Active() || m_register.IsEmpty()) return;
        // A record in browse state is put into Edit first so that Post has something to write.
        if (m_register.State() == quorvane::dsBrowse) m_register.Edit();
        m_register.Post();
    } catch (const std::exception& error) {
        try {
            // Pending changes are dropped, and any error from Cancel is swallowed so that the
            // original message reaches the sink.
            if (m_register.State() != quorvane::dsBrowse) m_register.Cancel();
        } catch (...) {
        }
        if (m_errors) m_errors(ToQt(error.what()));
    }
}

}  // namespace hadr::ui
