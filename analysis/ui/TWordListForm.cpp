/*
 * Builds a hidden top-level window with two tabs: WordTAB in a single-selection grid and
 * WORDTABTemp in a multi-selection grid. NewGrid makes both grids, each on its own
 * DataSetTableModel. The models get their datasets lazily in AttachModels, which runs when
 * ShowList or a successful GetWordListClick shows the window. Handlers receive a temporary flag
 * that picks WORDTABTemp or WordTAB, and they send their work through Run, which shows any
 * std::exception as a message. m_anchorRow records the temporary row where a range selection
 * started; it is set as the current row changes, cleared on model reset and after a new list, and
 * read by TemporarySelection for StoreClick.
 */
#include "analysis/ui/TWordListForm.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "analysis/PatternIndexBrowser.h"
#include "analysis/WordList.h"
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

// Returns the action so the caller can connect it; an action that is never connected does nothing
// when triggered.
QAction* NewAction(QMenu* menu, const char* caption, const char* name) {
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QLatin1String(name));
    return action;
}

}  // namespace

// Both models are built in the initializer list, before the body, so the tab builders can already
// use them; they stay unbound until AttachModels.
TWordListForm::TWordListForm(AnalysisContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_context(context),
      m_tabs(new QTabWidget(this)),
      m_permanentModel(new DataSetTableModel(this)),
      m_temporaryModel(new DataSetTableModel(this)) {
    setObjectName(QStringLiteral("TWordListForm"));
    setWindowTitle(QString::fromLatin1(kWordListCaption));
    auto* layout = new QVBoxLayout(this);
    m_tabs->setObjectName(QStringLiteral("WordTabs"));
    m_tabs->addTab(BuildPermanentTab(), QStringLiteral("Word List"));
    m_tabs->addTab(BuildTemporaryTab(), QStringLiteral("Temp Word List"));
    // A new order, filter or list leaves no row where a range selection started.
    connect(m_temporaryModel, &QAbstractItemModel::modelReset, this, [this] { m_anchorRow = -1; });
    layout->addWidget(m_tabs);
    resize(760, 520);
    // The window is made hidden and appears only through ShowList or GetWordListClick.
    hide();
}

TWordListForm::~TWordListForm() {
    // Unbinds both datasets before the child models are destroyed later by QObject.
    m_permanentModel->SetDataSet(nullptr);
    m_temporaryModel->SetDataSet(nullptr);
}

QTableView* TWordListForm::NewGrid(QWidget* parent, const char* name, DataSetTableModel* model, bool temporary) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setModel(model);
    // The temporary grid allows extended selection with Shift and Ctrl; the permanent grid allows
    // one row.
    SetUpGrid(*grid, temporary ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, temporary](int column) { TitleClick(temporary, column); });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, model, temporary](const QModelIndex& current) {
                if (!current.isValid()) return;
                model->MoveToRow(current.row());
                if (!temporary) return;
                // The signal carries no modifiers, so the keys held are read from QApplication at
                // the moment the row changes.
                const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers();
                // A range selection (Shift) keeps the row it started at.
                if (!(keys & Qt::ShiftModifier)) m_anchorRow = current.row();
                if (keys & Qt::AltModifier) {
                    // Takes column 2 of the current row by position, unlike CellClick, which
                    // checks the field name.
                    const QModelIndex source = current.siblingAtColumn(2);
                    const std::string value = FromQt(m_temporaryModel->data(source).toString());
                    Run([this, value] { LeaveSourceFilter(m_context.data.WORDTABTemp, value); });
                }
            });
    new CellClicks(*grid, [this, temporary](const QModelIndex& index, Qt::KeyboardModifiers keys) {
        CellClick(temporary, index, keys);
    });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid, temporary](QPoint at) {
        // The popup is looked up when the menu is requested, not when the grid is made, because
        // both menus are created after NewGrid returns.
        QMenu* popup = temporary ? m_temporaryPopup : m_permanentPopup;
        popup->popup(grid->viewport()->mapToGlobal(at));
    });
    return grid;
}

QWidget* TWordListForm::BuildPermanentTab() {
    auto* page = new QWidget(m_tabs);
    page->setObjectName(QStringLiteral("WordListTab"));
    auto* layout = new QVBoxLayout(page);
    auto* band = new QLabel(QStringLiteral("Permanent Word List"), page);
    band->setObjectName(QStringLiteral("PermanentBand"));
    QFont font = band->font();
    font.setBold(true);
    band->setFont(font);
    layout->addWidget(band);
    m_permanent = NewGrid(page, "PermanentGrid", m_permanentModel, false);
    layout->addWidget(m_permanent, 1);

    // The popup is parented to the window, not the page, and the lambda in NewGrid fetches it
    // through the member.
    m_permanentPopup = new QMenu(this);
    m_permanentPopup->setObjectName(QStringLiteral("PermanentPopup"));
    connect(NewAction(m_permanentPopup, "Filter Source", "FilterSource1"), &QAction::triggered, this,
            &TWordListForm::FilterSourceClick);
    connect(NewAction(m_permanentPopup, "Filter This Word", "FilterThisWord1"), &QAction::triggered, this,
            &TWordListForm::FilterThisWordClick);
    connect(NewAction(m_permanentPopup, "Clear Filter", "ClearFilter1"), &QAction::triggered, this,
            &TWordListForm::ClearFilterClick);
    m_permanentPopup->addSeparator();
    NewAction(m_permanentPopup, "Convert Phone Nos.", "ConvertPhoneNos1");

    auto* bottom = new QHBoxLayout;
    AddNavigator(*bottom, page, QStringLiteral("WordNav"), m_context.data.WordTAB,
                 [this](const std::function<void()>& move) { Run(move); });
    bottom->addStretch();
    QPushButton* exit = NewButton("Exit", "WordListExitButton", page);
    m_report = NewButton("Word Report", "WordReportButton", page);
    // The button state is set again each time the window is shown, so it follows whatever
    // context.reports holds at that time.
    m_report->setEnabled(m_context.reports != nullptr);
    QPushButton* deleteWord = NewButton("Delete Word", "DeleteWordButton", page);
    QPushButton* deleteSource = NewButton("Delete Source ", "DeleteSourceButton", page);
    connect(exit, &QPushButton::clicked, this, &TWordListForm::ExitClick);
    connect(m_report, &QPushButton::clicked, this, &TWordListForm::WordReportClick);
    // false selects WordTAB, both for this button and for Delete Source.
    connect(deleteWord, &QPushButton::clicked, this, [this] { DeleteWordClick(false); });
    connect(deleteSource, &QPushButton::clicked, this, [this] { DeleteSourceClick(false); });
    for (QPushButton* button : {exit, m_report, deleteWord, deleteSource}) bottom->addWidget(button);
    layout->addLayout(bottom);
    return page;
}

QWidget* TWordListForm::BuildTemporaryTab() {
    auto* page = new QWidget(m_tabs);
    page->setObjectName(QStringLiteral("TempWordListTab"));
    auto* layout = new QVBoxLayout(page);
    m_temporary = NewGrid(page, "TempGrid", m_temporaryModel, true);
    layout->addWidget(m_temporary, 1);

    m_temporaryPopup = new QMenu(this);
    m_temporaryPopup->setObjectName(QStringLiteral("TempPopup"));
    // The pop-up's Delete does the same as the Delete Word button of this tab.
    connect(NewAction(m_temporaryPopup, "Delete", "Delete1"), &QAction::triggered, this,
            [this] { DeleteWordClick(true); });
    m_temporaryPopup->addSeparator();
    // The count of following words is passed through unchanged: 1 or 2.
    connect(NewAction(m_temporaryPopup, "Concat Next 1", "ConcatNext11"), &QAction::triggered, this,
            [this] { ConcatClick(1); });
    connect(NewAction(m_temporaryPopup, "Concat Next 2", "ConcatNext21"), &QAction::triggered, this,
            [this] { ConcatClick(2); });

    auto* bottom = new QHBoxLayout;
    AddNavigator(*bottom, page, QStringLiteral("TempNav"), m_context.data.WORDTABTemp,
                 [this](const std::function<void()>& move) { Run(move); });
    bottom->addStretch();
    QPushButton* storeAll = NewButton("Store All", "StoreAllButton", page);
    QPushButton* store = NewButton("Store", "StoreButton", page);
    QPushButton* deleteWord = NewButton("Delete Word", "DeleteTempWordButton", page);
    connect(storeAll, &QPushButton::clicked, this, &TWordListForm::StoreAllClick);
    connect(store, &QPushButton::clicked, this, &TWordListForm::StoreClick);
    connect(deleteWord, &QPushButton::clicked, this, [this] { DeleteWordClick(true); });
    for (QPushButton* button : {storeAll, store, deleteWord}) bottom->addWidget(button);
    layout->addLayout(bottom);
    auto* below = new QHBoxLayout;
    QPushButton* deleteSource = NewButton("Delete Source", "DeleteTempSourceButton", page);
    connect(deleteSource, &QPushButton::clicked, this, [this] { DeleteSourceClick(true); });
    below->addWidget(deleteSource);
    below->addStretch();
    layout->addLayout(below);
    return page;
}

void TWordListForm::AttachModels() {
    // Both models are only ever bound together, so checking the permanent one stands for both;
    // repeat calls do nothing and cause no model reset.
    if (m_permanentModel->DataSet() != &m_context.data.WordTAB) {
        m_permanentModel->SetDataSet(&m_context.data.WordTAB);
        m_temporaryModel->SetDataSet(&m_context.data.WORDTABTemp);
    }
}

void TWordListForm::changeEvent(QEvent* event) {
    // Every activation, even a return from another window, switches back to the Word List tab.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) m_tabs->setCurrentIndex(0);
    QWidget::changeEvent(event);
}

void TWordListForm::ShowList() {
    // An Open failure only shows a message; the models are still attached and the window is still
    // shown.
    Run([this] {
        if (!m_context.data.WordTAB.Active()) m_context.data.WordTAB.Open();
        if (!m_context.data.WORDTABTemp.Active()) m_context.data.WORDTABTemp.Open();
    });
    AttachModels();
    m_report->setEnabled(m_context.reports != nullptr);
    show();
    raise();
    activateWindow();
}

void TWordListForm::GetWordListClick() {
    // Everything runs inside Run, so if GenerateWordList throws, or reports no extracted words,
    // the window is not shown.
    Run([this] {
        if (!m_context.data.WORDTABTemp.Active()) m_context.data.WORDTABTemp.Open();
        if (!m_context.data.WordTAB.Active()) m_context.data.WordTAB.Open();
        const WordListResult result =
            GenerateWordList(m_context.data, m_context.values.dataFolder, m_context.fs, m_context.ui);
        if (!result.extracted) return;
        AttachModels();
        m_report->setEnabled(m_context.reports != nullptr);
        // The new list's rows do not match the old anchor, so the anchor is cleared.
        m_anchorRow = -1;
        show();
        raise();
        activateWindow();
    });
}

// Finds the RecNo column by name on each call; returns 0 when there is no such column, or when the
// value is not a number, since QVariant::toInt gives 0.
int TWordListForm::RecNoAt(int row) const {
    for (int column = 0; column < m_temporaryModel->columnCount(); ++column) {
        if (m_temporaryModel->FieldNameAt(column) == QLatin1String("RecNo"))
            return m_temporaryModel->data(m_temporaryModel->index(row, column)).toInt();
    }
    return 0;
}

// recNos follow the order of selectedRows. anchorRecNo is set only when the anchor is a row of the
// current model; for example, an anchor of 3 in a 2-row list leaves it at its default.
WordSelection TWordListForm::TemporarySelection() const {
    WordSelection selection;
    for (const QModelIndex& row : m_temporary->selectionModel()->selectedRows())
        selection.recNos.push_back(RecNoAt(row.row()));
    if (m_anchorRow >= 0 && m_anchorRow < m_temporaryModel->rowCount()) selection.anchorRecNo = RecNoAt(m_anchorRow);
    return selection;
}

void TWordListForm::StoreClick() {
    // The selection is read before Run and copied into the lambda, so the grid state is taken as
    // the user left it.
    const WordSelection selection = TemporarySelection();
    Run([this, selection] {
        StoreSelectedWords(m_context.data.WORDTABTemp, m_context.data.WordTAB, selection, m_context.ui);
    });
}

void TWordListForm::StoreAllClick() {
    Run([this] { StoreAllWords(m_context.data.WORDTABTemp, m_context.data.WordTAB, m_context.ui); });
}

void TWordListForm::ConcatClick(int following) {
    Run([this, following] { ConcatNextWords(m_context.data.WORDTABTemp, following); });
}

void TWordListForm::DeleteWordClick(bool temporary) {
    // true deletes from WORDTABTemp, false from WordTAB.
    Run([this, temporary] { DeleteCurrentWord(temporary ? m_context.data.WORDTABTemp : m_context.data.WordTAB); });
}

void TWordListForm::DeleteSourceClick(bool temporary) {
    Run([this, temporary] { DeleteWordSource(temporary ? m_context.data.WORDTABTemp : m_context.data.WordTAB); });
}

void TWordListForm::FilterSourceClick() {
    // This filter and the two below act on WordTAB only; the temporary popup has no filter
    // actions.
    Run([this] { FilterWordSource(m_context.data.WordTAB); });
}

void TWordListForm::FilterThisWordClick() {
    Run([this] { FilterThisWord(m_context.data.WordTAB); });
}

void TWordListForm::ClearFilterClick() {
    Run([this] { ClearWordFilter(m_context.data.WordTAB); });
}

void TWordListForm::TitleClick(bool temporary, int column) {
    // The field name comes from the model of the grid that was clicked, because the two tables can
    // have different columns.
    DataSetTableModel* model = temporary ? m_temporaryModel : m_permanentModel;
    const std::string field = FromQt(model->FieldNameAt(column));
    Run([this, temporary, field] {
        OrderWordsByTitle(temporary ? m_context.data.WORDTABTemp : m_context.data.WordTAB, field);
    });
}

void TWordListForm::CellClick(bool temporary, const QModelIndex& index, Qt::KeyboardModifiers keys) {
    DataSetTableModel* model = temporary ? m_temporaryModel : m_permanentModel;
    // Returns unless Alt is held and the clicked column's field is named "Source".
    if (!(keys & Qt::AltModifier) || model->FieldNameAt(index.column()) != QLatin1String("Source")) return;
    const std::string value = FromQt(model->data(index).toString());
    Run([this, temporary, value] {
        LeaveSourceFilter(temporary ? m_context.data.WORDTABTemp : m_context.data.WordTAB, value);
    });
}

void TWordListForm::ExitClick() {
    // The window is only hidden, not destroyed, so ShowList can show it again.
    m_context.values.adminUnlocked = false;
    hide();
}

void TWordListForm::WordReportClick() {
    // With no reports wired, the click does nothing and no message is shown.
    if (!m_context.reports) return;
    Run([this] { m_context.reports->ShowWordReport(); });
}

void TWordListForm::Run(const std::function<void()>& command) {
    // Only std::exception is caught and shown; other exceptions leave the slot.
    try {
        command();
    } catch (const std::exception& error) {
        m_context.ui.ShowMessage(error.what());
    }
}

}  // namespace hadr::ui
