#include "app/ui/TLedgraWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include "app/ui/TAboutProgram.h"
#include "register/ui/DetailPanel.h"
#include "ui/DataSetTableModel.h"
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

const char* const kTabCaptions[] = {"Services", "Detail", "Admin", "Library EX"};

QLabel* ValueLabel(const char* objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

TLedgraWindow::TLedgraWindow(ApplicationShell& shell, UserInterface& ui, QWidget* parent)
    : QMainWindow(parent), m_shell(shell), m_ui(ui) {
    setObjectName(QStringLiteral("TLedgraWindow"));
    setWindowTitle(QString::fromLatin1(kMainWindowCaption));
    BuildMenus();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(BuildStatusStrip());

    m_pageControl = new QTabWidget(central);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    m_detail = new DetailPanel;
    m_detail->SetErrorSink([this](const std::string& text) { m_ui.ShowMessage(text); });
    QWidget* pages[] = {BuildServicesTab(), m_detail, BuildAdminTab(), BuildLibraryTab()};
    for (int i = 0; i < 4; ++i) m_pageControl->addTab(pages[i], QString::fromLatin1(kTabCaptions[i]));
    m_pageControl->tabBar()->installEventFilter(this);
    connect(m_pageControl, &QTabWidget::currentChanged, this, &TLedgraWindow::TabChanged);
    layout->addWidget(m_pageControl, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    m_saveDesktop = new QCheckBox(QStringLiteral("Save Desktop"), central);
    m_saveDesktop->setObjectName(QStringLiteral("SaveDesktop"));
    connect(m_saveDesktop, &QCheckBox::toggled, this, [this](bool on) { m_shell.Values().saveDesktop = on; });
    auto* exitButton = new QPushButton(QStringLiteral("Exit"), central);
    exitButton->setObjectName(QStringLiteral("ExitButton"));
    connect(exitButton, &QPushButton::clicked, this, &TLedgraWindow::ExitClick);
    bottom->addWidget(m_saveDesktop);
    bottom->addWidget(exitButton);
    layout->addLayout(bottom);
    setCentralWidget(central);

    InstallHooks();
    m_gridModel->SetDataSet(&m_shell.Data().RegisterTable, RegisterColumns());
    m_detail->SetDataSet(&m_shell.Data().RegisterTable);
    resize(1180, 720);
}

TLedgraWindow::~TLedgraWindow() {
    // The grid and the panel listen to the data module's datasets, which outlive this window.
    m_gridModel->SetDataSet(nullptr);
    m_detail->SetDataSet(nullptr);
}

void TLedgraWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* exit = file->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("Exit1"));
    connect(exit, &QAction::triggered, this, &TLedgraWindow::ExitClick);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    const struct {
        const char* caption;
        const char* name;
        int lines;
    } views[] = {{"Single", "Single1", 1}, {"Multiple", "Multiple1", 2}, {"Block", "Block1", 6}};
    for (const auto& entry : views) {
        QAction* action = view->addAction(QString::fromLatin1(entry.caption));
        action->setObjectName(QLatin1String(entry.name));
        connect(action, &QAction::triggered, this, [this, lines = entry.lines] { SetGridLines(lines); });
    }

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* about = help->addAction(QStringLiteral("About MV HADR"));
    about->setObjectName(QStringLiteral("AboutMVHADR1"));
    connect(about, &QAction::triggered, this, &TLedgraWindow::ShowAbout);
}

QWidget* TLedgraWindow::BuildStatusStrip() {
    auto* strip = new QFrame;
    strip->setObjectName(QStringLiteral("StatusStrip"));
    strip->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(8, 3, 8, 3);
    layout->setSpacing(6);
    auto addPair = [&](const char* caption, QLabel* value) {
        layout->addWidget(new QLabel(QString::fromLatin1(caption), strip));
        layout->addWidget(value);
        layout->addSpacing(10);
    };
    m_userLabel = ValueLabel("UserLabel", strip);
    m_workStationLabel = ValueLabel("WorkStationLabel", strip);
    m_machineLabel = ValueLabel("MachineLabel", strip);
    addPair("User:", m_userLabel);
    addPair("Work Station:", m_workStationLabel);
    addPair("Machine:", m_machineLabel);
    layout->addStretch();
    m_workCount = ValueLabel("WorkCount", strip);
    m_totalCount = ValueLabel("TotalCount", strip);
    addPair("Work Count:", m_workCount);
    addPair("Total Count:", m_totalCount);
    addPair("Primary Item:", ValueLabel("PrimaryPercent", strip));
    addPair("Secondary Item:", ValueLabel("SecondaryPercent", strip));
    addPair("Distributed:", ValueLabel("DistributedPercent", strip));
    return strip;
}

QWidget* TLedgraWindow::BuildServicesTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ServicesTab"));
    auto* layout = new QVBoxLayout(page);
    m_gridModel = new DataSetTableModel(this);
    m_gridModel->SetRowNumberColumn(true);
    m_grid = new QTableView(page);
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
    layout->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* exitProgram = new QPushButton(QStringLiteral("Exit Program"), page);
    exitProgram->setObjectName(QStringLiteral("ExitProgramButton"));
    connect(exitProgram, &QPushButton::clicked, this, &TLedgraWindow::ExitClick);
    buttons->addWidget(exitProgram);
    layout->addLayout(buttons);
    SetGridLines(1);
    return page;
}

QWidget* TLedgraWindow::BuildAdminTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("AdminTab"));
    auto* layout = new QVBoxLayout(page);
    m_adminLockedLabel = new QLabel(QStringLiteral("Can Not Locate Configuration Files"), page);
    m_adminLockedLabel->setObjectName(QStringLiteral("AdminLockedLabel"));
    m_adminLockedLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_adminLockedLabel, 1);
    // The administrative fields join this panel with the administration work; it is shown only while
    // the tab is unlocked.
    m_adminFields = new QFrame(page);
    m_adminFields->setObjectName(QStringLiteral("AdminFields"));
    auto* fieldsLayout = new QVBoxLayout(m_adminFields);
    fieldsLayout->addWidget(new QLabel(QStringLiteral("Administration"), m_adminFields), 0, Qt::AlignCenter);
    m_adminFields->hide();
    layout->addWidget(m_adminFields, 1);
    return page;
}

QWidget* TLedgraWindow::BuildLibraryTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("LibraryTab"));
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const struct {
        const char* caption;
        const char* name;
    } entries[] = {{"Selected", "SelectedButton"}, {"All", "AllButton"}, {"Select && Preview", "SelectPreviewButton"}};
    for (const auto& entry : entries) {
        auto* button = new QPushButton(QString::fromLatin1(entry.caption), page);
        button->setObjectName(QLatin1String(entry.name));
        button->setEnabled(false);
        buttons->addWidget(button);
        m_libraryButtons.push_back(button);
    }
    layout->addLayout(buttons);
    return page;
}

void TLedgraWindow::InstallHooks() {
    ShellHooks& hooks = m_shell.Hooks();
    hooks.showIdentity = [this](const std::string& user, const std::string& computer, const std::string& machine) {
        m_userLabel->setText(ToQt(user));
        m_workStationLabel->setText(ToQt(computer));
        m_machineLabel->setText(ToQt(machine));
    };
    hooks.showCounts = [this](int total, int work) { ShowCounts(total, work); };
    hooks.setSaveDesktop = [this](bool ticked) { m_saveDesktop->setChecked(ticked); };
    hooks.setGridLines = [this](int lines) { SetGridLines(lines); };
    hooks.showAdminFields = [this](bool shown) {
        m_adminFields->setVisible(shown);
        m_adminLockedLabel->setVisible(!shown);
    };
    hooks.setLibraryButtonsEnabled = [this](bool enabled) {
        for (QWidget* button : m_libraryButtons) button->setEnabled(enabled);
    };
    hooks.fillDetailDefaults = [this](const std::string& endDate, const std::string& tag) {
        m_detail->FillDefaults(endDate, tag);
    };
}

StartupOutcome TLedgraWindow::RunStartup() {
    StartupOutcome outcome = m_shell.RunStartup();
    if (outcome == StartupOutcome::kEnded) m_ended = true;
    return outcome;
}

void TLedgraWindow::ShowCounts(int totalCount, int workCount) {
    m_totalCount->setText(QString::number(totalCount));
    m_workCount->setText(QString::number(workCount));
}

void TLedgraWindow::SetGridLines(int lines) {
    m_shell.Values().gridLinesCount = lines;
    const int height = lines * m_grid->fontMetrics().lineSpacing() + 8;
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setDefaultSectionSize(height);
}

void TLedgraWindow::TabChanged(int index) {
    const auto leaving = static_cast<MainTab>(m_currentTab);
    if (leaving == MainTab::kDetail) m_detail->CommitEdits();
    m_shell.LeaveTab(leaving);
    m_currentTab = index;
    if (!m_shell.EnterTab(static_cast<MainTab>(index))) EndApplication();
}

bool TLedgraWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pageControl->tabBar() && event->type() == QEvent::FocusIn) m_shell.EnterTabControl();
    return QMainWindow::eventFilter(watched, event);
}

void TLedgraWindow::ExitClick() {
    if (m_currentTab == static_cast<int>(MainTab::kDetail)) m_detail->CommitEdits();
    m_shell.RunExit();
    EndApplication();
}

void TLedgraWindow::EndApplication() {
    m_ended = true;
    close();
    // Without a running loop, exit() would make the next loop (a modal window's) end at once.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

TAboutProgram* TLedgraWindow::AboutWindow() {
    if (!m_about) m_about = new TAboutProgram(this);
    return m_about;
}

void TLedgraWindow::ShowAbout() {
    AboutWindow()->show();
}

}  // namespace hadr::ui
