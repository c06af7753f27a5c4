/*
 * A main window that assembles the four tabs in m_tabs, the menus, the status strip, the progress
 * panel and the bottom row, then attaches itself to the shell together with each tab's steps in
 * tab order. A tab switch commits the leaving tab's edits and passes the leave and enter to the
 * shell, and ends the application when entry is refused. The shell and the view call back in to
 * show identity, counts, ratios, pick lists and the admin fields. Extra buttons are inserted into
 * other tabs' layouts by finding widgets by object name, so those names must stay in step.
 * Destruction removes the analysis windows first because they use the member analysis context.
 */
#include "app/ui/TLedgraWindow.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "admin/AdminTexts.h"
#include "analysis/ui/PatternPanel.h"
#include "analysis/ui/TPatternIndex.h"
#include "analysis/ui/TWordListForm.h"
#include "app/ui/AdminTab.h"
#include "app/ui/MaintenancePanel.h"
#include "app/ui/TAboutProgram.h"
#include "library/ui/LibraryTab.h"
#include "register/ui/ChangeSeqPanel.h"
#include "register/ui/DetailTab.h"
#include "reports/ui/ReportCommands.h"
#include "ui/InputBlocker.h"
#include "ui/MainMenus.h"
#include "ui/QtText.h"
#include "views/ui/ServicesTab.h"

namespace hadr::ui {

namespace {

// The analysis windows' two reports, shown by the report commands (which set the pattern index report's
// export folder and file names themselves).
class ReportsForAnalysis : public hadr::AnalysisReports {
public:
    // Forwards both analysis reports to the window's ReportCommands, which it holds by reference.
    explicit ReportsForAnalysis(ReportCommands& reports) : m_reports(reports) {}
    void ShowPatternIndexReport(const std::string& dataFolder) override {
        m_reports.ShowPatternIndexReport(dataFolder);
    }
    void ShowWordReport() override { m_reports.ShowWordReport(); }

private:
    ReportCommands& m_reports;
};

// A bold, mouse-selectable value label for the status strip, named so that tests and lookups can
// find it.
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

// m_analysis is built here from the shell's stores and the ui; its reports pointer is filled in
// later, once ReportCommands exists.
TLedgraWindow::TLedgraWindow(ApplicationShell& shell, UserInterface& ui, QWidget* parent)
    : QMainWindow(parent),
      m_shell(shell),
      m_analysis{shell.Data(), shell.View(), shell.Values(), ui, quorvane::FileSystem::Default()} {
    setObjectName(QStringLiteral("TLedgraWindow"));
    setWindowTitle(QString::fromLatin1(kMainWindowCaption));

    // The rooms' tabs, in the order they show.
    const RegisterContext context{shell.Data(), shell.Values(), shell.GetClock(), shell.View()};
    // The tabs are made before the menus so that each can add its own menu items; the order of
    // m_tabs is also the tab control's index order, which TabChanged relies on.
    m_services = new ServicesTab(context, shell.View(), ui, *this, this);
    m_detail = new DetailTab(context, ui, m_clipboard, this);
    m_admin = new AdminTab(shell, *this, this);
    m_library = new LibraryTab(shell.Data(), shell.View(), shell.Values(), shell.GetClock(), ui, this);
    m_tabs = {m_services, m_detail, m_admin, m_library};

    m_tabsPopup = new QMenu(this);
    m_tabsPopup->setObjectName(QStringLiteral("TabsPopup"));
    // File is built before the tabs add their items, so it stands first in the menu bar.
    MainMenus menus(*menuBar(), m_tabsPopup);
    BuildFileMenu(menus);
    for (MainWindowTab* tab : m_tabs) tab->AddMenuItems(menus);
    auto* central = new QWidget(this);
    m_reports = new ReportCommands(shell.Data(), shell.Values(), shell.View(), shell.GetClock(), ui, this, central);
    m_reports->AddMenuItems(menus);
    // The adapter needs m_reports, so it is made after it and before WireAnalysis hands m_analysis
    // to the analysis windows.
    m_analysisReports = std::make_unique<ReportsForAnalysis>(*m_reports);
    m_analysis.reports = m_analysisReports.get();
    WireAnalysis(menus);
    BuildHelpMenu(menus);

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(BuildStatusStrip());

    m_pageControl = new QTabWidget(central);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    std::vector<ShellTab*> steps;
    // Page() builds each tab's page; steps are collected in the same order the tabs are added.
    for (MainWindowTab* tab : m_tabs) {
        m_pageControl->addTab(tab->Page(), tab->Caption());
        steps.push_back(&tab->Steps());
    }
    // The filter lets eventFilter tell the shell when the tab bar gains focus.
    m_pageControl->tabBar()->installEventFilter(this);
    m_pageControl->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pageControl, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { m_tabsPopup->popup(m_pageControl->mapToGlobal(at)); });
    // The sequence panel floats over the register grid; a Ctrl+click on a DayChkSq cell opens it.
    m_changeSeq = new ChangeSeqPanel(context, ui, m_services->Page());
    m_changeSeq->SetPlace({300, 60});
    m_services->SetSequenceCellHandler([this] { m_changeSeq->Open(); });
    // Connected only after the tabs are added, so the currentChanged that adding the first tab
    // emits never reaches TabChanged.
    connect(m_pageControl, &QTabWidget::currentChanged, this, &TLedgraWindow::TabChanged);
    layout->addWidget(m_pageControl, 1);
    m_maintenancePanel = new MaintenancePanel(central);
    layout->addWidget(m_maintenancePanel);
    // The shell's admin commands report progress to this panel whichever tab is current.
    m_shell.Admin().AttachPanel(*m_maintenancePanel);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    m_saveDesktop = new QCheckBox(QStringLiteral("Save Desktop"), central);
    m_saveDesktop->setObjectName(QStringLiteral("SaveDesktop"));
    // The box writes straight into the shell's values; SetSaveDesktop ticks it programmatically,
    // which fires toggled and writes the same value back.
    connect(m_saveDesktop, &QCheckBox::toggled, this, [this](bool on) { m_shell.Values().saveDesktop = on; });
    auto* exitButton = new QPushButton(QStringLiteral("Exit"), central);
    exitButton->setObjectName(QStringLiteral("ExitButton"));
    connect(exitButton, &QPushButton::clicked, this, &TLedgraWindow::ExitClick);
    bottom->addWidget(m_saveDesktop);
    bottom->addWidget(exitButton);
    layout->addLayout(bottom);
    setCentralWidget(central);

    // The shell receives the steps in the same order as the tabs.
    m_shell.Attach(*this, shell.View(), std::move(steps));
    shell.View().AddObserver(this);
    // Runs last because it reaches into pages and the report commands built above.
    WireRegisterViews(central);
    resize(1180, 720);
}

// The register views' widgets beyond the Services tab: the floating panes over the window, the Detail
// tab's view controls and type list, the row indicator that opens the record, the export panel's button
// a source choice enables, and the grid's keyboard focus.
void TLedgraWindow::WireRegisterViews(QWidget* central) {
    m_services->AttachPanes(central);
    QWidget* detailPage = m_detail->Page();
    // The detail controls go at index 1 of the Detail page's box layout; if that layout is not a
    // box layout they are not inserted.
    if (auto* detailLayout = qobject_cast<QBoxLayout*>(detailPage->layout()))
        detailLayout->insertWidget(1, m_services->DetailControls());
    m_services->SetIndicatorHandler([this, detailPage] { m_pageControl->setCurrentWidget(detailPage); });
    m_services->SetDetailShowing([this, detailPage] { return m_pageControl->currentWidget() == detailPage; });
    // Each new type list replaces the items of the Detail panel's "ASSESSED" box; nothing happens
    // if the panel or the box is missing.
    connect(m_services, &ServicesTab::TypeListChanged, this, [this](const std::vector<std::string>& types) {
        auto* typeList =
            m_detail->Panel() ? m_detail->Panel()->findChild<QComboBox*>(QStringLiteral("ASSESSED")) : nullptr;
        if (!typeList) return;
        // The record's own type stays in the box: only the offered list changes.
        const QSignalBlocker quiet(typeList);
        // With signals blocked, clearing and refilling report no edit, and setCurrentText then
        // puts the saved text back.
        const QString text = typeList->currentText();
        typeList->clear();
        for (const std::string& type : types) typeList->addItem(ToQt(type));
        typeList->setCurrentText(text);
    });
    connect(m_services, &ServicesTab::SourcePanelChosen, this, [this] {
        if (auto* preview = m_library->Page()->findChild<QPushButton*>(QStringLiteral("ExportOnlyButton")))
            preview->setEnabled(true);
    });
    m_services->Grid()->setFocus();
    // The Services tab's "Dissemination" button, after Delete: the report commands write the text.
    if (auto* del = m_services->Page()->findChild<QPushButton*>(QStringLiteral("DeleteButton"))) {
        if (auto* row = qobject_cast<QBoxLayout*>(del->parentWidget()->layout())) {
            auto* dissemination = new QPushButton(QStringLiteral("Dissemination"), del->parentWidget());
            dissemination->setObjectName(QStringLiteral("DisseminationButton"));
            row->insertWidget(row->indexOf(del) + 1, dissemination);
            // m_reports is the connection context, so the click stops working once the report
            // commands are destroyed.
            connect(dissemination, &QPushButton::clicked, m_reports, [this] { m_reports->WriteDissemination(); });
        }
    }
}

// The analysis windows: the pattern panel and its "Pattern Index" button beside the Services tab's record
// buttons, the word list window with "Get Word List" beside the Detail tab's raw data and in the tabs'
// menu, and the View menu's "Pattern Index" and "Word List".
void TLedgraWindow::WireAnalysis(MainMenus& menus) {
    QWidget* services = m_services->Page();
    m_patternPanel = new PatternPanel(m_analysis, services);
    // Inserted right after Delete; nothing is added if the Delete button or its box layout is not
    // found.
    if (auto* deleteButton = services->findChild<QPushButton*>(QStringLiteral("DeleteButton"))) {
        if (auto* row = qobject_cast<QBoxLayout*>(deleteButton->parentWidget()->layout())) {
            auto* patternIndex = new QPushButton(QStringLiteral("Pattern Index"), deleteButton->parentWidget());
            patternIndex->setObjectName(QStringLiteral("PatternIndexButton"));
            connect(patternIndex, &QPushButton::clicked, m_patternPanel, &PatternPanel::Toggle);
            row->insertWidget(row->indexOf(deleteButton) + 1, patternIndex);
        }
    }
    m_wordList = new TWordListForm(m_analysis, this);
    auto* getWordList = new QAction(QStringLiteral("Get Word List"), this);
    getWordList->setObjectName(QStringLiteral("GetWordList1"));
    // Pending Detail edits are committed before the word list is fetched.
    connect(getWordList, &QAction::triggered, this, [this] {
        m_detail->CommitEdits();
        m_wordList->GetWordListClick();
    });
    // The same action serves the tabs popup and the raw-data button, which only triggers it.
    if (QMenu* popup = menus.TabsPopup()) popup->addAction(getWordList);
    if (auto* rawData = m_detail->Page()->findChild<QWidget*>(QStringLiteral("MemHoldBox"))) {
        if (auto* box = qobject_cast<QBoxLayout*>(rawData->layout())) {
            auto* button = new QPushButton(QStringLiteral("Get Word List"), rawData);
            button->setObjectName(QStringLiteral("GetWordListButton"));
            connect(button, &QPushButton::clicked, getWordList, &QAction::trigger);
            box->addWidget(button, 0, Qt::AlignRight);
        }
    }
    // The View menu's two items open the pattern index window and show the word list window.
    QMenu* view = menus.Menu(QStringLiteral("&View"));
    view->addSeparator();
    QAction* patternIndex = view->addAction(QStringLiteral("Pattern Index"));
    patternIndex->setObjectName(QStringLiteral("PatternIndex1"));
    connect(patternIndex, &QAction::triggered, this, &TLedgraWindow::OpenPatternIndex);
    QAction* wordList = view->addAction(QStringLiteral("Word List"));
    wordList->setObjectName(QStringLiteral("WordList1"));
    connect(wordList, &QAction::triggered, m_wordList, &TWordListForm::ShowList);
}

void TLedgraWindow::OpenPatternIndex() {
    OpenPatternIndexWindow(m_analysis, this);
}

TLedgraWindow::~TLedgraWindow() {
    // The observer is removed first, so view changes stop reaching a window that is being torn
    // down.
    m_shell.View().RemoveObserver(this);
    // The tabs, children of this window, go before its widgets: no tab change may reach them meanwhile.
    disconnect(m_pageControl, nullptr, this, nullptr);
    m_pageControl->tabBar()->removeEventFilter(this);
    // The analysis windows work on the analysis context, a member of this window: they go while it lives.
    for (TPatternIndex* index : findChildren<TPatternIndex*>()) delete index;
    delete m_wordList;
    if (m_patternPanel) delete m_patternPanel->KeyEntry();
    delete m_patternPanel;
}

void TLedgraWindow::BuildFileMenu(MainMenus& menus) {
    QMenu* file = menus.Menu(QStringLiteral("&File"));
    QAction* compact = file->addAction(QString::fromLatin1(AdminText::kCompactMenuItem));
    compact->setObjectName(QStringLiteral("Compact1"));
    connect(compact, &QAction::triggered, this, &TLedgraWindow::CompactClick);
    QAction* exit = file->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("Exit1"));
    connect(exit, &QAction::triggered, this, &TLedgraWindow::ExitClick);
    // The tabs add to the Edit menu; it stands after File, as on every desktop.
    menus.Menu(QStringLiteral("&Edit"));
}

void TLedgraWindow::BuildHelpMenu(MainMenus& menus) {
    QMenu* help = menus.Menu(QStringLiteral("&Help"));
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
    // The information panel (user, work station, machine) and the count panel, which the information
    // toggle hides and shows together.
    auto panel = [&](const char* objectName) {
        auto* widget = new QWidget(strip);
        widget->setObjectName(QLatin1String(objectName));
        auto* row = new QHBoxLayout(widget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        return widget;
    };
    auto addPair = [](QWidget* to, const char* caption, QLabel* value) {
        // The static_cast holds because panel always gives the widget a QHBoxLayout.
        auto* row = static_cast<QHBoxLayout*>(to->layout());
        row->addWidget(new QLabel(QString::fromLatin1(caption), to));
        row->addWidget(value);
        row->addSpacing(10);
    };
    // The user, work station and machine values fill the information panel, and the counts and the
    // three ratios fill the count panel.
    m_informationPanel = panel("InformationPanel");
    m_userLabel = ValueLabel("UserLabel", m_informationPanel);
    m_workStationLabel = ValueLabel("WorkStationLabel", m_informationPanel);
    m_machineLabel = ValueLabel("MachineLabel", m_informationPanel);
    addPair(m_informationPanel, "User:", m_userLabel);
    addPair(m_informationPanel, "Work Station:", m_workStationLabel);
    addPair(m_informationPanel, "Machine:", m_machineLabel);
    layout->addWidget(m_informationPanel);
    layout->addStretch();
    m_countPanel = panel("CountPanel");
    m_workCount = ValueLabel("WorkCount", m_countPanel);
    m_totalCount = ValueLabel("TotalCount", m_countPanel);
    addPair(m_countPanel, "Work Count:", m_workCount);
    addPair(m_countPanel, "Total Count:", m_totalCount);
    m_primaryPercent = ValueLabel("pDEALink", m_countPanel);
    m_secondaryPercent = ValueLabel("pSignif", m_countPanel);
    m_distributedPercent = ValueLabel("pValkyrie", m_countPanel);
    addPair(m_countPanel, "Primary Item:", m_primaryPercent);
    addPair(m_countPanel, "Secondary Item:", m_secondaryPercent);
    addPair(m_countPanel, "Distributed:", m_distributedPercent);
    layout->addWidget(m_countPanel);
    return strip;
}

QTableView* TLedgraWindow::Grid() const {
    return m_services->Grid();
}

DataSetTableModel* TLedgraWindow::GridModel() const {
    return m_services->GridModel();
}

DetailPanel* TLedgraWindow::Detail() const {
    return m_detail->Panel();
}

void TLedgraWindow::SetGridLines(int lines) {
    m_services->SetGridLines(lines);
}

StartupOutcome TLedgraWindow::RunStartup() {
    StartupOutcome outcome = m_shell.RunStartup();
    // kEnded marks the window as ended; only kNormal schedules the deferred lists.
    if (outcome == StartupOutcome::kEnded) m_ended = true;
    // Once the first screen has been painted.
    if (outcome == StartupOutcome::kNormal) QTimer::singleShot(0, this, [this] { m_shell.OpenDeferredLists(); });
    return outcome;
}

void TLedgraWindow::ShowIdentity(const std::string& user, const std::string& computer, const std::string& machine) {
    m_userLabel->setText(ToQt(user));
    m_workStationLabel->setText(ToQt(computer));
    m_machineLabel->setText(ToQt(machine));
}

void TLedgraWindow::ShowCounts(int totalCount, int workCount) {
    m_totalCount->setText(QString::number(totalCount));
    m_workCount->setText(QString::number(workCount));
}

// Without a total only the work count changes; the shown total keeps its value.
void TLedgraWindow::CountsChanged(std::optional<int> totalCount, int workCount) {
    if (totalCount) m_totalCount->setText(QString::number(*totalCount));
    m_workCount->setText(QString::number(workCount));
}

// Only the sources of the pick lists are passed on, to the Detail tab.
void TLedgraWindow::PickListsChanged(const PickLists& lists) {
    m_detail->SetSources(lists.sources);
}

// Each ratio is formatted by RatioText into its own label.
void TLedgraWindow::RatiosChanged(const ViewRatios& ratios) {
    m_primaryPercent->setText(ToQt(RatioText(ratios.primary)));
    m_secondaryPercent->setText(ToQt(RatioText(ratios.secondary)));
    m_distributedPercent->setText(ToQt(RatioText(ratios.distributed)));
}

void TLedgraWindow::InformationPanelsShown(bool shown) {
    m_informationPanel->setVisible(shown);
    m_countPanel->setVisible(shown);
}

void TLedgraWindow::SetSaveDesktop(bool ticked) {
    m_saveDesktop->setChecked(ticked);
}

void TLedgraWindow::ShowAdminFields(bool shown) {
    m_admin->ShowAdminFields(shown);
}

void TLedgraWindow::TabChanged(int index) {
    // m_currentTab still indexes the tab being left; it is updated before entering, so it points
    // at the new tab even when entry is refused and the application ends.
    MainWindowTab* leaving = m_tabs[static_cast<size_t>(m_currentTab)];
    leaving->CommitEdits();
    m_shell.LeaveTab(leaving->Steps());
    m_currentTab = index;
    if (!m_shell.EnterTab(m_tabs[static_cast<size_t>(index)]->Steps())) EndApplication();
}

bool TLedgraWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only a focus-in on the tab bar is reported; the event still goes on to normal processing.
    if (watched == m_pageControl->tabBar() && event->type() == QEvent::FocusIn) m_shell.EnterTabControl();
    return QMainWindow::eventFilter(watched, event);
}

void TLedgraWindow::ExitClick() {
    // The current tab commits its edits before the shell runs its exit steps.
    m_tabs[static_cast<size_t>(m_currentTab)]->CommitEdits();
    m_shell.RunExit();
    EndApplication();
}

void TLedgraWindow::CompactClick() {
    // Nothing to compact before start-up has found the stores.
    if (m_shell.Values().dataStorePath.empty()) return;
    // The main window's input stays blocked until the compact returns.
    InputBlocker blocker({this});
    m_shell.CompactFromMenu();
}

void TLedgraWindow::EndApplication() {
    m_ended = true;
    // m_ended is set before close, so it reads true while the close is handled.
    close();
    // Without a running loop, exit() would make the next loop (a modal window's) end at once.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

TAboutProgram* TLedgraWindow::AboutWindow() {
    // Made once as a child of the window and reused on each later request.
    if (!m_about) m_about = new TAboutProgram(this);
    return m_about;
}

void TLedgraWindow::ShowAbout() {
    // Every show of a hidden dialog runs showEvent and restarts the fade-in from 0; showing an
    // already visible dialog does nothing.
    AboutWindow()->show();
}

}  // namespace hadr::ui
