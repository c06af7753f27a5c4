/*
 * Builds the Services tab: a search and filter bar, the register grid over RegisterTable with
 * pick-list editors for Source and Type, an add/save/delete bar, floating filter panels, a context
 * menu and menu entries. The page and the Detail controls are built on first request. The work
 * list and e-mail panes are created only by AttachPanes, and the panel commands need Page to have
 * run first. As an observer of the FilteredRegisterView, the tab copies captions, pick lists and
 * grid line counts into whichever widgets exist. Every command runs through Run, which shows
 * std::exception messages through the UserInterface.
 */
#include "views/ui/ServicesTab.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "register/RecordEntry.h"
#include "store/common/Dates.h"
#include "ui/DataSetTableModel.h"
#include "ui/MainMenus.h"
#include "ui/NamedWidgets.h"
#include "ui/PickListDelegate.h"
#include "ui/QtText.h"
#include "views/DuplicateCheck.h"
#include "views/GridGestures.h"
#include "views/RecordOrder.h"
#include "views/ui/EmailPanel.h"
#include "views/ui/FilterPanels.h"
#include "views/ui/WorkListPane.h"

namespace hadr::ui {

namespace {

// The register grid's columns, in the order shown after the row-number column; Source and Type are
// edited in place from their pick lists.
const std::vector<GridColumn>& RegisterColumns() {
    // Built once and shared. The entries marked true (Type and Source) are the columns edited from
    // pick lists, matching the delegate's "ASSESSED" and "Source" lists.
    static const std::vector<GridColumn> columns = {
        {"REFERDATE", "Start"},     {"DayChkSq", "Seq"},        {"REFERRER", "Referrer"}, {"REFERSUB", "Subject"},
        {"ASSESSED", "Type", true}, {"Source", "Source", true}, {"VITAL#", "Response"},   {"DISPNOTIFI", "End"},
        {"AddRefer", "Primary"},    {"SIGNI", "Secondary"},     {"DEANotified", "Dist."}, {"CheckThis", "To Do"},
        {"MemHold", "Raw Data"},    {"RECNO", "Record"},        {"DupMark", "Dup"},
    };
    return columns;
}

// The grid's hints on the columns' titles.
QString TitleHint(const QString& fieldName) {
    // Only these three fields get a hint; the empty result for any other field makes BuildGrid
    // skip SetTitleHint.
    if (fieldName == QLatin1String("REFERRER"))
        return QStringLiteral("Click Title to sort;  ALT+ click name to filter");
    if (fieldName == QLatin1String("Source"))
        return QStringLiteral("Click Title to sort;  ALT+ click source to filter.");
    if (fieldName == QLatin1String("REFERDATE")) return QStringLiteral("Click to Set Order by Refer Date");
    return {};
}

// Column widths in average characters, by field name; others get the default.
int ColumnChars(const QString& fieldName) {
    // Widths are counted in average characters; any field not listed gets 3. For example,
    // REFERSUB's 34 characters at 7 pixels each is 238, and with the 14-pixel margin the column is
    // 252 unless its title is wider.
    static const std::map<QString, int> widths = {
        {"No.", 5},     {"REFERDATE", 12}, {"DayChkSq", 17},   {"REFERRER", 18}, {"REFERSUB", 34}, {"ASSESSED", 13},
        {"Source", 14}, {"VITAL#", 10},    {"DISPNOTIFI", 12}, {"MemHold", 40},  {"RECNO", 7},     {"DupMark", 8},
    };
    auto found = widths.find(fieldName);
    return found == widths.end() ? 3 : found->second;
}

// Converts the store's day numbers to QDate through a civil date; FromQDate is the reverse, used
// for the date panel's chosen range.
QDate ToQDate(int32_t day) {
    const quorvane::CivilDate civil = quorvane::CivilFromDayNumber(day);
    return QDate(civil.year, civil.month, civil.day);
}

int32_t FromQDate(const QDate& date) {
    return quorvane::DayNumberFromCivil(date.year(), date.month(), date.day());
}

QStringList ToQtList(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts) list << ToQt(text);
    return list;
}

// The grid's cell clicks with the keys held at the press, which a click signal no longer knows.
class CellClicks : public QObject {
public:
    CellClicks(QTableView& grid, std::function<void(const QModelIndex&, Qt::KeyboardModifiers)> click)
        : QObject(&grid), m_grid(grid), m_click(std::move(click)) {
        grid.viewport()->installEventFilter(this);
    }
    // Only a left-button release over a valid cell with Alt or Ctrl held, or both, makes a call;
    // Shift alone is masked out. The event is never consumed, so the grid still handles the
    // release as a normal click.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const Qt::KeyboardModifiers keys = mouse->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
            const QModelIndex index = m_grid.indexAt(mouse->position().toPoint());
            if (mouse->button() == Qt::LeftButton && keys && index.isValid()) m_click(index, keys);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView& m_grid;
    std::function<void(const QModelIndex&, Qt::KeyboardModifiers)> m_click;
};

}  // namespace

ServicesTab::ServicesTab(const RegisterContext& context, FilteredRegisterView& view, UserInterface& ui,
                         MainWindowCommands& commands, QObject* parent)
    : MainWindowTab(parent),
      m_context(context),
      m_view(view),
      m_data(context.data),
      m_values(context.values),
      m_ui(ui),
      m_commands(commands) {
    // Registers with the view at construction, before any widget exists. This is why most observer
    // calls check their widget for null.
    m_view.AddObserver(this);
}

ServicesTab::~ServicesTab() {
    // Removed first, so the view sends no more calls into a tab that is being torn down.
    m_view.RemoveObserver(this);
    // The grids listen to the data module's datasets, which outlive this tab.
    if (m_gridModel) m_gridModel->SetDataSet(nullptr);
    // These panes are parented to the host given to AttachPanes, not to this tab, so the tab
    // deletes them itself.
    delete m_workList.data();
    delete m_email.data();
}

// ---- the page ----

QWidget* ServicesTab::Page() {
    // Built only once. The order matters: the popup needs m_grid, and SetGridLines needs the grid.
    // The dataset is attached last, so the reset it causes sizes the columns once the headers
    // exist.
    if (m_page) return m_page;
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("ServicesTab"));
    auto* layout = new QVBoxLayout(m_page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(BuildTopBar(m_page));
    BuildGrid(m_page);
    layout->addWidget(m_grid, 1);
    layout->addWidget(BuildBottomBar(m_page));
    BuildPanels(m_page);
    BuildGridPopup();
    // Applies the line count stored in the context values, which SetGridLines also keeps up to
    // date.
    SetGridLines(m_values.gridLinesCount);
    m_gridModel->SetDataSet(&m_data.RegisterTable, RegisterColumns());
    return m_page;
}

QWidget* ServicesTab::BuildTopBar(QWidget* page) {
    auto* bar = new QWidget(page);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* information = new QToolButton(bar);
    information->setObjectName(QStringLiteral("Image1"));
    information->setIcon(bar->style()->standardIcon(QStyle::SP_MessageBoxInformation));
    information->setAutoRaise(true);
    information->setToolTip(QStringLiteral("User, machine and counts"));
    connect(information, &QToolButton::clicked, this, &ServicesTab::InformationClick);
    layout->addWidget(information);
    m_caption = new QLabel(bar);
    m_caption->setObjectName(QStringLiteral("FSQLLabel"));
    m_caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_caption->setMinimumWidth(200);
    layout->addWidget(m_caption, 1);

    m_searchBox = new QLineEdit(bar);
    m_searchBox->setObjectName(QStringLiteral("SearchBox"));
    m_searchBox->setToolTip(QString::fromLatin1(kSearchBoxHint));
    m_searchBox->setPlaceholderText(QStringLiteral("Search"));
    m_searchBox->setMinimumWidth(m_searchBox->fontMetrics().averageCharWidth() * 24);
    // Pressing Enter in the box does the same as "Find".
    connect(m_searchBox, &QLineEdit::returnPressed, this, &ServicesTab::FindClick);
    layout->addWidget(m_searchBox);
    QPushButton* find = NamedButton("Find", "FindButton", bar);
    m_findNext = NamedButton("?", "FindNextButton", bar);
    m_filterSearch = NamedButton("X", "FilterSearchButton", bar);
    // "?" and "X" are kept narrow: the width of "MM" plus 12 pixels.
    for (QPushButton* small : {m_findNext.data(), m_filterSearch.data()})
        small->setMaximumWidth(small->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 12);
    connect(find, &QPushButton::clicked, this, &ServicesTab::FindClick);
    connect(m_findNext, &QPushButton::clicked, this, &ServicesTab::FindNextClick);
    connect(m_filterSearch, &QPushButton::clicked, this, &ServicesTab::FilterSearchClick);
    layout->addWidget(find);
    layout->addWidget(m_findNext);
    layout->addWidget(m_filterSearch);
    // Sets the starting enabled state of "?" and "X" from the search state.
    UpdateSearchButtons();
    layout->addSpacing(8);
    QPushButton* filterSource = NamedButton("Filter Source", "FilterSourceButton", bar);
    connect(filterSource, &QPushButton::clicked, this, &ServicesTab::FilterSourceClick);
    QPushButton* showAll = NamedButton("Show All", "ShowAllButton", bar);
    connect(showAll, &QPushButton::clicked, this, &ServicesTab::ShowAllClick);
    QPushButton* list = NamedButton("List", "WorkListButton", bar);
    connect(list, &QPushButton::clicked, this, &ServicesTab::ToggleWorkList);
    layout->addWidget(filterSource);
    layout->addWidget(showAll);
    layout->addWidget(list);
    return bar;
}

QWidget* ServicesTab::BuildBottomBar(QWidget* page) {
    auto* bar = new QWidget(page);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char* caption;
        const char* name;
        void (ServicesTab::*handler)();
    } entry[] = {{"Add", "AddButton", &ServicesTab::AddClick},
                 {"Save", "SaveButton", &ServicesTab::SaveClick},
                 {"Delete", "DeleteButton", &ServicesTab::DeleteClick}};
    for (const auto& e : entry) {
        QPushButton* button = NamedButton(e.caption, e.name, bar);
        // Each button calls its member-function handler on this tab.
        connect(button, &QPushButton::clicked, this, [this, handler = e.handler] { (this->*handler)(); });
        layout->addWidget(button);
    }
    layout->addStretch();
    QPushButton* exitProgram = NamedButton("Exit Program", "ExitProgramButton", bar);
    connect(exitProgram, &QPushButton::clicked, this, [this] { m_commands.ExitClick(); });
    layout->addWidget(exitProgram);
    return bar;
}

void ServicesTab::BuildGrid(QWidget* page) {
    m_gridModel = new DataSetTableModel(this);
    // The row-number column is column 0, so the register fields start at column 1, and FieldNameAt
    // maps columns back to field names.
    m_gridModel->SetRowNumberColumn(true);
    m_pickLists = new PickListDelegate(this);
    m_grid = new QTableView(page);
    m_grid->setObjectName(QStringLiteral("XDBGrid1"));
    m_grid->setModel(m_gridModel);
    m_grid->setItemDelegate(m_pickLists);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells go into editing only on a double click or the edit key, so a single click just moves
    // the record.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_grid->setWordWrap(true);
    m_grid->setAlternatingRowColors(true);
    m_grid->setFocusPolicy(Qt::StrongFocus);
    // The row indicator: a narrow header without text; a click on it opens the record.
    QHeaderView* indicator = m_grid->verticalHeader();
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    indicator->setFixedWidth(14);
    indicator->setSectionsClickable(true);
    connect(indicator, &QHeaderView::sectionClicked, this, [this](int row) {
        // The record moves to the clicked row before the indicator callback runs, so whatever
        // opens the record finds the correct current row.
        m_gridModel->MoveToRow(row);
        if (m_indicator) m_indicator();
    });
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { TitleClick(m_gridModel->FieldNameAt(column)); });
    connect(m_gridModel, &QAbstractItemModel::modelReset, this, [this] {
        const int charWidth = m_grid->fontMetrics().averageCharWidth();
        const QFontMetrics titleMetrics = m_grid->horizontalHeader()->fontMetrics();
        // Every column is recomputed on each model reset. A column is as wide as its character
        // allowance or its title, whichever is larger, plus 14 pixels.
        for (int column = 0; column < m_gridModel->columnCount(); ++column) {
            const int cells = ColumnChars(m_gridModel->FieldNameAt(column)) * charWidth;
            const int title =
                titleMetrics.horizontalAdvance(m_gridModel->headerData(column, Qt::Horizontal).toString());
            m_grid->setColumnWidth(column, std::max(cells, title) + 14);
        }
    });
    connect(m_gridModel, &DataSetTableModel::EditRefused, this,
            [this](const QString& message) { m_ui.ShowMessage(FromQt(message)); });
    // Clicks and keys both move the grid's current cell; the register's current record follows it.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) m_gridModel->MoveToRow(current.row());
            });
    connect(m_gridModel, &DataSetTableModel::CurrentRowChanged, this, [this](int row) {
        // Follows record moves that start outside the grid and keeps the current column. The check
        // against the grid's own row keeps this connection and the currentRowChanged connection
        // above from setting each other in a loop.
        if (row >= 0 && m_grid->currentIndex().row() != row) {
            m_grid->setCurrentIndex(m_gridModel->index(row, std::max(0, m_grid->currentIndex().column())));
        }
    });
    // Parented to the grid, so it is deleted with the grid.
    new CellClicks(*m_grid, [this](const QModelIndex& index, Qt::KeyboardModifiers keys) { CellClick(index, keys); });
    for (const GridColumn& column : RegisterColumns()) {
        const QString hint = TitleHint(QString::fromStdString(column.fieldName));
        if (!hint.isEmpty()) m_gridModel->SetTitleHint(column.fieldName, hint);
    }
}

void ServicesTab::BuildPanels(QWidget* page) {
    m_datePanel = new DateFilterPanel(page);
    m_datePanel->SetPlace({60, 70});
    connect(m_datePanel, &DateFilterPanel::RangeChosen, this, [this](int category, const QDate& from, const QDate& to) {
        // The chosen dates are converted to day numbers. ApplyDateRange receives the category the
        // panel was opened with.
        Run([&] { ApplyDateRange(m_view, category, FromQDate(from), FromQDate(to), m_ui); });
    });
    m_referrerPanel = new ReferrerFilterPanel(page);
    m_referrerPanel->SetPlace({60, 70});
    connect(m_referrerPanel, &ReferrerFilterPanel::ReferrerChosen, this, [this](const std::string& referrer) {
        FilterStep step;
        step.category = FilterCategory::kReferrer;
        step.referrer = referrer;
        RunStep(step);
    });
    m_sourcePanel = new ChoiceFilterPanel(QStringLiteral("Select Source Filter"), QStringLiteral("GetSourcePanel"),
                                          QStringLiteral("CMB5"), QStringLiteral("Abort"),
                                          QStringLiteral("SourceAbortButton"), page);
    m_sourcePanel->SetPlace({60, 70});
    connect(m_sourcePanel, &ChoiceFilterPanel::Chosen, this, [this](const std::string& text) {
        ApplyChoice(FilterCategory::kSource, text);
        // Emitted after every pick from this panel, including an empty one that ApplyChoice
        // ignores.
        emit SourcePanelChosen();
    });
    m_typePanel = new ChoiceFilterPanel(QStringLiteral("Filter Type"), QStringLiteral("TypeFilterPanel"),
                                        QStringLiteral("zAssessCombo"), QStringLiteral("Abort"),
                                        QStringLiteral("TypeAbortButton"), page);
    m_typePanel->SetPlace({60, 70});
    // This list is fed with allTypes, which includes the empty type. Choosing that entry only
    // closes the panel, because ApplyChoice skips empty text.
    connect(m_typePanel, &ChoiceFilterPanel::Chosen, this,
            [this](const std::string& text) { ApplyChoice(FilterCategory::kType, text); });
}

QAction* ServicesTab::NewAction(QMenu* menu, const char* caption, const char* objectName,
                                std::function<void()> handler) {
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QLatin1String(objectName));
    connect(action, &QAction::triggered, this, std::move(handler));
    return action;
}

void ServicesTab::BuildGridPopup() {
    m_gridPopup = new QMenu(m_grid);
    m_gridPopup->setObjectName(QStringLiteral("GridPopup"));
    QMenu* filter = m_gridPopup->addMenu(QStringLiteral("FILTER"));
    filter->setObjectName(QStringLiteral("PopupFilter"));
    NewAction(filter, "Start Date", "PopupReferDate1", [this] { OpenDatePanel(FilterCategory::kStartDate); });
    NewAction(filter, "End Date", "PopupNotifyDate1", [this] { OpenDatePanel(FilterCategory::kEndDate); });
    NewAction(filter, "Referrer*", "PopupReferredBy1", [this] { OpenReferrerPanel(); });
    NewAction(filter, "Secondary Item", "PopupPriorityItem1",
              [this] { ApplyCategoryClick(FilterCategory::kSecondary); });
    NewAction(filter, "Type*", "PopupProgramItem1", [this] { OpenTypePanel(); });
    NewAction(filter, "To Do ", "PopupoDoItem1", [this] { ApplyCategoryClick(FilterCategory::kToDo); });
    NewAction(filter, "Primary Item", "PopupProgramLink1", [this] { ApplyCategoryClick(FilterCategory::kPrimary); });
    NewAction(filter, "Source*", "PopupSource2", [this] { FilterSourceClick(); });
    NewAction(filter, "Distributed", "Notifications1", [this] { ApplyCategoryClick(FilterCategory::kDistributed); });
    NewAction(filter, "Imported Items", "ImportedItems1", [this] { ApplyCategoryClick(FilterCategory::kImported); });
    NewAction(filter, "Exported Items", "ExportedItems1", [this] { ApplyCategoryClick(FilterCategory::kExported); });
    NewAction(filter, "Duplicates", "PopupDuplicates1", [this] { CheckDuplicatesClick(); });
    NewAction(filter, "Clear Filter", "CLEARFilter1", [this] { ShowAllClick(); });
    QMenu* order = m_gridPopup->addMenu(QStringLiteral("Set Order"));
    order->setObjectName(QStringLiteral("PopupSetOrder"));
    const struct {
        const char* caption;
        const char* name;
        // Order codes are handed to ApplyRecordOrder unchanged. Each caption pairs with the same
        // code here as in the Edit menu's Set Order list.
        int code;
    } orders[] = {{"Start Date (R)", "PopupReferDate2", 2}, {"End Date (R)", "PopupNotifyDate2", 0},
                  {"Referrer", "PopupReferredBy2", 3},      {"Subject", "PopupSubject1", 1},
                  {"Type", "PopupAssessment1", 4},          {"Response", "PopupResponse1", 8},
                  {"Sequence (R)", "PopupSequenceR1", 5},   {"Source", "PopupSource1", 7},
                  {"Start Date", "PopupNaturalOrder1", 6}};
    for (const auto& o : orders) NewAction(order, o.caption, o.name, [this, code = o.code] { OrderClick(code); });
    m_gridPopup->addSeparator();
    NewAction(m_gridPopup, "Filter by this value", "FilterByThisValue1", [this] { FilterByThisValue(); });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        const QModelIndex index = m_grid->indexAt(at);
        // A right-click on a cell makes that cell current first, so "Filter by this value" works
        // on the cell under the pointer. A click outside the cells still opens the menu, with the
        // current cell unchanged.
        if (index.isValid()) m_grid->setCurrentIndex(index);
        m_gridPopup->popup(m_grid->viewport()->mapToGlobal(at));
    });
}

void ServicesTab::AddMenuItems(MainMenus& menus) {
    QMenu* edit = menus.Menu(QStringLiteral("&Edit"));
    QMenu* filter = edit->addMenu(QStringLiteral("FILTER"));
    filter->setObjectName(QStringLiteral("FILTER1"));
    NewAction(filter, "Start Date", "ReferDate1", [this] { OpenDatePanel(FilterCategory::kStartDate); });
    NewAction(filter, "End Date", "NotifyDate1", [this] { OpenDatePanel(FilterCategory::kEndDate); });
    NewAction(filter, "Referrer", "ReferredBy1", [this] { OpenReferrerPanel(); });
    NewAction(filter, "Secondary Item", "PriorityItem1", [this] { ApplyCategoryClick(FilterCategory::kSecondary); });
    NewAction(filter, "Type", "ProgramItem1", [this] { OpenTypePanel(); });
    NewAction(filter, "To Do", "oDoItem1", [this] { ApplyCategoryClick(FilterCategory::kToDo); });
    NewAction(filter, "Primary Item", "ProgramLink1", [this] { ApplyCategoryClick(FilterCategory::kPrimary); });
    NewAction(filter, "Source", "Source2", [this] { FilterSourceClick(); });
    NewAction(filter, "SHOW ALL", "SHOWALL1", [this] { ShowAllClick(); });
    QMenu* order = edit->addMenu(QStringLiteral("Set Order"));
    order->setObjectName(QStringLiteral("SetOrder1"));
    const struct {
        const char* caption;
        const char* name;
        int code;
    } orders[] = {{"End Date", "NotifyDate2", 0}, {"Subject", "Subject1", 1},   {"Start Date", "ReferDate2", 2},
                  {"Referrer", "ReferredBy2", 3}, {"Type", "Assessment1", 4},   {"Sequence (R)", "SequenceR1", 5},
                  {"Source", "Source1", 7},       {"Response", "Response1", 8}, {"Start Date", "NaturalOrder1", 6}};
    for (const auto& o : orders) NewAction(order, o.caption, o.name, [this, code = o.code] { OrderClick(code); });
    edit->addSeparator();
    NewAction(edit, "Mark To Do", "MarkCheck2", [this] { FlagClick(FlagCommand::kMarkToDo); });
    NewAction(edit, "UnMark To Do", "UnMarkToDo1", [this] { FlagClick(FlagCommand::kUnMarkToDo); });
    NewAction(edit, "Clear Library", "ClearLibrary1", [this] { FlagClick(FlagCommand::kClearLibrary); });
    NewAction(edit, "Clear Import", "ClearImport1", [this] { FlagClick(FlagCommand::kClearImport); });
    NewAction(edit, "Check Duplicates", "Duplicates1", [this] { CheckDuplicatesClick(); });

    QMenu* view = menus.Menu(QStringLiteral("&View"));
    const struct {
        const char* caption;
        const char* name;
        int lines;
    } entries[] = {{"Single", "Single1", 1}, {"Multiple", "Multiple1", 2}, {"Block", "Block1", 6}};
    for (const auto& entry : entries)
        NewAction(view, entry.caption, entry.name, [this, lines = entry.lines] { m_view.ShowGridLines(lines); });
    view->addSeparator();
    NewAction(view, "View Duplicates", "ViewDuplicates2", [this] { ViewDuplicatesClick(); });
    NewAction(view, "Email", "Email1", [this] { ToggleEmailPanel(); });

    // The tabs pop-up may be missing. A separator is added only when other entries already come
    // before these.
    if (QMenu* popup = menus.TabsPopup()) {
        if (!popup->actions().isEmpty()) popup->addSeparator();
        NewAction(popup, "Show All", "PopupShowAll1", [this] { ShowAllClick(); });
        NewAction(popup, "Work List", "WorkList1", [this] { ToggleWorkList(); });
        NewAction(popup, "Email", "PopupEmail1", [this] { ToggleEmailPanel(); });
        NewAction(popup, "Filter Source", "PopupFilterSource1", [this] {
            // Until DetailControls has run there is no detail source panel, and this entry does
            // nothing.
            if (m_detailSourcePanel) m_detailSourcePanel->Toggle();
        });
    }
}

void ServicesTab::AttachPanes(QWidget* host) {
    // Each pane is created only once, whatever host later calls pass. Its position is based on the
    // host's width at the time of the call.
    if (!m_workList) {
        m_workList = new WorkListPane(m_data.RegisterTable, host);
        m_workList->SetErrorSink([this](const QString& message) { m_ui.ShowMessage(FromQt(message)); });
        m_workList->SetTitleClickHandler([this](const QString& fieldName) { TitleClick(fieldName); });
        m_workList->move(host->width() - m_workList->width() - 20, 90);
    }
    if (!m_email) {
        m_email = new EmailPanel(m_data, host);
        m_email->SetErrorSink([this](const QString& message) { m_ui.ShowMessage(FromQt(message)); });
        // The callback reads m_detailShowing at click time, so SetDetailShowing may be called
        // after the panes are attached.
        m_email->SetDetailShowing([this] { return m_detailShowing && m_detailShowing(); });
        // Kept at least 20 pixels from the left edge even when the host is narrower than the
        // panel.
        m_email->move(std::max(20, host->width() - m_email->width() - 40), 110);
    }
}

QWidget* ServicesTab::DetailControls() {
    if (m_detailControls) return m_detailControls;
    m_detailControls = new QWidget;
    m_detailControls->setObjectName(QStringLiteral("DetailViewControls"));
    auto* layout = new QHBoxLayout(m_detailControls);
    layout->setContentsMargins(0, 0, 0, 0);
    m_detailCaption = new QLabel(m_detailControls);
    m_detailCaption->setObjectName(QStringLiteral("FSQL2Label"));
    m_detailCaption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_detailCaption->setText(ToQt(m_view.Captions().detail));
    layout->addWidget(m_detailCaption, 1);
    QPushButton* all = NamedButton("All", "DetailAllButton", m_detailControls);
    connect(all, &QPushButton::clicked, this, &ServicesTab::ShowAllClick);
    QPushButton* filter = NamedButton("Filter", "SelectSourceButton", m_detailControls);
    QPushButton* email = NamedButton("Email", "EmailPanelButton", m_detailControls);
    connect(email, &QPushButton::clicked, this, &ServicesTab::ToggleEmailPanel);
    QPushButton* list = NamedButton("List", "DetailWorkListButton", m_detailControls);
    connect(list, &QPushButton::clicked, this, &ServicesTab::ToggleWorkList);
    for (QPushButton* button : {all, filter, email, list}) layout->addWidget(button);
    // Created without a parent; the Filter button's handler gives it one, the controls' parent,
    // once the controls sit on a page.
    m_detailSourcePanel = new ChoiceFilterPanel(QStringLiteral("Select Source Filter"), QStringLiteral("Panel23"),
                                                QStringLiteral("CMB5a"), QStringLiteral("Cancel"),
                                                QStringLiteral("Panel23CancelButton"), nullptr);
    // The panel floats over the Detail page once the controls are placed on it.
    connect(filter, &QPushButton::clicked, this, [this] {
        // Reparented only while the panel is not already on the controls' window and the controls
        // have a parent. It is placed 340 pixels in from the controls' right edge, but never past
        // the left edge.
        if (m_detailSourcePanel->parentWidget() != m_detailControls->window() && m_detailControls->parentWidget()) {
            m_detailSourcePanel->setParent(m_detailControls->parentWidget());
            m_detailSourcePanel->SetPlace({std::max(0, m_detailControls->width() - 340), 60});
        }
        m_detailSourcePanel->Toggle();
    });
    connect(m_detailSourcePanel, &ChoiceFilterPanel::Chosen, this,
            [this](const std::string& text) { ApplyChoice(FilterCategory::kSource, text); });
    // Filled from the view's current lists, since lists refreshed before the panel existed never
    // reached it.
    m_detailSourcePanel->SetEntries(m_view.Lists().sources);
    return m_detailControls;
}

void ServicesTab::SetDetailShowing(std::function<bool()> detailShowing) {
    m_detailShowing = std::move(detailShowing);
}

// ---- what the view shows ----

void ServicesTab::GridLinesChanged(int lines) {
    SetGridLines(lines);
}

void ServicesTab::CaptionsChanged(const FilterCaptions& captions) {
    // Either label may not exist yet, because the page and the Detail controls are built on first
    // request.
    if (m_caption) m_caption->setText(ToQt(captions.services));
    if (m_detailCaption) m_detailCaption->setText(ToQt(captions.detail));
}

void ServicesTab::PickListsChanged(const PickLists& lists) {
    if (m_referrerPanel) m_referrerPanel->SetReferrers(lists.referrers);
    if (m_sourcePanel) m_sourcePanel->SetEntries(lists.sources);
    // The type panel gets every type, the empty one included, while the grid editors below get
    // only the non-empty types.
    if (m_typePanel) m_typePanel->SetEntries(lists.allTypes);
    if (m_detailSourcePanel) m_detailSourcePanel->SetEntries(lists.sources);
    // Each refresh resets the date panel to the lists' default range.
    if (m_datePanel) m_datePanel->SetRange(ToQDate(lists.rangeFrom), ToQDate(lists.rangeTo));
    m_pickLists->SetPickList(QStringLiteral("Source"), ToQtList(lists.sources));
    m_pickLists->SetPickList(QStringLiteral("ASSESSED"), ToQtList(lists.types));
    if (m_workList) {
        m_workList->PickLists()->SetPickList(QStringLiteral("Source"), ToQtList(lists.sources));
        m_workList->PickLists()->SetPickList(QStringLiteral("ASSESSED"), ToQtList(lists.types));
    }
    // Other tabs get the non-empty types through this signal.
    emit TypeListChanged(lists.types);
}

void ServicesTab::FilterBuildStarted() {
    // Hides the source panel, as the view asks for when a filter category is being applied.
    if (m_sourcePanel) m_sourcePanel->hide();
}

void ServicesTab::SetGridLines(int lines) {
    // Stored even before the grid exists, so Page applies it later. For example, 6 lines with a
    // 16-pixel line spacing give rows 6 × 16 + 8 = 104 pixels high.
    m_values.gridLinesCount = lines;
    if (!m_grid) return;
    const int height = lines * m_grid->fontMetrics().lineSpacing() + 8;
    // A minimum of 1 lets the header shrink rows to the single-line height instead of holding them
    // at its own default minimum.
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setDefaultSectionSize(height);
}

// ---- commands ----

void ServicesTab::Run(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& error) {
        m_ui.ShowMessage(error.what());
    }
}

void ServicesTab::RunStep(const FilterStep& step) {
    // The step is captured by reference, which works because Run calls the lambda before
    // returning.
    Run([&] { RunFilterStep(step, m_view, m_ui); });
}

void ServicesTab::ApplyChoice(int category, const std::string& text) {
    // An empty choice only closes the panel.
    if (text.empty()) return;
    FilterStep step;
    step.category = category;
    step.value = text;
    RunStep(step);
}

void ServicesTab::AddClick() {
    // A fresh RecordEntry is built from the context for each command; nothing is kept between
    // clicks.
    Run([this] { RecordEntry(m_context).Add(); });
}

void ServicesTab::SaveClick() {
    Run([this] { RecordEntry(m_context).Save(); });
}

void ServicesTab::DeleteClick() {
    Run([this] { RecordEntry(m_context).Delete(); });
}

void ServicesTab::ApplyCategoryClick(int category) {
    // Categories that need no further choice (Secondary, To Do, Primary, Distributed, Imported,
    // Exported) go straight to the view.
    Run([&] { m_view.ApplyCategory(category); });
}

void ServicesTab::OpenDatePanel(int category) {
    // Uses m_datePanel without a check; Page must have built the panels first. The two openers
    // below rely on this too.
    m_datePanel->Open(category);
}

void ServicesTab::OpenReferrerPanel() {
    m_referrerPanel->ShowPanel();
}

void ServicesTab::OpenTypePanel() {
    m_typePanel->ShowPanel();
}

void ServicesTab::FilterSourceClick() {
    // The pick lists are refreshed first, so the source list is up to date. The panel still opens
    // if the refresh fails and its message is shown.
    Run([this] { m_view.RefreshPickLists(); });
    m_sourcePanel->ShowPanel();
}

void ServicesTab::ShowAllClick() {
    Run([this] { m_view.ShowAll(); });
}

void ServicesTab::OrderClick(int orderCode) {
    Run([&] {
        // The code is stored before the order is applied, so it stays stored even if
        // ApplyRecordOrder throws.
        m_values.currentOrderCode = orderCode;
        ApplyRecordOrder(m_data.RegisterTable, orderCode);
    });
}

void ServicesTab::TitleClick(const QString& fieldName) {
    Run([&] { hadr::TitleClick(m_data.RegisterTable, FromQt(fieldName)); });
}

void ServicesTab::CellClick(const QModelIndex& index, Qt::KeyboardModifiers modifiers) {
    if (!index.isValid()) return;
    const std::string field = FromQt(m_gridModel->FieldNameAt(index.column()));
    // The record moves before anything else, so even a click that does nothing further leaves the
    // clicked row current.
    m_gridModel->MoveToRow(index.row());
    quorvane::TABSTable& table = m_data.RegisterTable;
    if (!table.Active() || table.IsEmpty()) return;
    if (modifiers & Qt::AltModifier) {
        std::string text;
        Run([&] { text = table.FieldByName(field).AsString(); });
        // When the field cannot be read, text stays empty, and CellFilterStep decides what that
        // text gives. Fields for which it gives no step leave the filter as it is.
        if (std::optional<FilterStep> step = CellFilterStep(field, text)) RunStep(*step);
    }
    // With Alt and Ctrl both held on the Seq column, the filter step runs first and then the
    // sequence callback.
    if ((modifiers & Qt::ControlModifier) && field == "DayChkSq" && m_sequenceCell) m_sequenceCell();
}

void ServicesTab::FilterByThisValue() {
    const QModelIndex current = m_grid->currentIndex();
    // Acts as an Alt-click on the grid's current cell, which the context menu has just moved to
    // the clicked cell.
    if (current.isValid()) CellClick(current, Qt::AltModifier);
}

void ServicesTab::FlagClick(FlagCommand command) {
    Run([&] { m_view.RunFlagCommand(command); });
}

void ServicesTab::CheckDuplicatesClick() {
    Run([this] { CheckDuplicates(m_data, m_view); });
}

void ServicesTab::ViewDuplicatesClick() {
    Run([this] { ViewDuplicates(m_view); });
}

void ServicesTab::FindClick() {
    Run([this] { m_search.Find(m_data.RegisterTable, FromQt(m_searchBox->text()), m_ui); });
    // Runs even when Find threw, so "?" and "X" always reflect the search state afterwards.
    UpdateSearchButtons();
}

void ServicesTab::FindNextClick() {
    Run([this] { m_search.FindNext(m_data.RegisterTable, FromQt(m_searchBox->text()), m_ui); });
    UpdateSearchButtons();
}

void ServicesTab::FilterSearchClick() {
    // Applies the filter "X" uses from the last search, held in m_search, not from the box's
    // current text.
    Run([this] { m_search.FilterSearch(m_view); });
}

void ServicesTab::UpdateSearchButtons() {
    if (m_findNext) m_findNext->setEnabled(m_search.FollowUpsEnabled());
    if (m_filterSearch) m_filterSearch->setEnabled(m_search.FollowUpsEnabled());
}

void ServicesTab::ToggleWorkList() {
    // Does nothing until AttachPanes has created the pane.
    if (!m_workList) return;
    Run([this] {
        const bool shown = hadr::ToggleWorkList(m_data.RegisterTable, m_workList->isVisible(), m_savedIndexName);
        if (shown) {
            // Placed when shown, at the right of the window as it is now: when the panes were attached
            // the window had not its size yet, and the pane stood mostly off its left edge.
            if (QWidget* host = m_workList->parentWidget())
                m_workList->move(std::max(8, host->width() - m_workList->width() - 20), 90);
        }
        // Shown or hidden only after hadr::ToggleWorkList has returned; if it throws, the pane
        // keeps its state.
        m_workList->setVisible(shown);
        if (shown) m_workList->raise();
    });
}

void ServicesTab::ToggleEmailPanel() {
    // Does nothing before AttachPanes has created the panel.
    if (m_email) m_email->Toggle();
}

void ServicesTab::InformationClick() {
    // The view decides whether the panels show and tells its observers through
    // InformationPanelsShown.
    Run([this] { m_view.ToggleInformation(); });
}

}  // namespace hadr::ui
