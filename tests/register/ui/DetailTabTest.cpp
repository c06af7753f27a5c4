// The Detail tab over a register in memory: its buttons and menu items run the register's commands,
// its panels show what the commands need, and what goes wrong is shown to the user.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "register/ui/ChangeSeqPanel.h"
#include "register/ui/DetailTab.h"
#include "store/components/TABSTable.h"
#include "tests/support/core/ScriptedUserInterface.h"
#include "tests/support/register/RegisterStoreFixture.h"
#include "tests/support/ui/FindChild.h"
#include "tests/support/ui/QtTestApplication.h"
#include "ui/MainMenus.h"

namespace hadr::ui {
namespace {

class DetailTabTest : public hadr::test::RegisterCommandsFixture {
protected:
    // m_ui, m_clipboard and the fixture's context exist before m_tab, which takes them in its
    // constructor; m_page, declared after m_tab, owns the page widget and, being destroyed first,
    // deletes it before the tab goes.
    DetailTabTest() : m_tab(m_context, m_ui, m_clipboard), m_page(m_tab.Page()) {
        m_page->resize(1100, 700);
        m_tab.Steps().Enter();  // fills the defaults, as entering the tab does
    }

    template <typename T>
    T& Find(const char* name) {
        // Widgets are searched under the page; actions are children of the tab object itself, so
        // Trigger searches there instead.
        return test::FindChild<T>(*m_page, name);
    }
    // QAbstractButton covers both the push buttons and the navigator's tool buttons.
    void Click(const char* button) { Find<QAbstractButton>(button).click(); }
    void Trigger(const char* action) { test::FindChild<QAction>(m_tab, action).trigger(); }
    std::string Shown(const char* field) { return Find<QLineEdit>(field).text().toStdString(); }
    quorvane::TABSTable& View() { return m_data->RegisterTable; }

    test::TestApplicationFirst m_application;
    hadr::test::ScriptedUserInterface m_ui;
    TextClipboard m_clipboard;
    DetailTab m_tab;
    std::unique_ptr<QWidget> m_page;
};

TEST_F(DetailTabTest, ButtonsAndMenuItemsCarryTheirCaptions) {
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"AddCheckQueryButton", "Add Check Query"},
                   {"DuplicateCurrentButton", "Duplicate Current"},
                   {"DetailSaveButton", "Save"},
                   {"DetailDeleteButton", "Delete"},
                   {"MarkButton", "Mark"},
                   {"StampButton", "Stamp"},
                   {"SetButton", "Set"},
                   {"ClearSourceButton", "Clear Source"},
                   {"FillSourceButton", "Fill Source"}};
    for (const auto& b : buttons) EXPECT_EQ(Find<QPushButton>(b.name).text(), b.caption);
    for (const char* move : {"NavFirst", "NavPrior", "NavNext", "NavLast"}) EXPECT_NO_THROW(Find<QToolButton>(move));

    QMenuBar bar;
    QMenu popup;
    MainMenus menus(bar, &popup);
    // The Edit menu gains only Redo Stamp and the popup three items; the text tools exist as
    // actions named with a 1 suffix, found on the tab rather than in either menu.
    m_tab.AddMenuItems(menus);
    QStringList edit;
    for (QAction* action : menus.Menu("&Edit")->actions()) edit << action->text();
    EXPECT_EQ(edit, QStringList{"Redo Stamp"});
    QStringList tabs;
    for (QAction* action : popup.actions()) tabs << action->text();
    EXPECT_EQ(tabs, QStringList({"Mark Disposition", "Clear Source", "Fill Source"}));
    const struct {
        const char* name;
        const char* caption;
    } actions[] = {{"DeleteTabs1", "Delete Tabs"},
                   {"DeleteBlankLines1", "Delete Blank Lines"},
                   {"PasteNameFormatSubject1", "Paste Name Format Subject"},
                   {"PasteDateFormatSubject1", "Paste Date Format Subject"},
                   {"ExtractPhones1", "Extract Phones"}};
    for (const auto& a : actions) EXPECT_EQ(test::FindChild<QAction>(m_tab, a.name).text(), a.caption);
}

TEST_F(DetailTabTest, AddCheckQueryShowsTheNewRecord) {
    AddRecord({{"REFERSUB", "Older"}});
    // One older record exists; the new one gets the defaults shown below and the fixture's today
    // as its date, and the fixture records a single count display of 2.
    Click("AddCheckQueryButton");
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_EQ(Shown("DayChkSq"), "00003-PRIM-01");
    EXPECT_EQ(Shown("Source"), "UNK-01");
    EXPECT_EQ(Shown("REFERDATE"), "2/24/2008");
    EXPECT_EQ(m_countsShown, std::vector<int>{2});
}

TEST_F(DetailTabTest, DuplicateCurrentShowsTheContinuationUntilTheNavigatorMoves) {
    AddRecord({{"REFERSUB", "Manifest"}, {"DayChkSq", "00002-PRIM-04"}, {"MemHold", "raw"}});
    Find<QLineEdit>("REFERSUB").setText("Manifest");  // what the panel shows
    Click("DuplicateCurrentButton");
    EXPECT_TRUE(m_ui.Messages().empty());
    // Duplicating keeps the first part of the stamp, switches PRIM to SEC and adds one to the
    // entry: 00002-PRIM-04 becomes 00002-SEC-05.
    EXPECT_EQ(Shown("DayChkSq"), "00002-SEC-05");
    EXPECT_EQ(Shown("REFERSUB"), "New Subject");
    EXPECT_TRUE(Find<QWidget>("ContinuationView").isVisibleTo(m_page.get()));
    EXPECT_EQ(Find<QLabel>("ContinuationBanner").text(), "Duplicate Raw Data CONTINUED. . . . . ");
    // The base text is the subject shown, then the raw memo indented by two spaces; the new
    // record's raw memo starts with its stamp and a CONTINUED line naming that subject.
    EXPECT_EQ(Find<QPlainTextEdit>("BaseText").toPlainText(), "Manifest\n  raw");
    EXPECT_EQ(Find<QListWidget>("SubjectList").count(), 1);
    EXPECT_EQ(Find<QPlainTextEdit>("MemHold").toPlainText(), "[00002-SEC-05]  * CONTINUED from primary: Manifest\n");
    // Moving the navigator hides the continuation view and ends the duplicate series.
    Click("NavFirst");
    EXPECT_FALSE(Find<QWidget>("ContinuationView").isVisibleTo(m_page.get()));
    EXPECT_FALSE(m_tab.Series().running);
}

TEST_F(DetailTabTest, ARefusedDuplicateIsShownAndMakesNothing) {
    AddRecord({{"DayChkSq", "00002-PRIM-x"}});
    Click("DuplicateCurrentButton");
    // The text after PRIM, '-x', cannot be read as an integer, so the error is shown and no record
    // is added.
    EXPECT_EQ(m_ui.Messages(), std::vector<std::string>{"'-x' is not a valid integer value"});
    EXPECT_EQ(StoredCount(), 1);
    EXPECT_FALSE(Find<QWidget>("ContinuationView").isVisibleTo(m_page.get()));
}

TEST_F(DetailTabTest, MarkUsesTheDefaultsBoxesAndLeavingTheEndDateResetsThem) {
    const int recno = AddRecord({{"DISPOS", "old"}});
    // The defaults hold the fixture's today: the end date and a NEGATIVE disposition tag built
    // from it.
    EXPECT_EQ(Find<QLineEdit>("EndDateDefault").text(), "2/24/2008");
    EXPECT_EQ(Find<QLineEdit>("DispositionTag").text(), "[CHECK 24FEB08 NEGATIVE]");
    Find<QLineEdit>("DispositionTag").setText("[CHECK 24FEB08 POSITIVE]");
    Click("MarkButton");
    // Mark puts the tag and a CRLF before the existing disposition and writes the end date into
    // DISPNOTIFI.
    EXPECT_EQ(StoredText(recno, "DISPOS"), "[CHECK 24FEB08 POSITIVE]\r\nold");
    EXPECT_EQ(StoredText(recno, "DISPNOTIFI"), "2/24/2008");

    // Leaving the end-date box replaces what was typed there by today.
    Click("SetButton");
    QLineEdit& endDate = Find<QLineEdit>("EndDateDefault");
    endDate.setText("3/1/2008");
    QFocusEvent leave(QEvent::FocusOut);
    // Sending FocusOut directly triggers the reset without a real focus change; the disposition
    // tag is rebuilt to NEGATIVE as well.
    QApplication::sendEvent(&endDate, &leave);
    EXPECT_EQ(endDate.text(), "2/24/2008");
    EXPECT_EQ(Find<QLineEdit>("DispositionTag").text(), "[CHECK 24FEB08 NEGATIVE]");

    endDate.setText("never");
    Click("MarkButton");
    // This is the only message shown in the test, so the earlier Mark, Set and reset raised none.
    EXPECT_EQ(m_ui.Messages(), std::vector<std::string>{"'never' is not a valid date"});
}

TEST_F(DetailTabTest, SetShowsTheSequenceSettingsAndSaveTakesAWholeNumberOnly) {
    FloatingPanel& panel = Find<FloatingPanel>("DetailDefaultsPanel");
    EXPECT_FALSE(panel.isVisibleTo(m_page.get()));
    Click("SetButton");
    EXPECT_TRUE(panel.isVisibleTo(m_page.get()));
    EXPECT_EQ(Find<QLineEdit>("SequenceDate").text(), "2/20/2008");  // the installation day
    // Both boxes show the stored sequence settings; the count is saved to the AddRecCount setting.
    EXPECT_EQ(Find<QLineEdit>("SequenceCount").text(), "1");
    Find<QLineEdit>("SequenceCount").setText("1O");
    Click("SaveSequenceButton");
    // "1O" holds a letter O, so it is refused and the stored count stays 1.
    EXPECT_EQ(m_ui.Messages(), std::vector<std::string>{"'1O' is not a valid integer value"});
    EXPECT_EQ(Setting("AddRecCount"), "1");
    Find<QLineEdit>("SequenceCount").setText("10");
    Click("SaveSequenceButton");
    EXPECT_EQ(Setting("AddRecCount"), "10");
    Click("CloseDefaultsButton");
    EXPECT_FALSE(panel.isVisibleTo(m_page.get()));
}

TEST_F(DetailTabTest, TextToolsFromTheirMenus) {
    const int recno = AddRecord({{"REFERSUB", "Check"}, {"DISPOS", "a\tb\r\n\r\nc"}});
    Trigger("DeleteTabs1");
    Trigger("DeleteBlankLines1");
    // Deleting tabs then blank lines turns "a\tb\r\n\r\nc" into "a b \r\nc".
    EXPECT_EQ(StoredText(recno, "DISPOS"), "a b \r\nc");
    m_clipboard.SetText("john smith\r\n");
    Trigger("PasteNameFormatSubject1");
    EXPECT_EQ(Shown("REFERSUB"), "SMITH, john Check");
    m_clipboard.SetText("11DEC08");
    // The compact day-month-year text parses as well; both pastes change only the shown subject
    // until Save posts it.
    Trigger("PasteDateFormatSubject1");
    EXPECT_EQ(Shown("REFERSUB"), "SMITH, john Check 12/11/2008");
    Click("DetailSaveButton");
    EXPECT_EQ(StoredText(recno, "REFERSUB"), "SMITH, john Check 12/11/2008");
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(DetailTabTest, ClearAndFillSourceThroughTheirPanels) {
    const int web = AddRecord({{"Source", "Web"}});
    const int empty = AddRecord({{"Source", ""}});
    // SetSources fills the code list of the Clear Source panel, CMB8.
    m_tab.SetSources({"Web"});
    Click("ClearSourceButton");
    QComboBox& codes = Find<QComboBox>("CMB8");
    QStringList listed;
    for (int i = 0; i < codes.count(); ++i) listed << codes.itemText(i);
    EXPECT_EQ(listed, QStringList{"Web"});
    codes.setCurrentText("Web");
    Find<QLineEdit>("ReplaceWith").setText("Internet");
    Click("ClearForAboveButton");
    // Clearing closes the panel and shows the same caption as ClearSource itself.
    EXPECT_FALSE(Find<QWidget>("ClearSourcePanel").isVisibleTo(m_page.get()));
    EXPECT_EQ(StoredText(web, "Source"), "Internet");
    EXPECT_EQ(m_ui.MessageCaptions(), std::vector<std::string>{"Source clode cleared"});

    // The Fill Source menu action opens its panel like the button; only the empty source is
    // filled, and the cleared one keeps Internet.
    Trigger("FillSource1");
    EXPECT_TRUE(Find<QWidget>("FillSourcePanel").isVisibleTo(m_page.get()));
    Find<QLineEdit>("FillSourceText").setText("Walk-in");
    Click("FillSourceOkButton");
    EXPECT_EQ(StoredText(empty, "Source"), "Walk-in");
    EXPECT_EQ(StoredText(web, "Source"), "Internet");
}

TEST_F(DetailTabTest, PhonePanelFormatsTheSelectedRawData) {
    const int recno = AddRecord({{"MemHold", "call 555 123 4567 today"}});
    Trigger("ExtractPhones1");
    EXPECT_TRUE(Find<QWidget>("PhonePanel").isVisibleTo(m_page.get()));
    // The default format: each "(" takes one digit.
    EXPECT_EQ(Find<QLineEdit>("PhoneFormat").text(), "(((-(((-((((");
    QPlainTextEdit& raw = Find<QPlainTextEdit>("MemHold");
    QTextCursor cursor = raw.textCursor();
    // Positions 5 to 17 select "555 123 4567", ten digits, which become 555-123-4567 in place.
    cursor.setPosition(5);
    cursor.setPosition(17, QTextCursor::KeepAnchor);
    raw.setTextCursor(cursor);
    Click("CovertButton");
    EXPECT_EQ(raw.toPlainText(), "call 555-123-4567 today");
    // Five digits: nothing happens.
    cursor.setPosition(9);
    cursor.setPosition(15, QTextCursor::KeepAnchor);
    raw.setTextCursor(cursor);
    Click("CovertButton");
    EXPECT_EQ(raw.toPlainText(), "call 555-123-4567 today");
    // Converting only edits the memo editor; Save stores it.
    Click("DetailSaveButton");
    EXPECT_EQ(StoredText(recno, "MemHold"), "call 555-123-4567 today");
    Click("PhoneAbortButton");
    EXPECT_FALSE(Find<QWidget>("PhonePanel").isVisibleTo(m_page.get()));
}

TEST_F(DetailTabTest, TheMouseEnteringTheSubjectOrTheMemosPutsTheRecordIntoEditing) {
    AddRecord({{"REFERSUB", "Check"}});
    // The subject and both memos enter edit on mouse entry; Cancel before each returns the view to
    // browsing, so every field is tried from browse.
    for (const char* field : {"REFERSUB", "DISPOS", "MemHold"}) {
        SCOPED_TRACE(field);
        View().Cancel();
        ASSERT_EQ(View().State(), quorvane::dsBrowse);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&Find<QWidget>(field), &enter);
        EXPECT_EQ(View().State(), quorvane::dsEdit);
    }
    View().Cancel();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&Find<QWidget>("REFERRER"), &enter);
    EXPECT_EQ(View().State(), quorvane::dsBrowse);
}

TEST_F(DetailTabTest, RedoStampFromTheEditMenu) {
    const int recno = AddRecord({{"DayChkSq", "7-03"}});
    // Redo Stamp rewrites the stamp keeping its trailing entry, 03, and leaves the view ordered by
    // RDate.
    Trigger("RedoStamp1");
    EXPECT_EQ(StoredText(recno, "DayChkSq"), "00001-PRIM-03");
    EXPECT_EQ(View().IndexName(), "RDate");
}

TEST_F(DetailTabTest, TheSequencePanelWritesTheStampOfTheCurrentRecord) {
    const int recno = AddRecord({{"DayChkSq", "x"}});
    ChangeSeqPanel panel(m_context, m_ui, m_page.get());
    panel.Open();
    // The sequence box starts at 01; entry 9 is written zero-padded as 09, and the Secondary radio
    // puts SEC in the stamp.
    EXPECT_EQ(test::FindChild<QLineEdit>(panel, "SeqNumber").text(), "01");
    test::FindChild<QLineEdit>(panel, "EntryNumber").setText("9");
    test::FindChild<QRadioButton>(panel, "SecondaryRadio").setChecked(true);
    test::FindChild<QPushButton>(panel, "SeqOkButton").click();
    EXPECT_EQ(StoredText(recno, "DayChkSq"), "00001-SEC-09");
    // OK and Abort each close the panel.
    EXPECT_FALSE(panel.isVisible());
    panel.Open();
    test::FindChild<QPushButton>(panel, "SeqAbortButton").click();
    EXPECT_FALSE(panel.isVisible());
}

}  // namespace
}  // namespace hadr::ui
