#include "views/ui/ServicesTab.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "register/RecordEntry.h"
#include "ui/DataSetTableModel.h"
#include "ui/MainMenus.h"
#include "ui/QtText.h"

namespace hadr::ui {

namespace {

// The register grid's columns, in the order shown after the row-number column.
const std::vector<GridColumn>& RegisterColumns() {
    static const std::vector<GridColumn> columns = {
        {"REFERDATE", "Start"},  {"DayChkSq", "Seq"},    {"REFERRER", "Referrer"}, {"REFERSUB", "Subject"},
        {"ASSESSED", "Type"},    {"Source", "Source"},   {"VITAL#", "Response"},   {"DISPNOTIFI", "End"},
        {"AddRefer", "Primary"}, {"SIGNI", "Secondary"}, {"DEANotified", "Dist."}, {"CheckThis", "To Do"},
        {"MemHold", "Raw Data"}, {"RECNO", "Record"},    {"DupMark", "Dup"},
    };
    return columns;
}

// Column widths in average characters, by field name; others get the default.
int ColumnChars(const QString& fieldName) {
    static const std::map<QString, int> widths = {
        {"No.", 5},     {"REFERDATE", 12}, {"DayChkSq", 17},   {"REFERRER", 18}, {"REFERSUB", 34}, {"ASSESSED", 13},
        {"Source", 14}, {"VITAL#", 10},    {"DISPNOTIFI", 12}, {"MemHold", 40},  {"RECNO", 7},     {"DupMark", 8},
    };
    auto found = widths.find(fieldName);
    return found == widths.end() ? 3 : found->second;
}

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
    m_view.AddObserver(this);
}

ServicesTab::~ServicesTab() {
    m_view.RemoveObserver(this);
    // The grid listens to the data module's register, which outlives this tab.
    if (m_gridModel) m_gridModel->SetDataSet(nullptr);
}

QWidget* ServicesTab::Page() {
    if (m_page) return m_page;
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("ServicesTab"));
    auto* layout = new QVBoxLayout(m_page);
    m_caption = new QLabel(m_page);
    m_caption->setObjectName(QStringLiteral("FSQLLabel"));
    m_caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_caption);
    m_gridModel = new DataSetTableModel(this);
    m_gridModel->SetRowNumberColumn(true);
    m_grid = new QTableView(m_page);
    m_grid->setObjectName(QStringLiteral("XDBGrid1"));
    m_grid->setModel(m_gridModel);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setWordWrap(true);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setHighlightSections(false);
    connect(m_gridModel, &QAbstractItemModel::modelReset, this, [this] {
        const int charWidth = m_grid->fontMetrics().averageCharWidth();
        const QFontMetrics titleMetrics = m_grid->horizontalHeader()->fontMetrics();
        for (int column = 0; column < m_gridModel->columnCount(); ++column) {
            const int cells = ColumnChars(m_gridModel->FieldNameAt(column)) * charWidth;
            const int title =
                titleMetrics.horizontalAdvance(m_gridModel->headerData(column, Qt::Horizontal).toString());
            m_grid->setColumnWidth(column, std::max(cells, title) + 14);
        }
    });
    // Clicks and keys both move the grid's current cell; the register's current record follows it.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) m_gridModel->MoveToRow(current.row());
            });
    connect(m_gridModel, &DataSetTableModel::CurrentRowChanged, this, [this](int row) {
        if (row >= 0 && m_grid->currentIndex().row() != row) {
            m_grid->setCurrentIndex(m_gridModel->index(row, std::max(0, m_grid->currentIndex().column())));
        }
    });
    connect(m_grid, &QTableView::clicked, this, &ServicesTab::GridClicked);
    layout->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    const struct {
        const char* caption;
        const char* name;
        void (ServicesTab::*handler)();
    } entry[] = {{"Add", "AddButton", &ServicesTab::AddClick},
                 {"Save", "SaveButton", &ServicesTab::SaveClick},
                 {"Delete", "DeleteButton", &ServicesTab::DeleteClick}};
    for (const auto& e : entry) {
        auto* button = new QPushButton(QString::fromLatin1(e.caption), m_page);
        button->setObjectName(QLatin1String(e.name));
        connect(button, &QPushButton::clicked, this, [this, handler = e.handler] { (this->*handler)(); });
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* exitProgram = new QPushButton(QStringLiteral("Exit Program"), m_page);
    exitProgram->setObjectName(QStringLiteral("ExitProgramButton"));
    connect(exitProgram, &QPushButton::clicked, this, [this] { m_commands.ExitClick(); });
    buttons->addWidget(exitProgram);
    layout->addLayout(buttons);
    SetGridLines(1);
    m_gridModel->SetDataSet(&m_data.RegisterTable, RegisterColumns());
    return m_page;
}

void ServicesTab::AddMenuItems(MainMenus& menus) {
    QMenu* view = menus.Menu(QStringLiteral("&View"));
    const struct {
        const char* caption;
        const char* name;
        int lines;
    } entries[] = {{"Single", "Single1", 1}, {"Multiple", "Multiple1", 2}, {"Block", "Block1", 6}};
    for (const auto& entry : entries) {
        QAction* action = view->addAction(QString::fromLatin1(entry.caption));
        action->setObjectName(QLatin1String(entry.name));
        connect(action, &QAction::triggered, this, [this, lines = entry.lines] { m_view.ShowGridLines(lines); });
    }
}

void ServicesTab::GridLinesChanged(int lines) {
    SetGridLines(lines);
}

void ServicesTab::CaptionsChanged(const FilterCaptions& captions) {
    if (m_caption) m_caption->setText(ToQt(captions.services));
}

void ServicesTab::SetGridLines(int lines) {
    m_values.gridLinesCount = lines;
    if (!m_grid) return;
    const int height = lines * m_grid->fontMetrics().lineSpacing() + 8;
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setDefaultSectionSize(height);
}

void ServicesTab::GridClicked(const QModelIndex& index) {
    if (!index.isValid() || !(QApplication::keyboardModifiers() & Qt::ControlModifier)) return;
    if (m_gridModel->FieldNameAt(index.column()) != QLatin1String("DayChkSq")) return;
    m_gridModel->MoveToRow(index.row());
    if (m_sequenceCell) m_sequenceCell();
}

void ServicesTab::Run(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& error) {
        m_ui.ShowMessage(error.what());
    }
}

void ServicesTab::AddClick() {
    Run([this] { RecordEntry(m_context).Add(); });
}

void ServicesTab::SaveClick() {
    Run([this] { RecordEntry(m_context).Save(); });
}

void ServicesTab::DeleteClick() {
    Run([this] { RecordEntry(m_context).Delete(); });
}

}  // namespace hadr::ui
