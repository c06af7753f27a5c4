// The analysis windows over real stores: the pattern panel and key entry panel, the pattern index
// window, and the word list window, driven by their controls' object names.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "analysis/ui/PatternPanel.h"
#include "analysis/ui/TPatternIndex.h"
#include "analysis/ui/TWordListForm.h"
#include "tests/analysis/AnalysisStoreFixture.h"
#include "tests/support/ui/FindChild.h"
#include "tests/support/ui/QtTestApplication.h"
#include "ui/DataSetTableModel.h"

namespace hadr::test {
namespace {

using ui::test::FindChild;

// Records the report requests instead of showing them: the data folder of each pattern report, and
// a count of word reports.
class RecordedReports : public AnalysisReports {
public:
    void ShowPatternIndexReport(const std::string& dataFolder) override { patternReports.push_back(dataFolder); }
    void ShowWordReport() override { ++wordReports; }
    std::vector<std::string> patternReports;
    int wordReports = 0;
};

// Each test runs the windows over the fixture's real stores, with m_host as the parent of every
// window.
class AnalysisWindowsTest : public AnalysisStoreFixture {
protected:
    // The base fixture is built first, so the stores and the scripted user interface exist when
    // the context is bound to them.
    AnalysisWindowsTest() : m_context{*m_data, *m_view, m_values, m_ui, *m_fs} {}

    // Members are built in the order they are declared, so the test application exists before the
    // QWidget m_host, since Qt needs an application object before any widget; it is also destroyed
    // after it.
    ui::test::TestApplicationFirst m_application;
    AnalysisContext m_context;
    QWidget m_host;
};

// ---- the pattern panel ----

TEST_F(AnalysisWindowsTest, ThePanelSelectsKeysAndRunsTheIndex) {
    // Text with two phone numbers in the raw data, for the Phone key to find.
    AddRecord({{"REFERDATE", "2/24/2008"}, {"MemHold", "Call 555-1234 or 555-9876 today please"}});
    AddKey("Caps", ">^^", true);
    AddKey("Phone", "(((-((((", true);
    ui::PatternPanel panel(m_context, &m_host);
    panel.Toggle();
    EXPECT_FALSE(panel.isHidden());
    // Both keys were added with true as the last argument, yet once the panel opens, both read as
    // not selected.
    EXPECT_EQ(ReadTable("PatKey", {"Selected"}), (Rows{{"False"}, {"False"}}));
    for (const char* box : {"ReferredSubjectBox", "RawDataBox", "DispositionDataBox", "ClearCurrentIndexBox"})
        EXPECT_TRUE(FindChild<QCheckBox>(panel, box).isChecked()) << box;

    // Clicking row 1's indicator selects "Phone" and shows its name, "=", padding and then its
    // key.
    panel.IndicatorClick(1);
    EXPECT_EQ(panel.Display()->text(), QStringLiteral("Phone=       (((-(((("));
    // Generating hides the panel, clears the display and fills PatScan with the selected key's
    // hits only.
    FindChild<QPushButton>(panel, "GenerateIndexButton").click();
    EXPECT_TRUE(panel.isHidden());
    EXPECT_TRUE(panel.Display()->text().isEmpty());
    EXPECT_EQ(ReadTable("PatScan", {"Item"}), (Rows{{"555-1234"}, {"555-9876"}}));
    // The run opened a pattern index window over the rows.
    auto* window = m_host.findChild<ui::TPatternIndex*>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("MV Pattern Index:  HADR"));
    EXPECT_EQ(window->Model()->rowCount(), 2);
    window->close();
}

TEST_F(AnalysisWindowsTest, RowIndicatorsSelectOnlyWhileTheKeyEntryPanelIsHidden) {
    AddKey("Caps", ">^^");
    ui::PatternPanel panel(m_context, &m_host);
    panel.Toggle();
    FindChild<QPushButton>(panel, "NewEditButton").click();
    EXPECT_FALSE(panel.KeyEntry()->isHidden());
    // While the key entry panel shows, the key rows are editable and an indicator click selects
    // nothing.
    EXPECT_TRUE(panel.KeyModel()->flags(panel.KeyModel()->index(0, 0)) & Qt::ItemIsEditable);
    panel.IndicatorClick(0);
    EXPECT_TRUE(panel.Display()->text().isEmpty());
    FindChild<QPushButton>(*panel.KeyEntry(), "CloseKeyEntryButton").click();
    // Closing the entry panel ends editing, and the same click now selects "Caps".
    EXPECT_FALSE(panel.KeyModel()->flags(panel.KeyModel()->index(0, 0)) & Qt::ItemIsEditable);
    panel.IndicatorClick(0);
    EXPECT_EQ(panel.Display()->text(), QStringLiteral("Caps=       >^^"));
}

TEST_F(AnalysisWindowsTest, TheKeyEntryPanelBuildsAndAddsKeys) {
    ui::PatternPanel panel(m_context, &m_host);
    m_host.show();
    panel.Toggle();
    panel.NewEditClick();
    ui::KeyEntryPanel& entry = *panel.KeyEntry();
    // Add Key starts disabled in a new entry panel.
    EXPECT_FALSE(entry.AddKeyButton()->isEnabled());
    entry.NameBox()->setText(QStringLiteral("Phone"));
    // Each click on the numeral label appends one "(" to the key box; the rest of the key is
    // typed.
    for (const char* label : {"NumeralLabel", "NumeralLabel", "NumeralLabel"})
        FindChild<QPushButton>(entry, label).click();
    entry.KeyBox()->setText(entry.KeyBox()->text() + QStringLiteral("-(((("));
    EXPECT_EQ(entry.KeyBox()->text(), QStringLiteral("(((-(((("));
    entry.AddKeyClick();
    EXPECT_EQ(ReadTable("PatKey", {"PatName", "PatChar"}), (Rows{{"Phone", "(((-(((("}}));
    // After a key is added, its name and key stay in the boxes.
    EXPECT_EQ(entry.KeyBox()->text(), QStringLiteral("(((-(((("));  // the boxes keep their text
    entry.KeyBox()->setText(QStringLiteral("*a"));
    // The key "*a" draws both wildcard messages, in this order.
    entry.AddKeyClick();
    EXPECT_EQ(m_ui.Messages(),
              (std::vector<std::string>{"Wild card pattern code * can not be at end of pattern key",
                                        "Wild card pattern code * or ? can not be at beginning of pattern key"}));
    // The help panel's labels append their characters.
    entry.KeyBox()->clear();
    // In order, the labels append ">", "<", "?", "*", "(" and "@".
    for (const char* label : {"UpperLabel", "LowerLabel", "IgnoreLabel", "GroupLabel", "NumeralLabel", "TagLabel"})
        FindChild<QPushButton>(entry, label).click();
    EXPECT_EQ(entry.KeyBox()->text(), QStringLiteral("><?*(@"));
}

// ---- the pattern index window ----

class PatternIndexWindowTest : public AnalysisWindowsTest {
protected:
    void SetUp() override {
        // Two index rows that point at register records 2 and 1; the two AddRecord calls make
        // record 1 Dock and record 2 Harbor.
        AddRow("PatScan", {{"Item", "Smith"},
                           {"ReferDate", "2/24/2008"},
                           {"Source", "Harbor"},
                           {"RecNo", "2"},
                           {"DayChkSq", "DEA"},
                           {"PatKeyName", "Names"}});
        AddRow("PatScan", {{"Item", "Jones"},
                           {"ReferDate", "3/1/2008"},
                           {"Source", "Dock"},
                           {"RecNo", "1"},
                           {"DayChkSq", "DEA"},
                           {"PatKeyName", "Names"}});
        AddRecord({{"Source", "Dock"}});
        AddRecord({{"Source", "Harbor"}});
        // Reopening lets the index table see the rows written through AddRow.
        m_data->PatScanDB.Close();
        m_data->PatScanDB.Open();
    }
};

TEST_F(PatternIndexWindowTest, PopUpFiltersTitlesAndTheDeletePanel) {
    ui::TPatternIndex& window = *ui::OpenPatternIndexWindow(m_context, &m_host);
    EXPECT_EQ(window.Model()->columnCount(), 7);
    // The window shows seven columns, and the last header is spelled "PatkeyName".
    EXPECT_EQ(window.Model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("PatkeyName"));
    m_data->PatScanDB.First();
    // On the first row (Smith, Harbor), the source filter takes the current row's source.
    FindChild<QAction>(*window.Popup(), "FilterSource1").trigger();
    EXPECT_EQ(m_data->PatScanDB.Filter(), "Source = 'Harbor'");
    EXPECT_EQ(window.Model()->rowCount(), 1);
    FindChild<QAction>(*window.Popup(), "CLEARFilter1").trigger();
    EXPECT_EQ(window.Model()->rowCount(), 2);
    // Column 0 orders by Item; column 3 (RecNo) leaves the index as it was.
    window.TitleClick(0);
    EXPECT_EQ(m_data->PatScanDB.IndexName(), "Item");
    window.TitleClick(3);  // RecNo orders nothing
    EXPECT_EQ(m_data->PatScanDB.IndexName(), "Item");

    EXPECT_FALSE(window.DeletePanel()->isVisible());
    FindChild<QPushButton>(window, "DeleteIndexButton").click();
    EXPECT_FALSE(window.DeletePanel()->isHidden());
    // With no delete method chosen, Execute deletes nothing.
    FindChild<QPushButton>(window, "ExecuteButton").click();  // no method chosen: nothing
    EXPECT_EQ(ReadTable("PatScan", {"Item"}).size(), 2u);
    // Both rows share the key name "Names", so this method deletes them both, and the delete panel
    // stays open.
    window.DeleteMethod()->setCurrentIndex(3);  // All Key Name
    FindChild<QPushButton>(window, "ExecuteButton").click();
    EXPECT_TRUE(ReadTable("PatScan", {"Item"}).empty());
    EXPECT_FALSE(window.DeletePanel()->isHidden());
    window.close();
}

TEST_F(PatternIndexWindowTest, TheIndicatorShowsTheRecordAndDoneShowsAllAgain) {
    ui::TPatternIndex& window = *ui::OpenPatternIndexWindow(m_context, &m_host);
    // The indicator filters the register to the row's RecNo, so record 2, Harbor, is the one
    // shown.
    window.IndicatorClick(0);  // Smith, record 2
    EXPECT_TRUE(m_ui.Messages().empty()) << m_ui.Messages().front();
    EXPECT_EQ(m_data->RegisterTable.Filter(), "RecNo='2'");
    EXPECT_EQ(Read(m_data->RegisterTable, {"Source"}), (Rows{{"Harbor"}}));
    // The pointer becomes null once the window is deleted.
    QPointer<ui::TPatternIndex> alive(&window);
    FindChild<QPushButton>(window, "DoneIndexButton").click();
    EXPECT_FALSE(m_data->RegisterTable.Filtered());
    // The window is deleted through a deferred delete, so posted DeferredDelete events must run
    // before the pointer can be null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());  // it frees itself when closed
}

TEST_F(PatternIndexWindowTest, GlobalReportWaitsForTheReports) {
    ui::TPatternIndex& without = *ui::OpenPatternIndexWindow(m_context, &m_host);
    // With no reports object in the context, Global Report is disabled.
    EXPECT_FALSE(without.GlobalReportButton()->isEnabled());
    without.close();
    RecordedReports reports;
    m_context.reports = &reports;
    ui::TPatternIndex& with = *ui::OpenPatternIndexWindow(m_context, &m_host);
    ASSERT_TRUE(with.GlobalReportButton()->isEnabled());
    with.GlobalReportButton()->click();
    // The click passes the data folder to the pattern report.
    EXPECT_EQ(reports.patternReports, std::vector<std::string>{kAnalysisFolder});
    with.close();
}

// ---- the word list window ----

class WordListWindowTest : public AnalysisWindowsTest {
protected:
    // The form starts hidden; each test shows it through a command or through ShowList.
    WordListWindowTest() : m_form(m_context, &m_host) {}
    void TemporaryWords(const std::vector<std::string>& words) {
        int position = 0;
        for (const std::string& word : words)
            AddRow("WordListTEMP", {{"Word", word}, {"Source", "Harbor"}, {"Position", std::to_string(++position)}});
        // Reopening lets the table see the rows written through AddRow.
        m_data->WORDTABTemp.Close();
        m_data->WORDTABTemp.Open();
    }
    std::vector<std::string> Words(const std::string& table) {
        std::vector<std::string> words;
        for (const auto& row : ReadTable(table, {"Word"})) words.push_back(row[0]);
        return words;
    }
    // Making row "from" current first makes it the anchor; the range is then selected whichever
    // way it runs.
    void Select(int from, int to) {
        QItemSelectionModel& selection = *m_form.TemporaryGrid()->selectionModel();
        selection.setCurrentIndex(m_form.TemporaryModel()->index(from, 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const QItemSelection range(m_form.TemporaryModel()->index(std::min(from, to), 0),
                                   m_form.TemporaryModel()->index(std::max(from, to), 0));
        selection.select(range, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    ui::TWordListForm m_form;
};

TEST_F(WordListWindowTest, GetWordListShowsTheWindowWithTheWords) {
    // The ten words of this text give six temporary rows.
    const int recno =
        AddRecord({{"Source", "Harbor"}, {"MemHold", "The quick brown fox jumped over the lazy dog today"}});
    ASSERT_TRUE(m_data->RegisterTable.Locate("RECNO", {quorvane::Value::Integer(recno)}));
    EXPECT_TRUE(m_form.isHidden());
    m_form.GetWordListClick();
    EXPECT_FALSE(m_form.isHidden());
    EXPECT_EQ(m_form.windowTitle(), QStringLiteral("MV Word List"));
    EXPECT_EQ(m_form.Tabs()->tabText(0), QStringLiteral("Word List"));
    EXPECT_EQ(m_form.Tabs()->tabText(1), QStringLiteral("Temp Word List"));
    EXPECT_EQ(m_form.TemporaryModel()->rowCount(), 6);
    EXPECT_FALSE(m_form.WordReportButton()->isEnabled());
    m_values.adminUnlocked = true;
    // Exit hides the form and locks the admin setting again.
    FindChild<QPushButton>(m_form, "WordListExitButton").click();
    EXPECT_TRUE(m_form.isHidden());
    EXPECT_FALSE(m_values.adminUnlocked);
}

TEST_F(WordListWindowTest, StoreTakesTheSelectionFromItsAnchor) {
    TemporaryWords({"w1", "w2", "w3", "w4", "w5", "w6"});
    m_form.ShowList();
    Select(1, 3);  // w2 to w4, anchored at w2
    const WordSelection selection = m_form.TemporarySelection();
    // RecNos count from 1 in the emptied table, so rows 1 to 3 of the grid are RecNos 2 to 4,
    // anchored at 2.
    EXPECT_EQ(selection.recNos, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(selection.anchorRecNo, std::optional<int>(2));
    FindChild<QPushButton>(m_form, "StoreButton").click();
    EXPECT_EQ(Words("WordList"), (std::vector<std::string>{"w2", "w3", "w4"}));
    EXPECT_EQ(m_ui.Messages().back(), "3 non-duplicate selected words have been added to permanent word list.");
    // Store All then adds only w1, w5 and w6, since w2 to w4 are now duplicates; its message uses
    // the same "selected" wording.
    FindChild<QPushButton>(m_form, "StoreAllButton").click();
    EXPECT_EQ(m_ui.Messages().back(), "3 non-duplicate selected words have been added to permanent word list.");
}

TEST_F(WordListWindowTest, ThePopUpsJoinDeleteAndFilter) {
    TemporaryWords({"New", "York", "City", "today"});
    m_form.ShowList();
    m_data->WORDTABTemp.First();
    // The "ConcatNext2" action joins the current row with the two rows after it.
    FindChild<QAction>(*m_form.TemporaryPopup(), "ConcatNext21").trigger();
    EXPECT_EQ(Words("WordListTEMP"), (std::vector<std::string>{"New York City", "today"}));
    FindChild<QPushButton>(m_form, "StoreAllButton").click();
    m_data->WordTAB.First();
    FindChild<QAction>(*m_form.PermanentPopup(), "FilterThisWord1").trigger();
    EXPECT_EQ(m_data->WordTAB.Filter(), "WORD = 'New York City'");
    // After Store All, the permanent list holds "New York City" and "today", so the word filter
    // shows one row and clearing it shows both.
    EXPECT_EQ(m_form.PermanentModel()->rowCount(), 1);
    FindChild<QAction>(*m_form.PermanentPopup(), "ClearFilter1").trigger();
    EXPECT_EQ(m_form.PermanentModel()->rowCount(), 2);
    EXPECT_NO_THROW(FindChild<QAction>(*m_form.PermanentPopup(), "ConvertPhoneNos1").trigger());
    // The first argument chooses the grid (false for the permanent list, true for the temporary
    // one); title 0 orders by Word.
    m_form.TitleClick(false, 0);
    EXPECT_EQ(m_data->WordTAB.IndexName(), "Word");
    // Alt+click on a Source cell leaves the filter text unapplied.
    m_form.CellClick(true, m_form.TemporaryModel()->index(0, 2), Qt::AltModifier);
    EXPECT_EQ(m_data->WORDTABTemp.Filter(), "Source = 'Harbor'");
    EXPECT_FALSE(m_data->WORDTABTemp.Filtered());
    // All four temporary rows have the source "Harbor", so deleting the source empties the list.
    FindChild<QPushButton>(m_form, "DeleteTempSourceButton").click();
    EXPECT_TRUE(Words("WordListTEMP").empty());
}

TEST_F(WordListWindowTest, WordReportWaitsForTheReports) {
    RecordedReports reports;
    m_context.reports = &reports;
    m_form.ShowList();
    // Once the context has a reports object, the Word Report button is enabled, and one click asks
    // for one word report.
    ASSERT_TRUE(m_form.WordReportButton()->isEnabled());
    m_form.WordReportButton()->click();
    EXPECT_EQ(reports.wordReports, 1);
}

}  // namespace
}  // namespace hadr::test
