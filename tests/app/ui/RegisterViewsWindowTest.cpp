// The register views in the real main window, offscreen, on stores made by the installation step: the
// menus in their orders, the filter panels, the captions, counts and percentages, Alt-clicks and title
// clicks on the grid, the search buttons, the work list and e-mail panes, the grid's editing and focus,
// and the information toggle.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "app/ui/TLedgraWindow.h"
#include "register/ui/DetailPanel.h"
#include "store/common/Dates.h"
#include "store/components/TABSTable.h"
#include "tests/support/app/AppStoresFixture.h"
#include "tests/support/ui/FindChild.h"
#include "tests/support/ui/QtTestApplication.h"
#include "ui/DataSetTableModel.h"
#include "ui/PickListDelegate.h"
#include "ui/QtText.h"
#include "views/ui/EmailPanel.h"
#include "views/ui/FilterPanels.h"
#include "views/ui/ServicesTab.h"
#include "views/ui/WorkListPane.h"

namespace hadr::ui {
namespace {

using hadr::test::kAppPassword;
using quorvane::TABSTable;

// The number of Ledgra records Install makes; TotalCount, the grid's row count and the work list's
// row count are checked against it.
constexpr int kSamples = 200;

// Each test gets its own installed program folder, with the clock fixed at 24 Feb 2008 9:30 and
// the stores dated 20 Feb 2008, so the dates, counts and captions the window shows can be compared
// literally.
class RegisterViewsWindowTest : public hadr::test::AppStoresFixture {
protected:
    // The QApplication must exist before any widget is made. The fixed clock is what the date
    // panel's default range is taken from: the 30 days ending 24 Feb 2008 start on 25 Jan 2008.
    RegisterViewsWindowTest() {
        test::TestApplication();
        m_clock.SetCivil(2008, 2, 24, 9, 30);
        Install(m_programFolder.Path(), kAppPassword, kSamples, quorvane::DayNumberFromCivil(2008, 2, 20));
        AdmitMachine(ConfigPath(), kAppPassword);
    }
    // The window is freed in the body, before any member of the base fixture, because it watches
    // datasets of the data module the fixture's shell owns.
    ~RegisterViewsWindowTest() override { m_window.reset(); }

    // Unlike the main window test, there is no Stop here, because every test calls Start exactly
    // once.
    TLedgraWindow& Start() {
        ApplicationShell& shell = NewShell();
        m_window = std::make_unique<TLedgraWindow>(shell, m_ui);
        // The answer is queued before RunStartup because the program-access prompt is asked during
        // start-up. A second prompt with nothing queued would find no answer.
        m_ui.AnswerNextPrompt(kAppPassword);
        // The messages shown so far are printed with a failure, because they usually say why
        // start-up did not reach kNormal.
        EXPECT_EQ(m_window->RunStartup(), StartupOutcome::kNormal) << ::testing::PrintToString(m_ui.Messages());
        m_window->show();
        QCoreApplication::processEvents();  // the pick lists, filled once the first screen has shown
        return *m_window;
    }
    template <typename T>
    T& Find(const char* name) {
        return test::FindChild<T>(*m_window, name);
    }
    QString Text(const char* label) { return Find<QLabel>(label).text(); }
    TABSTable& Register() { return m_data->RegisterTable; }
    ServicesTab& Services() { return *m_window->ServicesPage(); }
    // Separators are skipped, so the expected lists hold only command texts, compared in menu
    // order and with their exact spelling.
    QStringList Captions(QMenu& menu) {
        QStringList captions;
        for (QAction* action : menu.actions()) {
            if (!action->isSeparator()) captions << action->text();
        }
        return captions;
    }
    // The match is on the exact text, including any '&'. When no sub-menu matches, the failure is
    // recorded without stopping the test, and the parent menu is returned so the caller's
    // comparison still runs and fails instead of crashing.
    QMenu& SubMenu(QMenu& menu, const QString& title) {
        for (QAction* action : menu.actions()) {
            if (action->menu() && action->text() == title) return *action->menu();
        }
        ADD_FAILURE() << "no sub-menu " << title.toStdString();
        return menu;
    }
    // When no menu matches, an empty menu is added to the bar only so that a reference can be
    // returned. The caller's check then fails on its contents.
    QMenu& MainMenu(const QString& title) {
        for (QAction* action : m_window->menuBar()->actions()) {
            if (action->menu() && action->text() == title) return *action->menu();
        }
        ADD_FAILURE() << "no menu " << title.toStdString();
        return *m_window->menuBar()->addMenu(title);
    }
    void Trigger(const char* actionName) { Find<QAction>(actionName).trigger(); }
    // Columns are found through the model's field names, not fixed numbers, so the tests do not
    // depend on the grid's column order. A missing field records a failure and yields column 0.
    int Column(const char* fieldName) {
        DataSetTableModel& model = *m_window->GridModel();
        for (int column = 0; column < model.columnCount(); ++column) {
            if (model.FieldNameAt(column) == QLatin1String(fieldName)) return column;
        }
        ADD_FAILURE() << "no column " << fieldName;
        return 0;
    }
    // Walking First to Eof counts only the records the current filter lets through. The walk ends
    // by going back to First, so it moves the register's current record.
    int VisibleCount() {
        int count = 0;
        for (Register().First(); !Register().Eof(); Register().Next()) ++count;
        Register().First();
        return count;
    }

    std::unique_ptr<TLedgraWindow> m_window;
};

TEST_F(RegisterViewsWindowTest, TheMenusInTheirOrders) {
    Start();
    // The FILTER sub-menu of the main Edit menu, in its order: eight filters, then SHOW ALL.
    EXPECT_EQ(Captions(SubMenu(MainMenu("&Edit"), "FILTER")),
              QStringList({"Start Date", "End Date", "Referrer", "Secondary Item", "Type", "To Do", "Primary Item",
                           "Source", "SHOW ALL"}));
    // "Start Date" appears twice in this list, the second time last, and the comparison needs both
    // entries in these positions.
    EXPECT_EQ(Captions(SubMenu(MainMenu("&Edit"), "Set Order")),
              QStringList({"End Date", "Subject", "Start Date", "Referrer", "Type", "Sequence (R)", "Source",
                           "Response", "Start Date"}));
    // The grid's pop-up menu on the Services tab has its own sub-menus, with different orders and
    // "(R)" marks.
    QMenu& popup = *Services().GridPopup();
    EXPECT_EQ(Captions(SubMenu(popup, "Set Order")),
              QStringList({"Start Date (R)", "End Date (R)", "Referrer", "Subject", "Type", "Response", "Sequence (R)",
                           "Source", "Start Date"}));
    // The pop-up's FILTER texts are compared literally, including the asterisks and the trailing
    // space in "To Do ".
    EXPECT_EQ(
        Captions(SubMenu(popup, "FILTER")),
        QStringList({"Start Date", "End Date", "Referrer*", "Secondary Item", "Type*", "To Do ", "Primary Item",
                     "Source*", "Distributed", "Imported Items", "Exported Items", "Duplicates", "Clear Filter"}));
    // Only membership is checked for these commands, not where they sit in the menu.
    EXPECT_TRUE(Captions(popup).contains("Filter by this value"));
    const QStringList edit = Captions(MainMenu("&Edit"));
    for (const char* item : {"Mark To Do", "UnMark To Do", "Clear Library", "Clear Import", "Check Duplicates"})
        EXPECT_TRUE(edit.contains(QLatin1String(item))) << item;
    const QStringList view = Captions(MainMenu("&View"));
    for (const char* item : {"Single", "Multiple", "Block", "View Duplicates", "Email"})
        EXPECT_TRUE(view.contains(QLatin1String(item))) << item;
}

TEST_F(RegisterViewsWindowTest, ACategoryShowsItsCaptionsCountsAndPercentages) {
    Start();
    // PriorityItem1 filters on SIGNI and captions the view "Secondary Item" in both caption
    // labels.
    Trigger("PriorityItem1");
    EXPECT_EQ(Register().Filter(), "SIGNI = True");
    EXPECT_EQ(Text("FSQLLabel"), "Secondary Item");
    EXPECT_EQ(Text("FSQL2Label"), "Secondary Item");
    const int secondary = VisibleCount();
    // WorkCount follows the filtered view, while TotalCount stays at the 200 installed records.
    EXPECT_EQ(Text("WorkCount"), QString::number(secondary));
    EXPECT_EQ(Text("TotalCount"), QString::number(kSamples));
    // Every record in this view passes SIGNI = True, and the test expects pSignif to read 100%.
    // The other two percentages are only checked for their % sign.
    EXPECT_EQ(Text("pSignif"), "100%");
    EXPECT_TRUE(Text("pDEALink").endsWith('%'));
    EXPECT_TRUE(Text("pValkyrie").endsWith('%'));
    EXPECT_EQ(m_window->GridModel()->rowCount(), secondary);
    // Show All: no filter, empty captions, the counts as they were.
    Find<QAbstractButton>("ShowAllButton").click();
    EXPECT_FALSE(Register().Filtered());
    EXPECT_EQ(Text("FSQLLabel"), "");
    EXPECT_EQ(Text("FSQL2Label"), "");
    EXPECT_EQ(Text("WorkCount"), QString::number(secondary));
    // The grid model is back to all 200 rows once the filter is gone.
    EXPECT_EQ(m_window->GridModel()->rowCount(), kSamples);
}

TEST_F(RegisterViewsWindowTest, TheDatePanel) {
    Start();
    // NotifyDate1 opens the date panel on the Services tab.
    Trigger("NotifyDate1");
    DateFilterPanel& panel = *Services().DatePanel();
    EXPECT_TRUE(panel.isVisible());
    // The pick-list refresh set the pickers to the 30 days ending today.
    EXPECT_EQ(panel.To(), QDate(2008, 2, 24));
    EXPECT_EQ(panel.From(), QDate(2008, 1, 25));
    // "From" is 1 Feb and "To" is 31 Jan, so the start is after the end. The panel closes, the
    // range is reported as invalid, and no filter is set.
    panel.SetRange(QDate(2008, 2, 1), QDate(2008, 1, 31));
    Find<QAbstractButton>("FilterDateButton").click();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(m_ui.Messages(), std::vector<std::string>{"Date Range Invalid"});
    EXPECT_FALSE(Register().Filtered());
    // ReferDate1 reopens the panel for the REFERDATE field, which the caption calls Start Date.
    Trigger("ReferDate1");
    panel.SetRange(QDate(2008, 1, 1), QDate(2008, 1, 31));
    Find<QAbstractButton>("FilterDateButton").click();
    // The filter text is compared exactly as built, including the missing space between the
    // closing quote and AND.
    EXPECT_EQ(Register().Filter(), "REFERDATE >= '1/1/2008'AND REFERDATE <= '1/31/2008'");
    EXPECT_EQ(Text("FSQLLabel"), "Start Date From 1/1/2008 to 1/31/2008");
}

TEST_F(RegisterViewsWindowTest, TheReferrerSourceAndTypePanels) {
    Start();
    Trigger("ReferredBy1");
    ReferrerFilterPanel& referrers = *Services().ReferrerPanel();
    // At least two names are needed, because the test chooses the item at index 1.
    ASSERT_GT(referrers.List()->count(), 1);
    // Typed text without a choice does not count: the panel stays open.
    referrers.List()->setCurrentText("Typed, Name");
    // PressOk with typed text and no item chosen leaves the panel open and sets no filter.
    referrers.PressOk();
    EXPECT_TRUE(referrers.isVisible());
    EXPECT_FALSE(Register().Filtered());
    referrers.List()->setCurrentIndex(1);
    const std::string name = FromQt(referrers.List()->itemText(1));
    referrers.PressOk();
    EXPECT_FALSE(referrers.isVisible());
    // The chosen name is quoted into an equality filter on REFERRER.
    EXPECT_EQ(Register().Filter(), "REFERRER = " + std::string("'") + name + "'");

    Find<QAbstractButton>("FilterSourceButton").click();
    ChoiceFilterPanel& sources = *Services().SourcePanel();
    EXPECT_TRUE(sources.isVisible());
    const QString source = sources.List()->itemText(0);
    sources.Choose(source);
    EXPECT_FALSE(sources.isVisible());
    // The Source choice is joined with AND onto the referrer filter already in force, not put in
    // its place.
    EXPECT_EQ(Register().Filter(), "REFERRER = '" + name + "' AND Source = '" + FromQt(source) + "'");

    Trigger("ProgramItem1");
    ChoiceFilterPanel& types = *Services().TypePanel();
    EXPECT_TRUE(types.isVisible());
    const std::string before = Register().Filter();
    // The empty type closes the panel and leaves the filter as it was.
    types.Choose(QString());  // the empty type: only the panel closes
    EXPECT_FALSE(types.isVisible());
    EXPECT_EQ(Register().Filter(), before);
}

TEST_F(RegisterViewsWindowTest, AltClicksAndFilterByThisValue) {
    Start();
    QTableView& grid = *m_window->Grid();
    // Row 2 of the Source column. Its value is read before the click so the expected filter can be
    // built from it.
    const QModelIndex cell = grid.model()->index(2, Column("Source"));
    const QString source = cell.data().toString();
    // An Alt+click on a cell filters on that cell's field and value, and captions the view
    // "Source: value".
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::AltModifier, grid.visualRect(cell).center());
    EXPECT_EQ(Register().Filter(), "Source = '" + FromQt(source) + "'");
    EXPECT_EQ(Text("FSQLLabel"), "Source: " + source);
    // The pop-up's "Filter by this value" on a type cell appends to the filter in force.
    grid.setCurrentIndex(grid.model()->index(0, Column("ASSESSED")));
    const QString type = grid.currentIndex().data().toString();
    Trigger("FilterByThisValue1");
    // The pop-up command joins the current cell's field and value onto the Source filter with AND.
    EXPECT_EQ(Register().Filter(), "Source = '" + FromQt(source) + "' AND ASSESSED = '" + FromQt(type) + "'");
    // A plain click filters nothing.
    const std::string filter = Register().Filter();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid.visualRect(grid.model()->index(0, Column("REFERRER"))).center());
    EXPECT_EQ(Register().Filter(), filter);
}

TEST_F(RegisterViewsWindowTest, TitleClicksAndOrderCommands) {
    Start();
    // The register starts in the ReferDate index.
    EXPECT_EQ(Register().IndexName(), "ReferDate");
    QHeaderView& titles = *m_window->Grid()->horizontalHeader();
    const int start = Column("REFERDATE");
    // The click lands 5 pixels inside the REFERDATE title at half the header's height, so it hits
    // that title and not the border beside it.
    QTest::mouseClick(titles.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(titles.sectionViewportPosition(start) + 5, titles.height() / 2));
    EXPECT_EQ(Register().IndexName(), "REFERDATE");
    QTest::mouseClick(titles.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(titles.sectionViewportPosition(start) + 5, titles.height() / 2));
    // A second click on the same title gives a different index: REFERDATE after the first click,
    // RDATE after the second.
    EXPECT_EQ(Register().IndexName(), "RDATE");
    EXPECT_EQ(m_window->GridModel()->headerData(start, Qt::Horizontal, Qt::ToolTipRole).toString(),
              "Click to Set Order by Refer Date");
    // The order commands set both the index and the shell's order code. Response1 gives 8,
    // PopupNaturalOrder1 gives RDate and 6, with the index name's case compared exactly.
    Trigger("Response1");
    EXPECT_EQ(Register().IndexName(), "Response");
    EXPECT_EQ(m_shell->Values().currentOrderCode, 8);
    Trigger("PopupNaturalOrder1");
    EXPECT_EQ(Register().IndexName(), "RDate");
    EXPECT_EQ(m_shell->Values().currentOrderCode, 6);
}

TEST_F(RegisterViewsWindowTest, TheSearchButtons) {
    Start();
    QAbstractButton& next = Find<QAbstractButton>("FindNextButton");
    QAbstractButton& filter = Find<QAbstractButton>("FilterSearchButton");
    // Find Next and the search filter stay disabled until a search has found something.
    EXPECT_FALSE(next.isEnabled());
    EXPECT_FALSE(filter.isEnabled());
    EXPECT_EQ(Find<QLineEdit>("SearchBox").toolTip(), "For boolean search use  ,  for AND  + for OR");
    Find<QLineEdit>("SearchBox").setText("NCIC");
    // The test relies on "NCIC" being present in the installed sample records.
    Find<QAbstractButton>("FindButton").click();
    EXPECT_TRUE(next.isEnabled());
    EXPECT_TRUE(filter.isEnabled());
    const int found = Register().FieldByName("RECNO").AsInteger();
    // The grid follows the found record. The grid row is zero-based and RecNo one-based, hence the
    // + 1.
    EXPECT_EQ(m_window->GridModel()->CurrentRow() + 1, Register().RecNo());
    filter.click();
    // The search filter is one OR over four text fields, each compared with the key upper-cased
    // inside % wildcards.
    EXPECT_EQ(Register().Filter(),
              "ReferSub Like UPPER('%NCIC%') OR Dispos Like UPPER('%NCIC%') OR DEACaseAgent Like UPPER('%NCIC%') OR "
              "MemHold Like UPPER('%NCIC%')");
    EXPECT_GT(VisibleCount(), 0);
    // Text that none of the samples holds. A failed search disables both buttons again and shows
    // one message, with its own caption.
    Find<QLineEdit>("SearchBox").setText("qqq nowhere qqq");
    Find<QAbstractButton>("FindButton").click();
    EXPECT_FALSE(next.isEnabled());
    EXPECT_FALSE(filter.isEnabled());
    EXPECT_EQ(m_ui.Messages(), std::vector<std::string>{"Your Search Key was not found."});
    EXPECT_EQ(m_ui.MessageCaptions(), std::vector<std::string>{"Search Result"});
    EXPECT_GT(found, 0);
}

TEST_F(RegisterViewsWindowTest, TheWorkListSavesAndRestoresTheOrderAndPostsItsEdits) {
    Start();
    // Opening the work list puts the register in the RecSeq index and lists all 200 records,
    // Subject first.
    Find<QAbstractButton>("WorkListButton").click();
    WorkListPane& pane = *Services().WorkList();
    EXPECT_TRUE(pane.isVisible());
    EXPECT_EQ(Register().IndexName(), "RecSeq");
    QAbstractItemModel& list = *pane.Grid()->model();
    EXPECT_EQ(list.rowCount(), kSamples);
    EXPECT_EQ(list.headerData(0, Qt::Horizontal).toString(), "Subject");
    // An edit typed in the list is posted at once.
    EXPECT_TRUE(list.setData(list.index(0, 0), "Edited in the work list"));
    EXPECT_EQ(Register().State(), quorvane::dsBrowse);
    EXPECT_EQ(Register().FieldByName("REFERSUB").AsString(), "Edited in the work list");
    // After Close the register is still in RecSeq.
    Find<QAbstractButton>("CloseWorkListPanel").click();
    EXPECT_FALSE(pane.isVisible());
    EXPECT_EQ(Register().IndexName(), "RecSeq");
    // The button toggles the pane: the first click opens it and the second closes it.
    Find<QAbstractButton>("WorkListButton").click();
    Find<QAbstractButton>("WorkListButton").click();
    // Opened again after "Close": RecSeq was saved as the order to return to.
    EXPECT_EQ(Register().IndexName(), "RecSeq");
}

TEST_F(RegisterViewsWindowTest, TheGridEditsSourceFromItsPickListAndHasTheFocus) {
    Start();
    QTableView& grid = *m_window->Grid();
    // The window is made active so that QApplication::focusWidget reports the widget that has the
    // focus inside it.
    QApplication::setActiveWindow(m_window.get());
    EXPECT_EQ(QApplication::focusWidget(), &grid);
    auto& delegate = *Services().GridPickLists();
    // The grid's delegate holds pick lists for Source and ASSESSED once the first screen has
    // shown.
    EXPECT_FALSE(delegate.PickList("Source").isEmpty());
    EXPECT_FALSE(delegate.PickList("ASSESSED").isEmpty());
    QAbstractItemModel& model = *grid.model();
    const QModelIndex source = model.index(0, Column("Source"));
    // Source can be edited in the grid; REFERRER cannot.
    EXPECT_TRUE(model.flags(source) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, Column("REFERRER"))) & Qt::ItemIsEditable);
    const int recno = model.index(0, Column("RECNO")).data().toInt();
    EXPECT_TRUE(model.setData(source, "Picked Source"));
    // A separate table opened through the register's alias, located by RECNO, shows that the grid
    // edit reached the stored record.
    quorvane::TABSTable check;
    check.SetDatabaseName(kRegisterAlias);
    check.SetTableName("Ledgra");
    check.Open();
    ASSERT_TRUE(check.Locate("RECNO", {quorvane::Value::Integer(recno)}));
    EXPECT_EQ(check.FieldByName("Source").AsString(), "Picked Source");
    check.Close();
    // A value the field cannot take is refused and shown; the record keeps its value.
    Find<QAbstractButton>("WorkListButton").click();
    QAbstractItemModel& list = *Services().WorkList()->Grid()->model();
    const QString start = list.index(0, 5).data().toString();
    // setData returns false for a value the field refuses. One message is shown, the cell keeps
    // its old text, and the register is left in browse rather than in edit.
    EXPECT_FALSE(list.setData(list.index(0, 5), "not a date"));
    EXPECT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(list.index(0, 5).data().toString(), start);
    EXPECT_EQ(Register().State(), quorvane::dsBrowse);
    // This click closes the work list again before the grid keys are tried.
    Find<QAbstractButton>("WorkListButton").click();
    // Arrow keys move the grid without a click first.
    grid.setCurrentIndex(model.index(0, 1));
    // Down moves both the grid row, from 0 to 1, and the register, to RecNo 2.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_EQ(Register().RecNo(), 2);
}

TEST_F(RegisterViewsWindowTest, TheEmailPanelCopiesARowOnlyOnTheDetailTab) {
    Start();
    EmailPanel& panel = *Services().Email();
    EXPECT_FALSE(panel.isVisible());
    Trigger("Email1");
    EXPECT_TRUE(panel.isVisible());
    const int rows = m_data->EMailTable.RecordCount();
    // The e-mail table is filled from the register after the first screen, so an empty table means
    // that step did not run.
    ASSERT_GT(rows, 0);  // synchronised with the register after the first screen
    EXPECT_EQ(Find<QLabel>("EmailCount").text(), QString::number(rows));
    // The header is compared literally, including its capitalisation.
    EXPECT_EQ(panel.Grid()->model()->headerData(1, Qt::Horizontal).toString(), "Referrer NAme");
    const std::string referrer = FromQt(panel.Grid()->model()->index(0, 1).data().toString());
    const int recno = Register().FieldByName("RECNO").AsInteger();
    // The current record's referrer is overwritten first, so that a copy from the e-mail row shows
    // up as a change.
    Register().Edit();
    Register().FieldByName("REFERRER").SetAsString("Before, Copy");
    Register().Post();
    // A click on a row indicator while the Services tab shows leaves the register's value
    // untouched.
    panel.IndicatorClick(0);  // the Services tab shows: nothing happens
    EXPECT_EQ(Register().FieldByName("REFERRER").AsString(), "Before, Copy");
    m_window->PageControl()->setCurrentIndex(1);
    // The record edited above is made current again before the copy, and the check is made on it.
    ASSERT_TRUE(Register().Locate("RECNO", {quorvane::Value::Integer(recno)}));
    panel.IndicatorClick(0);
    // On the Detail tab the row's referrer is copied into the current record and posted, leaving
    // the register in browse.
    EXPECT_EQ(Register().FieldByName("REFERRER").AsString(), referrer);
    EXPECT_EQ(Register().State(), quorvane::dsBrowse);
    Find<QAbstractButton>("CloseEmailPanel").click();
    EXPECT_FALSE(panel.isVisible());
    // The Detail tab's own controls: caption, "All", the source panel.
    EXPECT_TRUE(Find<QLabel>("FSQL2Label").isVisible());
    Find<QAbstractButton>("SelectSourceButton").click();
    ChoiceFilterPanel& detailSources = *Services().DetailSourcePanel();
    EXPECT_TRUE(detailSources.isVisible());
    // Choosing the first source in the Detail tab's own panel filters the register.
    // DetailAllButton removes that filter.
    detailSources.Choose(detailSources.List()->itemText(0));
    EXPECT_TRUE(Register().Filtered());
    Find<QAbstractButton>("DetailAllButton").click();
    EXPECT_FALSE(Register().Filtered());
}

TEST_F(RegisterViewsWindowTest, DuplicatesFlagsAndTheInformationToggle) {
    Start();
    Trigger("Duplicates1");
    // Duplicates1 filters on records whose DupMark contains an asterisk. ViewDuplicates2, used
    // after Show All, must give the same number of records.
    EXPECT_EQ(Register().Filter(), "DupMark Like '%*%'");
    const int marked = VisibleCount();
    Trigger("SHOWALL1");
    Trigger("ViewDuplicates2");
    EXPECT_EQ(VisibleCount(), marked);
    Trigger("SHOWALL1");
    // oDoItem1 filters to the records marked To Do. The installed samples have some marked, but
    // fewer than 200.
    Trigger("oDoItem1");
    const int toDo = VisibleCount();
    EXPECT_LT(toDo, kSamples);
    Trigger("SHOWALL1");
    // MarkCheck2 runs after Show All and marks every record, so the To Do filter then shows all
    // 200. UnMarkToDo1 clears them all, so it then shows 0.
    Trigger("MarkCheck2");
    Trigger("oDoItem1");
    EXPECT_EQ(VisibleCount(), kSamples);
    Trigger("SHOWALL1");
    Trigger("UnMarkToDo1");
    Trigger("oDoItem1");
    EXPECT_EQ(VisibleCount(), 0);

    QWidget& information = Find<QWidget>("InformationPanel");
    QWidget& counts = Find<QWidget>("CountPanel");
    EXPECT_TRUE(information.isVisible());
    // Image1 hides the information panel and the count panel together. A second click shows both
    // again.
    Find<QAbstractButton>("Image1").click();
    EXPECT_FALSE(information.isVisible());
    EXPECT_FALSE(counts.isVisible());
    Find<QAbstractButton>("Image1").click();
    EXPECT_TRUE(information.isVisible());
    EXPECT_TRUE(counts.isVisible());
    // Shown again with the counts of the view now (an empty view keeps the percentages).
    EXPECT_EQ(Text("WorkCount"), "0");
    EXPECT_GT(toDo, 0);
}

}  // namespace
}  // namespace hadr::ui
