// The report commands in the real main window, offscreen, on stores made by the installation step: the
// Reports menu and the tabs' pop-up, the preview (pages while the rest are prepared, the page list,
// navigation, zoom, find, exports), the settings each command gives its exports, the "DissmPDF" file
// written when its preview closes, the activity panel with its chart, and the dissemination text.
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>
#include <fstream>

#include "app/ui/TLedgraWindow.h"
#include "reports/ui/ActivityPanel.h"
#include "reports/ui/ReportCommands.h"
#include "reports/ui/ReportPageView.h"
#include "reports/ui/ReportPreview.h"
#include "store/common/Dates.h"
#include "store/components/TABSTable.h"
#include "store/components/TField.h"
#include "tests/support/app/AppStoresFixture.h"
#include "tests/support/ui/FindChild.h"
#include "tests/support/ui/QtTestApplication.h"

namespace hadr::ui {
namespace {

using hadr::test::kAppPassword;

// Number of sample records Install puts in the stores; the preview test relies on there being
// enough rows that preparing is not finished after the first step.
constexpr int kSamples = 400;

// Each test starts with stores installed into the program folder under a fixed clock and with the
// machine admitted, so that Start can get through the startup prompts to a normal outcome.
class ReportsWindowTest : public hadr::test::AppStoresFixture {
protected:
    // The Qt application must exist before any widget is made. The clock is set before Install, so
    // installation and every file name later built from today's date see the same fixed day.
    ReportsWindowTest() {
        test::TestApplication();
        m_clock.SetCivil(2008, 2, 24, 9, 30);
        Install(m_programFolder.Path(), kAppPassword, kSamples, quorvane::DayNumberFromCivil(2008, 2, 20));
        AdmitMachine(ConfigPath(), kAppPassword);
    }
    // Previews are top-level widgets that the window does not hold, so they are closed while the
    // window still exists. Closing a preview can do work, such as writing the DissmPDF file. Only
    // after that is the window destroyed.
    ~ReportsWindowTest() override {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<ReportPreview*>(widget)) widget->close();
        }
        m_window.reset();
    }

    // The password answer is queued before RunStartup because startup prompts for it. On failure,
    // the expectation prints the messages collected by the test UI.
    TLedgraWindow& Start() {
        ApplicationShell& shell = NewShell();
        m_window = std::make_unique<TLedgraWindow>(shell, m_ui);
        m_ui.AnswerNextPrompt(kAppPassword);
        EXPECT_EQ(m_window->RunStartup(), StartupOutcome::kNormal) << ::testing::PrintToString(m_ui.Messages());
        m_window->show();
        return *m_window;
    }
    // Separators are skipped, so comparisons list only the command texts, in menu order.
    QStringList Captions(QMenu& menu) {
        QStringList captions;
        for (QAction* action : menu.actions()) {
            if (!action->isSeparator()) captions << action->text();
        }
        return captions;
    }
    // The title is matched with its mnemonic ampersand, for example "&Reports". On a miss, it
    // records a failure and returns a freshly added empty menu, so the caller's comparison fails
    // instead of using a null pointer.
    QMenu& MainMenu(const QString& title) {
        for (QAction* action : m_window->menuBar()->actions()) {
            if (action->menu() && action->text() == title) return *action->menu();
        }
        ADD_FAILURE() << "no menu " << title.toStdString();
        return *m_window->menuBar()->addMenu(title);
    }
    // On a miss, it records a failure and returns the parent menu itself, so the caller compares
    // the parent's captions and fails.
    QMenu& SubMenu(QMenu& menu, const QString& title) {
        for (QAction* action : menu.actions()) {
            if (action->menu() && action->text() == title) return *action->menu();
        }
        ADD_FAILURE() << "no sub-menu " << title.toStdString();
        return menu;
    }
    // Triggers a menu action by its object name and gives the preview it opened.
    ReportPreview* Trigger(const char* actionName) {
        // LastPreview is read after the trigger. It is null when the command opened no preview, as
        // the activity test shows for an empty STATS.
        test::FindChild<QAction>(*m_window, actionName).trigger();
        return m_window->Reports()->LastPreview();
    }
    ReportCommands& Reports() { return *m_window->Reports(); }
    std::string Folder() const { return m_programFolder.Path(); }

    std::unique_ptr<TLedgraWindow> m_window;
};

TEST_F(ReportsWindowTest, TheReportMenus) {
    Start();
    EXPECT_EQ(Captions(MainMenu("&Reports")),
              QStringList({"Dissemnation", "Reference", "Referer List", "Distribution Report",
                           "Generate Activity Report", "View Activity Report"}));
    // The tabs' pop-up carries the Disseminate and Lists sub-menus, whose captions are compared in
    // order.
    QMenu& popup = *m_window->TabsPopup();
    EXPECT_EQ(Captions(SubMenu(popup, "Disseminate")), QStringList({"MS Word", "DissmHTML", "Text", "DissmPDF"}));
    EXPECT_EQ(Captions(SubMenu(popup, "Lists")), QStringList({"Referrers"}));
}

TEST_F(ReportsWindowTest, ThePreviewShowsTheFirstPagesWhileTheRestArePrepared) {
    Start();
    // The grid is moved to its second record, so the later check shows that preparing the report
    // put the cursor back rather than leaving it at the first or last row.
    quorvane::TABSTable& table = m_data->RegisterTable;
    table.First();
    table.Next();
    const int64_t before = table.FieldByName("RECNO").AsInteger();
    ReportPreview* preview = Trigger("RefererList1");
    ASSERT_NE(preview, nullptr);
    // More rows than one step prepares: the first pages are there, the rest still coming.
    EXPECT_FALSE(preview->Prepared());
    const int early = preview->Report().PageCount();
    EXPECT_GT(early, 0);
    // FinishPreparing runs the remaining steps. After that the count must be higher than the early
    // one, and the page list holds one row per page.
    EXPECT_TRUE(preview->FinishPreparing());
    const int pages = preview->Report().PageCount();
    EXPECT_GT(pages, early);
    EXPECT_EQ(test::FindChild<QListView>(*preview, "PageList").model()->rowCount(), pages);
    // The grid is back on its record.
    EXPECT_EQ(table.FieldByName("RECNO").AsInteger(), before);

    // Navigation and the page number.
    test::FindChild<QAction>(*preview, "LastPageAction").trigger();
    // CurrentPage is zero-based while the spin box is one-based. With N pages, the last page is
    // index N-1 and the box shows N. Setting the box to 2 selects index 1.
    EXPECT_EQ(preview->Pages()->CurrentPage(), pages - 1);
    EXPECT_EQ(test::FindChild<QSpinBox>(*preview, "PageNumber").value(), pages);
    test::FindChild<QAction>(*preview, "FirstPageAction").trigger();
    EXPECT_EQ(preview->Pages()->CurrentPage(), 0);
    test::FindChild<QSpinBox>(*preview, "PageNumber").setValue(2);
    EXPECT_EQ(preview->Pages()->CurrentPage(), 1);

    // Zoom: 100 % at first, then the named fits.
    EXPECT_EQ(test::FindChild<QComboBox>(*preview, "ZoomBox").currentText(), "100%");
    EXPECT_DOUBLE_EQ(preview->Pages()->Zoom(), 1.0);
    // Fitting the whole page into the view shrinks it, so only "below 1.0" is checked, not an
    // exact value.
    preview->SetZoomText("Whole page");
    EXPECT_LT(preview->Pages()->Zoom(), 1.0);
    preview->SetZoomText("200%");
    EXPECT_DOUBLE_EQ(preview->Pages()->Zoom(), 2.0);

    // Find goes from hit to hit and round again.
    EXPECT_TRUE(preview->FindNext("Referrer List Report"));
    EXPECT_EQ(preview->Pages()->CurrentPage(), 0);
    EXPECT_TRUE(preview->FindNext("Referrer List Report"));
    EXPECT_EQ(preview->Pages()->CurrentPage(), 1);
    EXPECT_FALSE(preview->FindNext("no such text anywhere"));
}

TEST_F(ReportsWindowTest, DisseminationOrdersByReferrerAndAddressesTheFirstRecord) {
    Start();
    quorvane::TABSTable& table = m_data->RegisterTable;
    ReportPreview* preview = Trigger("Dissemnation1");
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->FinishPreparing());
    // The command switches the shell's order code. The same code is seen after the dissemination
    // button, where the register's index is Referrer.
    EXPECT_EQ(m_shell->Values().currentOrderCode, 3);
    table.First();
    // The session's mail fields must match the first record in that order, so the table is moved
    // to First only to read them.
    const ReportSession& session = Reports().Session();
    EXPECT_EQ(session.mailTo, table.FieldByName("ReferrerEmail").AsString());
    EXPECT_EQ(session.mailSubject, table.FieldByName("REFERSUB").AsString());
    EXPECT_EQ(session.csvSeparator, '|');
    // The proposed name is built from the data folder, a fixed base, the clock's day and the
    // format's extension. The base name passed in does not appear in the result.
    EXPECT_EQ(session.ProposedFile(ExportFormat::kCsv, "DisemmREPORT", m_shell->Values()),
              m_shell->Values().dataFolder + "/Desseminate 24Feb08.csv");

    // An export writes the file and is remembered as the one quick export repeats.
    const std::string pdf = Folder() + "/dissemination.pdf";
    EXPECT_TRUE(preview->ExportTo(ExportFormat::kPdf, QString::fromStdString(pdf)));
    // The first five bytes are read raw to check the PDF signature.
    std::ifstream file(pdf, std::ios::binary);
    std::string head(5, '\0');
    file.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    // The session maps each format to its last exported path.
    EXPECT_EQ(Reports().Session().files.at(ExportFormat::kPdf), pdf);
}

TEST_F(ReportsWindowTest, DissmPdfWritesTheFileWhenThePreviewCloses) {
    Start();
    ReportPreview* preview = Trigger("DissmPDF1");
    ASSERT_NE(preview, nullptr);
    // The name carries the clock's day. The file is absent while the preview is open and appears
    // only once the preview has closed and its pending events have run.
    const std::string file = m_shell->Values().programFolder + "/DSM24Feb08.pdf";
    EXPECT_FALSE(std::filesystem::exists(file));
    preview->close();
    QApplication::processEvents();
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(ReportsWindowTest, TheActivityPanelRunsTheStatisticsAndShowsTheirReportAndChart) {
    Start();
    // Nothing run yet: STATS is empty and the report has no page.
    EXPECT_EQ(Trigger("ViewActivityReport1"), nullptr);
    EXPECT_FALSE(m_ui.Messages().empty());

    test::FindChild<QAction>(*m_window, "GenerateActivityReport1").trigger();
    ActivityPanel& panel = *Reports().Panel();
    EXPECT_TRUE(panel.isVisible());
    // The range is wide enough that every record falls inside it.
    panel.SetDates(QDate(1990, 1, 1), QDate(2030, 12, 31));
    test::FindChild<QPushButton>(panel, "ByDatesButton").click();
    // Running by dates hides the panel and opens the preview. string1 shows the period as
    // month/day/year without zero padding.
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(Reports().Session().string1, "Covering period:  1/1/1990 to 12/31/2030");
    ReportPreview* preview = Reports().LastPreview();
    ASSERT_NE(preview, nullptr) << ::testing::PrintToString(m_ui.Messages());
    ASSERT_TRUE(preview->FinishPreparing());
    // The table's page, then the chart's.
    const report::PreparedReport& pages = preview->Report();
    ASSERT_GE(pages.PageCount(), 2);
    EXPECT_TRUE(preview->FindNext("Tabulation Report of Research Activity"));
    // The last page holds exactly one item, a picture, which is the chart drawn into the report.
    const std::vector<report::PageItem> chartPage = pages.Page(pages.PageCount() - 1)->items;
    ASSERT_EQ(chartPage.size(), 1u);
    EXPECT_EQ(chartPage[0].kind, report::ObjectKind::kPicture);
    EXPECT_FALSE(panel.Chart()->chart()->series().isEmpty());
    // The chart is in the PDF too, as an image on its last page.
    const std::string pdf = Folder() + "/stats.pdf";
    ASSERT_TRUE(preview->ExportTo(ExportFormat::kPdf, QString::fromStdString(pdf)));
    // If the tool is missing, the rest is skipped rather than failed, since the export itself was
    // already asserted.
    if (std::system("command -v pdfimages >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdfimages not installed";
    const std::string last = std::to_string(pages.PageCount());
    const std::string list = Folder() + "/images.txt";
    // PageCount is one-based here, so -f and -l both name the last page and only its images are
    // listed.
    ASSERT_EQ(std::system(("pdfimages -list -f " + last + " -l " + last + " '" + pdf + "' > '" + list + "'").c_str()),
              0);
    std::ifstream images(list);
    int lines = 0;
    for (std::string line; std::getline(images, line);) ++lines;
    EXPECT_GT(lines, 2);  // two heading lines, then one per image
}

TEST_F(ReportsWindowTest, TheAnalysisWindowsReportsOpenTheirPreviews) {
    Start();
    // The report commands are used through their AnalysisReports interface.
    // ShowPatternIndexReport's folder decides where the proposed Excel file goes, under its own
    // fixed name.
    AnalysisReports& analysis = Reports();
    analysis.ShowPatternIndexReport(Folder() + "/elsewhere");
    ReportPreview* preview = Reports().LastPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), "Preview - PatCharReport");
    EXPECT_EQ(Reports().Session().ProposedFile(ExportFormat::kXlsx, "PatCharReport", m_shell->Values()),
              Folder() + "/elsewhere/PatReportEXCEL.xls");
    // The first preview is closed before the word report opens, so LastPreview then refers to the
    // new one.
    preview->close();
    analysis.ShowWordReport();
    ASSERT_NE(Reports().LastPreview(), nullptr);
    EXPECT_EQ(Reports().LastPreview()->windowTitle(), "Preview - WordListReport");
}

TEST_F(ReportsWindowTest, TheDisseminationTextGoesToTheDataFolder) {
    Start();
    // The text file name carries the clock's day as digits. The click also sets the order code and
    // the Referrer index that the dissemination uses.
    const std::string path = m_shell->Values().dataFolder + "/DISM02242008.txt";
    test::FindChild<QPushButton>(*m_window, "DisseminationButton").click();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(m_shell->Values().currentOrderCode, 3);
    EXPECT_EQ(m_data->RegisterTable.IndexName(), "Referrer");
}

}  // namespace
}  // namespace hadr::ui
