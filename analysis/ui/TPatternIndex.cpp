/*
 * Builds a top-level window that shows PatScanDB in a grid through a DataSetTableModel. It has a
 * pop-up of filter actions, a delete panel that starts hidden, a navigator and three buttons. Each
 * user action becomes a lambda handed to Run, which calls a browser function on the context's data
 * and turns any std::exception into a message through the context's user interface. Changes of the
 * grid's current row move the model to that row, so the browser functions see the row the user
 * chose. The window deletes itself when closed, and OpenPatternIndexWindow makes and shows a fresh
 * one on each call.
 */
#include "analysis/ui/TPatternIndex.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "analysis/ui/GridClicks.h"
#include "ui/DataSetTableModel.h"
#include "ui/QtText.h"

namespace hadr::ui {

namespace {

// Sets the object name along with the Latin-1 caption, so the button can be found by that name
// with findChild.
QPushButton* NewButton(const char* caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

}  // namespace

// Qt::Window makes this a separate top-level window even though it has a parent. PatScanDB is
// opened before the model is bound to it.
TPatternIndex::TPatternIndex(AnalysisContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_context(context),
      m_grid(new QTableView(this)),
      m_model(new DataSetTableModel(this)),
      m_popup(new QMenu(this)) {
    setObjectName(QStringLiteral("TPatternIndex"));
    setWindowTitle(QString::fromLatin1(kPatternIndexCaption));
    // Any close(), including the one in DoneClick, deletes the object, so a pointer returned by
    // OpenPatternIndexWindow must not be used after the window closes.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);

    m_grid->setObjectName(QStringLiteral("PatScanGrid"));
    m_grid->setModel(m_model);
    SetUpGrid(*m_grid, QAbstractItemView::SingleSelection);
    // Row header clicks pass the row number to IndicatorClick, and title clicks pass the column
    // index to TitleClick.
    connect(m_grid->verticalHeader(), &QHeaderView::sectionClicked, this, &TPatternIndex::IndicatorClick);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TPatternIndex::TitleClick);
    // An invalid current index, such as one left by a model reset, is ignored rather than moving
    // the model.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) m_model->MoveToRow(current.row());
            });
    new CellClicks(*m_grid, [this](const QModelIndex& index, Qt::KeyboardModifiers keys) { CellClick(index, keys); });
    // An Open failure is only shown as a message, so the window is still built and the model is
    // still bound.
    Run([this] {
        if (!m_context.data.PatScanDB.Active()) m_context.data.PatScanDB.Open();
    });
    std::vector<GridColumn> columns;
    for (const char* field : {"Item", "ReferDate", "Source", "RecNo", "RecNum", "DayChkSq"})
        columns.push_back({field, QString(), false});
    columns.push_back({"PatKeyName", QStringLiteral("PatkeyName"), false});
    m_model->SetDataSet(&m_context.data.PatScanDB, columns);
    // Column indices follow the order of the list above: 0 is Item and 2 is Source.
    m_grid->setColumnWidth(0, 200);
    m_grid->setColumnWidth(2, 130);
    layout->addWidget(m_grid, 1);

    m_popup->setObjectName(QStringLiteral("PatScanPopup"));
    QAction* clear = m_popup->addAction(QStringLiteral("CLEAR Filter"));
    clear->setObjectName(QStringLiteral("CLEARFilter1"));
    connect(clear, &QAction::triggered, this, &TPatternIndex::ClearFilterClick);
    // Each lambda captures its own filter by value, so every action passes its own IndexFilter,
    // for example "Filter Date" passes kDate.
    const struct {
        const char* caption;
        const char* name;
        IndexFilter filter;
    } filters[] = {{"Filter Item", "FilterItem1", IndexFilter::kItem},
                   {"Filter Source", "FilterSource1", IndexFilter::kSource},
                   {"Filter Date", "FilterDate1", IndexFilter::kDate},
                   {"Filter KeyName", "FilterKeyName1", IndexFilter::kKeyName},
                   {"Filter Type", "FilterType1", IndexFilter::kType}};
    for (const auto& f : filters) {
        QAction* action = m_popup->addAction(QString::fromLatin1(f.caption));
        action->setObjectName(QLatin1String(f.name));
        connect(action, &QAction::triggered, this, [this, filter = f.filter] { FilterClick(filter); });
    }
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request position is in viewport coordinates and is mapped to global coordinates before
    // the menu pops up.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { m_popup->popup(m_grid->viewport()->mapToGlobal(at)); });

    // Must run before addWidget, because it is what assigns m_deletePanel, which starts as null.
    BuildDeletePanel();
    layout->addWidget(m_deletePanel);

    auto* bottom = new QHBoxLayout;
    // Navigator moves go through Run, so an exception thrown by a dataset move is shown instead of
    // escaping the slot.
    AddNavigator(*bottom, this, QStringLiteral("PatScanNav"), m_context.data.PatScanDB,
                 [this](const std::function<void()>& move) { Run(move); });
    bottom->addStretch();
    QPushButton* done = NewButton("Done", "DoneIndexButton", this);
    QPushButton* remove = NewButton("Delete", "DeleteIndexButton", this);
    m_report = NewButton("Global Report", "GlobalReportButton", this);
    // The button's state is decided once here; GlobalReportClick checks for null reports again
    // anyway.
    m_report->setEnabled(m_context.reports != nullptr);
    connect(done, &QPushButton::clicked, this, &TPatternIndex::DoneClick);
    connect(remove, &QPushButton::clicked, this, &TPatternIndex::DeleteClick);
    connect(m_report, &QPushButton::clicked, this, &TPatternIndex::GlobalReportClick);
    bottom->addWidget(done);
    bottom->addWidget(remove);
    bottom->addWidget(m_report);
    layout->addLayout(bottom);
    resize(900, 520);
}

TPatternIndex::~TPatternIndex() {
    // Unbinds PatScanDB before the child model is destroyed later by QObject.
    m_model->SetDataSet(nullptr);
}

void TPatternIndex::BuildDeletePanel() {
    m_deletePanel = new QFrame(this);
    m_deletePanel->setObjectName(QStringLiteral("DeletePanel"));
    m_deletePanel->setFrameShape(QFrame::StyledPanel);
    m_deletePanel->setFrameShadow(QFrame::Raised);
    auto* row = new QHBoxLayout(m_deletePanel);
    auto* heading = new QLabel(QStringLiteral("For Current Record"), m_deletePanel);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    row->addWidget(heading);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Delete Method "), m_deletePanel));
    m_method = new QComboBox(m_deletePanel);
    m_method->setObjectName(QStringLiteral("DeleteMethod"));
    m_method->addItems({QStringLiteral("Current Record"), QStringLiteral("All Source Items"),
                        QStringLiteral("All Refer Dates"), QStringLiteral("All Key Name")});
    // No method is chosen at first, so Execute does nothing until the user picks one.
    m_method->setCurrentIndex(-1);
    row->addWidget(m_method);
    QPushButton* execute = NewButton("Execute", "ExecuteButton", m_deletePanel);
    QPushButton* cancel = NewButton("Cancel", "CancelButton", m_deletePanel);
    connect(execute, &QPushButton::clicked, this, &TPatternIndex::ExecuteClick);
    // Cancel hides the panel directly, without calling any browser function.
    connect(cancel, &QPushButton::clicked, m_deletePanel, &QWidget::hide);
    row->addWidget(execute);
    row->addWidget(cancel);
    row->addStretch();
    m_deletePanel->hide();
}

void TPatternIndex::changeEvent(QEvent* event) {
    // Only the change that makes this window active reopens PatScanDB; losing activation does
    // nothing. The base call still runs in both cases.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        Run([this] {
            if (!m_context.data.PatScanDB.Active()) m_context.data.PatScanDB.Open();
        });
    }
    QWidget::changeEvent(event);
}

void TPatternIndex::FilterClick(IndexFilter filter) {
    Run([this, filter] { ApplyIndexFilter(m_context.data.PatScanDB, filter); });
}

void TPatternIndex::ClearFilterClick() {
    Run([this] { ClearIndexFilter(m_context.data.PatScanDB); });
}

void TPatternIndex::TitleClick(int column) {
    // The field name is turned into a std::string before the lambda is made, so the lambda
    // captures a plain string instead of the model.
    const std::string field = FromQt(m_model->FieldNameAt(column));
    Run([this, field] { OrderIndexByTitle(m_context.data.PatScanDB, field); });
}

void TPatternIndex::CellClick(const QModelIndex& index, Qt::KeyboardModifiers keys) {
    // Returns unless Alt is held and the cell's field is "Source"; for example, a plain click, or
    // an Alt+click on Item, does nothing.
    if (!(keys & Qt::AltModifier) || m_model->FieldNameAt(index.column()) != QLatin1String("Source")) return;
    const std::string source = FromQt(m_model->data(index).toString());
    Run([this, source] { LeaveSourceFilter(m_context.data.PatScanDB, source); });
}

void TPatternIndex::IndicatorClick(int row) {
    Run([this, row] {
        // The move comes first, so ShowIndexRecord works on the clicked row.
        m_model->MoveToRow(row);
        ShowIndexRecord(m_context.data.PatScanDB, m_context.view);
    });
}

void TPatternIndex::DeleteClick() {
    m_deletePanel->setVisible(!m_deletePanel->isVisible());
}

void TPatternIndex::ExecuteClick() {
    const int chosen = m_method->currentIndex();
    if (chosen < 0) return;
    // Maps the combo index by position, so this order must match the items added in
    // BuildDeletePanel: index 2, "All Refer Dates", gives kAllReferDates.
    static constexpr IndexDeleteMethod kMethods[] = {IndexDeleteMethod::kCurrentRecord,
                                                     IndexDeleteMethod::kAllSourceItems,
                                                     IndexDeleteMethod::kAllReferDates, IndexDeleteMethod::kAllKeyName};
    // The panel stays visible after a delete.
    Run([this, chosen] { DeleteIndexRows(m_context.data.PatScanDB, kMethods[chosen]); });
}

void TPatternIndex::DoneClick() {
    Run([this] { IndexWindowDone(m_context.view, m_context.data.RegisterTable); });
    // Runs even if IndexWindowDone threw, because Run catches the exception, and it then deletes
    // the window.
    close();
}

void TPatternIndex::GlobalReportClick() {
    // With no reports wired, the click does nothing and no message is shown.
    if (!m_context.reports) return;
    Run([this] { m_context.reports->ShowPatternIndexReport(m_context.values.dataFolder); });
}

void TPatternIndex::Run(const std::function<void()>& command) {
    // Only std::exception is caught; other exceptions leave the slot.
    try {
        command();
    } catch (const std::exception& error) {
        m_context.ui.ShowMessage(error.what());
    }
}

TPatternIndex* OpenPatternIndexWindow(AnalysisContext& context, QWidget* parent) {
    auto* window = new TPatternIndex(context, parent);
    window->show();
    window->raise();
    // Activation makes changeEvent reopen PatScanDB if it is not active.
    window->activateWindow();
    return window;
}

}  // namespace hadr::ui
