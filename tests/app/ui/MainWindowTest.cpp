// The real main window, offscreen, on stores made by the installation step: start-up through the
// scripted interface, the counts and grid it shows, tab changes with the Admin lock, the Detail edit
// posted on leaving the tab, the Exit commands writing the desktop back, and the small windows.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/ui/PatternPanel.h"
#include "analysis/ui/TPatternIndex.h"
#include "analysis/ui/TWordListForm.h"
#include "app/AccessControl.h"
#include "app/ui/TAboutProgram.h"
#include "app/ui/TLedgraWindow.h"
#include "core/ActivityLog.h"
#include "register/StoreSchema.h"
#include "register/ui/DetailPanel.h"
#include "store/common/Dates.h"
#include "store/components/TABSDatabase.h"
#include "store/components/TABSTable.h"
#include "tests/support/app/AppStoresFixture.h"
#include "tests/support/ui/FindChild.h"
#include "tests/support/ui/QtTestApplication.h"
#include "ui/DataSetTableModel.h"
#include "ui/TAddPassWordForm.h"
#include "ui/TNewComputer.h"

namespace hadr::ui {
namespace {

using hadr::test::kAppPassword;

constexpr int kSamples = 300;
const int32_t kInstallDay = quorvane::DayNumberFromCivil(2008, 2, 20);

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MainWindowTest : public hadr::test::AppStoresFixture {
protected:
    MainWindowTest() {
        test::TestApplication();
        m_clock.SetCivil(2008, 2, 24, 9, 30);
        Install(m_programFolder.Path(), kAppPassword, kSamples, kInstallDay);
        AdmitMachine(ConfigPath(), kAppPassword);
    }
    ~MainWindowTest() override { m_window.reset(); }

    // `settle`: lets the event loop run what start-up leaves until the first screen has shown.
    TLedgraWindow& Start(bool settle = true) {
        Stop();
        ApplicationShell& shell = NewShell();
        m_window = std::make_unique<TLedgraWindow>(shell, m_ui);
        m_ui.AnswerNextPrompt(kAppPassword);
        StartupOutcome outcome = m_window->RunStartup();
        EXPECT_EQ(outcome, StartupOutcome::kNormal) << ::testing::PrintToString(m_ui.Messages());
        m_window->show();
        if (settle) QCoreApplication::processEvents();
        return *m_window;
    }

    // The window goes before the data module whose datasets it watches.
    void Stop() {
        m_window.reset();
        DropShell();
    }

    template <typename T>
    T& Find(const char* name) {
        return test::FindChild<T>(*m_window, name);
    }
    QString LabelText(const char* name) { return Find<QLabel>(name).text(); }
    std::string Setting(const std::string& field) { return ReadSetting(ConfigPath(), kAppPassword, field); }

    // The stored Ledgra record with this RECNO, read through a connection of its own after the shell is
    // gone, so that the value comes from the file.
    std::string StoredField(int recNo, const std::string& field) {
        Stop();
        quorvane::TABSDatabase database;
        database.SetDatabaseName("MainWindowTestCheck");
        database.SetDatabaseFileName(ConfigPath());
        database.SetPassword(kAppPassword);
        quorvane::TABSTable table;
        table.SetDatabaseName("MainWindowTestCheck");
        table.SetTableName(kLedgraTable);
        table.Open();
        std::string value;
        if (table.Locate("RECNO", {quorvane::Value::Integer(recNo)})) value = table.FieldByName(field).AsString();
        table.Close();
        database.Close();
        return value;
    }

    std::unique_ptr<TLedgraWindow> m_window;
};

TEST_F(MainWindowTest, StartUpShowsTheIdentityTheCountsAndTheGridWithoutReadingItAll) {
    TLedgraWindow& window = Start();
    EXPECT_EQ(window.windowTitle(), "Halvek Analysis Data Research");
    EXPECT_EQ(m_ui.PromptLines(), std::vector<std::string>{PromptLine::kProgramAccess + m_programFolder.Path()});
    EXPECT_EQ(LabelText("UserLabel"), "analyst");
    EXPECT_EQ(LabelText("WorkStationLabel"), "WORKSTATION7");
    EXPECT_EQ(LabelText("MachineLabel"), "1A2B-3C4D");
    EXPECT_EQ(LabelText("TotalCount"), QString::number(kSamples));
    EXPECT_EQ(LabelText("WorkCount"), QString::number(kSamples));

    QTabWidget& tabs = Find<QTabWidget>("PageControl1");
    QStringList captions;
    for (int i = 0; i < tabs.count(); ++i) captions << tabs.tabText(i);
    EXPECT_EQ(captions, QStringList({"Services", "Detail", "Admin", "Library EX"}));
    // The tabs' menus sit between the window's own File and Help.
    QStringList menus;
    for (QAction* menu : window.menuBar()->actions()) menus << menu->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&View", "&Reports", "&Help"}));

    QTableView& grid = Find<QTableView>("XDBGrid1");
    EXPECT_EQ(grid.model()->rowCount(), kSamples);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "No.");
    // Only what the window shows has been read: the first chunk or two, not all 300 records.
    EXPECT_LE(window.GridModel()->ChunksFetched() * DataSetTableModel::kChunkSize, 2 * DataSetTableModel::kChunkSize);
}

// The pick lists read whole indexes or every record: they fill once the window has shown its first
// screen, from the event loop, not before RunStartup returns.
TEST_F(MainWindowTest, ThePickListsFillAfterTheFirstScreen) {
    Start(false);
    for (quorvane::TABSQuery* query : {&m_data->ReferrNames, &m_data->ReferEmail, &m_data->SourceQuery})
        EXPECT_FALSE(query->Active());
    QCoreApplication::processEvents();
    for (quorvane::TABSQuery* query : {&m_data->ReferrNames, &m_data->ReferEmail, &m_data->SourceQuery})
        EXPECT_TRUE(query->Active());
    EXPECT_TRUE(m_ui.Messages().empty()) << ::testing::PrintToString(m_ui.Messages());
}

TEST_F(MainWindowTest, TheRegisterFollowsTheGridsCurrentRowAndTheDetailTabShowsIt) {
    TLedgraWindow& window = Start();
    QTableView& grid = *window.Grid();
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, 2));
    for (int step = 0; step < 7; ++step) QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(m_data->RegisterTable.RecNo(), 8);
    const QString seq = grid.model()->index(7, 2).data().toString();
    EXPECT_EQ(seq, QString::fromStdString(m_data->RegisterTable.FieldByName("DayChkSq").AsString()));
    window.PageControl()->setCurrentIndex(1);
    EXPECT_EQ(Find<QLineEdit>("DayChkSq").text(), seq);
}

TEST_F(MainWindowTest, HelpMenuOpensTheAboutWindow) {
    TLedgraWindow& window = Start();
    Find<QAction>("AboutMVHADR1").trigger();
    TAboutProgram* about = window.AboutWindow();
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), "About MV: HADR");
    EXPECT_TRUE(about->TimerRunning());
}

TEST_F(MainWindowTest, TheAnalysisWindowsAreWiredToTheirCommands) {
    TLedgraWindow& window = Start();
    // "Pattern Index" on the Services tab toggles the pattern panel.
    EXPECT_TRUE(window.Patterns()->isHidden());
    Find<QPushButton>("PatternIndexButton").click();
    EXPECT_FALSE(window.Patterns()->isHidden());
    Find<QPushButton>("PatternIndexButton").click();
    EXPECT_TRUE(window.Patterns()->isHidden());
    // View > "Pattern Index" opens a new pattern index window each time.
    Find<QAction>("PatternIndex1").trigger();
    Find<QAction>("PatternIndex1").trigger();
    EXPECT_EQ(window.findChildren<TPatternIndex*>().size(), 2);
    for (TPatternIndex* index : window.findChildren<TPatternIndex*>()) {
        EXPECT_EQ(index->windowTitle(), "MV Pattern Index:  HADR");
        EXPECT_TRUE(index->GlobalReportButton()->isEnabled());  // the report commands show its report
        index->close();
    }
    // The word list window, made with the main window, shows from View > "Word List"; "Get Word List"
    // sits beside the Detail tab's raw data.
    EXPECT_TRUE(window.WordList()->isHidden());
    Find<QAction>("WordList1").trigger();
    EXPECT_TRUE(window.WordList()->isVisible());
    EXPECT_TRUE(m_data->WordTAB.Active());
    EXPECT_TRUE(m_data->WORDTABTemp.Active());
    EXPECT_TRUE(window.WordList()->WordReportButton()->isEnabled());
    EXPECT_NO_THROW(Find<QPushButton>("GetWordListButton"));
    // A pattern index window still open when the main window goes is freed with it.
    Find<QAction>("PatternIndex1").trigger();
    QPointer<TPatternIndex> open = window.findChild<TPatternIndex*>();
    Stop();
    EXPECT_TRUE(open.isNull());
}

TEST_F(MainWindowTest, GridLinesFollowTheViewCommands) {
    TLedgraWindow& window = Start();
    QHeaderView* rows = window.Grid()->verticalHeader();
    struct Case {
        const char* action;
        int lines;
    };
    int singleHeight = 0;
    for (const Case& c : {Case{"Single1", 1}, Case{"Block1", 6}, Case{"Multiple1", 2}}) {
        Find<QAction>(c.action).trigger();
        EXPECT_EQ(m_shell->Values().gridLinesCount, c.lines) << c.action;
        if (c.lines == 1) singleHeight = rows->defaultSectionSize();
        EXPECT_GE(rows->defaultSectionSize(), c.lines * window.Grid()->fontMetrics().lineSpacing()) << c.action;
    }
    EXPECT_GT(rows->defaultSectionSize(), singleHeight);
}

TEST_F(MainWindowTest, TabsFillTheDetailDefaultsAndTheAdminTabUnlocksOnlyForTheProgramPassword) {
    TLedgraWindow& window = Start();
    QTabWidget& tabs = *window.PageControl();
    tabs.setCurrentIndex(1);
    EXPECT_EQ(Find<QLineEdit>("EndDateDefault").text(), "2/24/2008");
    EXPECT_EQ(Find<QLineEdit>("DispositionTag").text(), "[CHECK 24FEB08 NEGATIVE]");

    QWidget& adminFields = Find<QWidget>("AdminFields");
    QWidget& locked = Find<QWidget>("AdminLockedLabel");
    m_ui.AnswerNextPrompt("not the password");
    tabs.setCurrentIndex(2);
    EXPECT_TRUE(adminFields.isHidden());
    EXPECT_FALSE(locked.isHidden());

    tabs.setCurrentIndex(3);
    EXPECT_FALSE(Find<QAbstractButton>("ExportSelectedButon").isEnabled());
    m_ui.AnswerNextPrompt(kAppPassword);
    tabs.setCurrentIndex(2);
    EXPECT_FALSE(adminFields.isHidden());
    EXPECT_TRUE(locked.isHidden());
    EXPECT_EQ(m_ui.PromptLines().back(), PromptLine::kAdministrative + m_programFolder.Path());

    // Leaving the unlocked tab returns to the data store; the grid shows the register again.
    tabs.setCurrentIndex(0);
    EXPECT_TRUE(adminFields.isHidden());
    EXPECT_TRUE(m_data->RegisterTable.Active());
    EXPECT_EQ(window.Grid()->model()->rowCount(), kSamples);
    EXPECT_EQ(m_ui.PendingAnswers(), 0u);
    EXPECT_FALSE(window.Ended());
}

TEST_F(MainWindowTest, AbortAtTheAdministrativePromptEndsTheApplication) {
    TLedgraWindow& window = Start();
    m_ui.AbortNextPrompt();
    window.PageControl()->setCurrentIndex(2);
    EXPECT_TRUE(window.Ended());
}

TEST_F(MainWindowTest, ADetailEditIsPostedWhenTheDetailTabIsLeft) {
    TLedgraWindow& window = Start();
    window.Grid()->setFocus();
    window.GridModel()->MoveToRow(4);
    const int recNo = m_data->RegisterTable.FieldByName("RECNO").AsInteger();
    window.PageControl()->setCurrentIndex(1);

    QLineEdit& subject = Find<QLineEdit>("REFERSUB");
    subject.selectAll();
    QTest::keyClicks(&subject, "Edited in the Detail tab");
    EXPECT_EQ(m_data->RegisterTable.State(), quorvane::dsEdit);
    QCheckBox& toDo = Find<QCheckBox>("CheckThis");
    const bool toDoBefore = toDo.isChecked();
    toDo.click();

    window.PageControl()->setCurrentIndex(0);
    EXPECT_EQ(m_data->RegisterTable.State(), quorvane::dsBrowse);
    EXPECT_EQ(window.Grid()->model()->rowCount(), kSamples);
    EXPECT_EQ(StoredField(recNo, "REFERSUB"), "Edited in the Detail tab");
    EXPECT_EQ(StoredField(recNo, "CheckThis"), toDoBefore ? "False" : "True");
}

// The Services tab's record buttons work on the register and the counts follow; a Ctrl+click on a
// DayChkSq cell makes that record current and opens the sequence panel over the grid.
TEST_F(MainWindowTest, TheServicesButtonsAndTheSequenceCell) {
    TLedgraWindow& window = Start();
    Find<QAbstractButton>("AddButton").click();
    EXPECT_EQ(m_data->RegisterTable.State(), quorvane::dsEdit);
    const int added = m_data->RegisterTable.FieldByName("RECNO").AsInteger();
    EXPECT_EQ(added, kSamples + 1);
    Find<QAbstractButton>("SaveButton").click();
    EXPECT_EQ(m_data->RegisterTable.State(), quorvane::dsBrowse);
    Find<QAbstractButton>("DeleteButton").click();
    EXPECT_EQ(m_data->RegisterTable.RecordCount(), kSamples);
    EXPECT_EQ(LabelText("WorkCount"), QString::number(kSamples));
    EXPECT_TRUE(m_ui.Messages().empty()) << ::testing::PrintToString(m_ui.Messages());

    QTableView& grid = *window.Grid();
    int stampColumn = -1;
    for (int column = 0; column < grid.model()->columnCount(); ++column) {
        if (window.GridModel()->FieldNameAt(column) == "DayChkSq") stampColumn = column;
    }
    ASSERT_GE(stampColumn, 0);
    const QModelIndex cell = grid.model()->index(3, stampColumn);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.visualRect(cell).center());
    EXPECT_FALSE(Find<QWidget>("SeqPanel").isVisible());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, grid.visualRect(cell).center());
    EXPECT_TRUE(Find<QWidget>("SeqPanel").isVisible());
    const int recNo = m_data->RegisterTable.FieldByName("RECNO").AsInteger();
    EXPECT_EQ(Find<QLineEdit>("SeqNumber").text(), QString::number(recNo).rightJustified(2, '0'));

    QStringList popup;
    for (QAction* action : window.TabsPopup()->actions()) popup << action->text();
    EXPECT_EQ(popup, QStringList({"Show All", "Work List", "Email", "Filter Source", "Mark Disposition", "Clear Source",
                                  "Fill Source", "Disseminate", "Lists", "Get Word List"}));
    // The pick lists' sources reach the Detail tab's "Clear Code:" list.
    EXPECT_GT(Find<QComboBox>("CMB8").count(), 0);
}

TEST_F(MainWindowTest, ADetailValueTheFieldRefusesIsReportedAndNotAssigned) {
    TLedgraWindow& window = Start();
    window.PageControl()->setCurrentIndex(1);
    QLineEdit& start = Find<QLineEdit>("REFERDATE");
    const QString before = start.text();
    start.selectAll();
    QTest::keyClicks(&start, "not a date");
    window.Detail()->CommitEdits();
    EXPECT_EQ(m_ui.Messages(), std::vector<std::string>{"'not a date' is not a valid date"});
    EXPECT_EQ(start.text(), before);
}

// Each Exit command runs the exit sequence; closing the window by its title bar does not.
TEST_F(MainWindowTest, EveryExitCommandWritesTheDesktopBack) {
    struct Case {
        const char* name;
        bool isAction;
    };
    for (const Case& c : {Case{"ExitButton", false}, Case{"ExitProgramButton", false}, Case{"Exit1", true}}) {
        SCOPED_TRACE(c.name);
        TLedgraWindow& window = Start();
        Find<QAction>("Block1").trigger();
        Find<QCheckBox>("SaveDesktop").setChecked(true);
        EditSettings(ConfigPath(), kAppPassword, [](quorvane::TABSTable&) {});  // the row is shared: still writable
        if (c.isAction) {
            Find<QAction>(c.name).trigger();
        } else {
            Find<QAbstractButton>(c.name).click();
        }
        EXPECT_TRUE(window.Ended());
        EXPECT_FALSE(window.isVisible());
        Stop();
        EXPECT_EQ(Setting("SHOWFIELDS").substr(0, 2), "6;");
        EXPECT_EQ(Setting("RestoreSet"), "YES");
        EXPECT_EQ(Setting("ORDERREC"), "2");
        const std::string log = ReadFile(m_programFolder.File(kActivityLogFileName));
        EXPECT_NE(log.rfind(std::string(kLogStopText) + "\r\n"), std::string::npos) << log;

        // The next run starts with the desktop restored and leaves RestoreSet "No" when unticked.
        Start();
        EXPECT_EQ(m_shell->Values().gridLinesCount, 6);
        EXPECT_TRUE(Find<QCheckBox>("SaveDesktop").isChecked());
        Find<QCheckBox>("SaveDesktop").setChecked(false);
        Find<QAbstractButton>("ExitButton").click();
        Stop();
        EXPECT_EQ(Setting("RestoreSet"), "No");
    }
}

TEST_F(MainWindowTest, ClosingByTheTitleBarSavesNothing) {
    TLedgraWindow& window = Start();
    Find<QCheckBox>("SaveDesktop").setChecked(true);
    const std::string before = Setting("RestoreSet");
    window.close();
    Stop();
    EXPECT_EQ(Setting("RestoreSet"), before);
}

// A program folder without LedgroD.abs: the window opens empty and nothing is asked.
class EmptyFolderWindowTest : public hadr::test::AppStoresFixture {
protected:
    EmptyFolderWindowTest() { test::TestApplication(); }
};

TEST_F(EmptyFolderWindowTest, OpensEmptyWithoutAPrompt) {
    TLedgraWindow window(NewShell(), m_ui);
    EXPECT_EQ(window.RunStartup(), StartupOutcome::kNoConfiguration);
    window.show();
    EXPECT_TRUE(m_ui.Prompts().empty());
    EXPECT_EQ(window.Grid()->model()->rowCount(), 0);
    EXPECT_EQ(test::FindChild<QLabel>(window, "MachineLabel").text(), "1A2B-3C4D");
    EXPECT_TRUE(test::FindChild<QLabel>(window, "TotalCount").text().isEmpty());
    window.PageControl()->setCurrentIndex(1);
    window.PageControl()->setCurrentIndex(0);
    EXPECT_FALSE(window.Ended());
}

}  // namespace
}  // namespace hadr::ui
