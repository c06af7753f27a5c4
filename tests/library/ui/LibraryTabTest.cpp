// The "Library EX" tab and the import window driven by their handlers on an installation in a temporary
// folder: the controls by their names, the export buttons' state, a library chosen in the browser, the
// rows selected in the export grid exported exactly, the catalogue's Yes/No/Cancel, and an import.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <algorithm>
#include <filesystem>

#include "library/LibraryExport.h"
#include "library/ui/LibraryTab.h"
#include "library/ui/TImportMVForm.h"
#include "register/Installation.h"
#include "store/common/Dates.h"
#include "tests/support/core/ScriptedUserInterface.h"
#include "tests/support/core/TestDoubles.h"
#include "tests/support/store/TempDir.h"
#include "tests/support/ui/FindChild.h"
#include "tests/support/ui/QtTestApplication.h"
#include "ui/DataSetTableModel.h"

namespace hadr::ui {
namespace {

using test::FindChild;

// One password for the register, the dictionary and the library.
constexpr const char* kPassword = "Tab-Pass";

class LibraryTabTest : public ::testing::Test {
protected:
    // Installs the stores, points the values and all three databases at them and connects. It then
    // builds the tab and runs TabChanging followed by Enter, as a switch to the tab does.
    LibraryTabTest() {
        InstallStores(m_temp.Path(), kPassword, 0, quorvane::DayNumberFromCivil(2008, 2, 20));
        const std::string dir = m_temp.Path();
        m_values.dataStorePath = m_values.configurationPath = dir + "/LedgroD.abs";
        m_values.dataFolder = m_values.libraryFolder = m_values.programFolder = dir;
        m_values.dictionaryPath = dir + "/ExDict.abs";
        m_values.libraryTemplatePath = dir + "/LedgroDLIBRARY.abs";
        m_values.logPath = dir + "/HKActHistory.HKL";
        for (quorvane::TABSDatabase* database : {&m_data.RegisterData, &m_data.ExternalDict, &m_data.LibraryData})
            database->SetPassword(kPassword);
        m_data.RegisterData.SetDatabaseFileName(m_values.dataStorePath);
        m_data.ExternalDict.SetDatabaseFileName(m_values.dictionaryPath);
        m_data.LibraryData.SetDatabaseFileName(m_values.libraryTemplatePath);
        m_data.ConnectHKDatabases();
        m_tab = std::make_unique<LibraryTab>(m_data, m_view, m_values, m_clock, m_ui);
        // m_page owns the page widget. The destructor frees the page first, then the tab, before
        // the data module and the application are destroyed.
        m_page.reset(m_tab->Page());
        m_tab->Steps().TabChanging();
        m_tab->Steps().Enter();
    }
    ~LibraryTabTest() override {
        m_page.reset();
        m_tab.reset();
    }
    // The RECNO is read after Post, so it is the number the store gave the new record.
    int Add(const std::string& source, const std::string& startDate = "1/5/2008") {
        m_data.RegisterTable.Append();
        m_data.RegisterTable.FieldByName("Source").SetAsString(source);
        m_data.RegisterTable.FieldByName("REFERDATE").SetAsString(startDate);
        m_data.RegisterTable.Post();
        return m_data.RegisterTable.FieldByName("RECNO").AsInteger();
    }
    template <typename T>
    T& Find(const char* name) {
        return FindChild<T>(*m_page, name);
    }

    // Declared first, so the application exists before any widget is built and outlives them all.
    test::TestApplicationFirst m_app;
    quorvane::test::TempDir m_temp;
    TDataModule1 m_data;
    RunTimeValues m_values;
    hadr::test::PinnedClock m_clock;
    hadr::test::ScriptedUserInterface m_ui;
    // Initialised from members declared above it, so those are constructed first.
    FilteredRegisterView m_view{m_data, m_values, m_clock};
    std::unique_ptr<LibraryTab> m_tab;
    std::unique_ptr<QWidget> m_page;
};

TEST_F(LibraryTabTest, TheControlsCarryTheirNamesAndTheExportButtonsStartDisabled) {
    for (const char* name : {"ExportSelectedButon", "ExportAllButton", "ExportOnlyButton"})
        EXPECT_FALSE(Find<QAbstractButton>(name).isEnabled()) << name;
    // "&&" in a Qt button text shows a single ampersand.
    EXPECT_EQ(Find<QAbstractButton>("ExportOnlyButton").text(), QStringLiteral("Select && Preview"));
    for (const char* name :
         {"ExportActivity", "DeleteLibraryButton", "CreateNewLibraryButton", "ChangeLibraryPasswordButton",
          "OKCreateNewLibaryButton", "CancelPickLibrary", "LibraryShowAllButton"})
        Find<QAbstractButton>(name);
    for (const char* name : {"LibraryListGrid", "XDBGrid5", "XDBGrid4"}) Find<QTableView>(name);
    Find<QWidget>("FileListBox1");
    Find<QLineEdit>("LoadDB2");
    EXPECT_EQ(Find<QLabel>("YourCurrentLibraryLabel").text(), QStringLiteral("Your Current Library: "));
}

TEST_F(LibraryTabTest, ABrowserChoiceEnablesExportAndSelectedExportsTheSelectedRows) {
    const int a = Add("A");
    Add("B");
    const int c = Add("C");
    m_data.RegisterTable.SetIndexName("RecSeq");  // RECNO descending: C, B, A
    m_ui.AnswerNextPrompt(kPassword);
    m_tab->ChooseFromBrowser(QString::fromStdString(m_values.libraryTemplatePath));
    EXPECT_TRUE(Find<QAbstractButton>("ExportSelectedButon").isEnabled());
    EXPECT_EQ(Find<QLineEdit>("LoadDB2").text().toStdString(), m_values.libraryTemplatePath);
    EXPECT_EQ(Find<QLabel>("YourCurrentLibraryLabel").text().toStdString(),
              "Your current library is:  " + m_values.libraryTemplatePath);

    QTableView& grid = Find<QTableView>("XDBGrid5");
    ASSERT_EQ(grid.model()->rowCount(), 3);
    // Under RecSeq, row 2 is A and row 0 is C. Selecting both, with B between them left out, must
    // export exactly A and C.
    grid.selectRow(2);
    grid.selectionModel()->select(grid.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Find<QAbstractButton>("ExportSelectedButon").click();
    EXPECT_EQ(m_ui.Messages().back(), "2 selected non-duplicate records have been exported to " +
                                          m_values.libraryTemplatePath + " and marked.");
    // The library grid shows the two exported records, and each register record exported has
    // LibOut set.
    EXPECT_EQ(Find<QTableView>("XDBGrid4").model()->rowCount(), 2);
    for (int recno : {a, c}) {
        ASSERT_TRUE(m_data.RegisterTable.Locate("RECNO", {quorvane::Value::Integer(recno)}));
        EXPECT_TRUE(m_data.RegisterTable.FieldByName("LibOut").AsBoolean()) << recno;
    }

    // Every tab change disables the export buttons again.
    m_tab->Steps().TabChanging();
    EXPECT_FALSE(Find<QAbstractButton>("ExportAllButton").isEnabled());
}

// A preview filters the register and orders it by start date (latest first); the export grid, beside the
// Services tab's grid over the same dataset, shows the values of the records in that order.
TEST_F(LibraryTabTest, TheExportGridShowsTheRegistersValuesAfterAPreview) {
    Add("Alpha", "1/5/2008");
    Add("Beta", "1/20/2008");
    Add("Gamma", "1/10/2008");
    Add("Delta", "3/1/2008");  // outside the criteria
    // A second model over the register dataset, like the Services tab's grid.
    DataSetTableModel servicesGrid;
    servicesGrid.SetDataSet(&m_data.RegisterTable);
    QTableView& grid = Find<QTableView>("XDBGrid5");
    const auto cellsOf = [&grid](int column) {
        std::vector<std::string> cells;
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            cells.push_back(grid.model()->index(row, column).data().toString().toStdString());
        return cells;
    };
    // Column 0 is "No."; only the Source header is checked.
    const int start = 1, source = 3;  // after "No."
    ASSERT_EQ(grid.model()->headerData(source, Qt::Horizontal).toString(), QStringLiteral("Source"));
    // Before any preview the grid shows the register in the order the records were added.
    EXPECT_EQ(cellsOf(source), (std::vector<std::string>{"Alpha", "Beta", "Gamma", "Delta"}));

    m_ui.AnswerNextPrompt(kPassword);
    m_tab->ChooseFromBrowser(QString::fromStdString(m_values.libraryTemplatePath));
    // The ticked first item and the two dates make the criteria, which shut out Delta (3/1).
    Find<QListWidget>("CheckListBox2").item(0)->setCheckState(Qt::Checked);
    Find<QDateEdit>("ExportFromDate").setDate(QDate(2008, 1, 1));
    Find<QDateEdit>("ExportToDate").setDate(QDate(2008, 1, 31));
    m_tab->PreviewClick();
    // The services model reads the dataset after the preview; the export grid must still show the
    // filtered, latest-first rows.
    servicesGrid.index(0, 0).data();
    EXPECT_EQ(cellsOf(source), (std::vector<std::string>{"Beta", "Gamma", "Alpha"}));
    EXPECT_EQ(cellsOf(start), (std::vector<std::string>{"1/20/2008", "1/10/2008", "1/5/2008"}));

    // Show All brings back all four records. Their order is not checked, hence the sort.
    m_tab->ShowAllClick();
    std::vector<std::string> all = cellsOf(source);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"Alpha", "Beta", "Delta", "Gamma"}));
}

// Cancel keeps the catalogue row and Yes removes it. The library file stays on disk either way.
TEST_F(LibraryTabTest, DeleteSelectedLibraryAsksYesNoCancel) {
    m_ui.AnswerNextPrompt(kPassword);
    m_tab->ChooseFromBrowser(QString::fromStdString(m_values.libraryTemplatePath));
    ASSERT_EQ(m_data.LibList.RecordCount(), 1);
    m_ui.AnswerNextThreeWay(ConfirmAnswer::kCancel);
    Find<QAbstractButton>("DeleteLibraryButton").click();
    EXPECT_EQ(m_data.LibList.RecordCount(), 1);
    m_ui.AnswerNextThreeWay(ConfirmAnswer::kYes);
    Find<QAbstractButton>("DeleteLibraryButton").click();
    EXPECT_EQ(m_data.LibList.RecordCount(), 0);
    EXPECT_TRUE(std::filesystem::exists(m_values.libraryTemplatePath));
}

TEST_F(LibraryTabTest, TheImportWindowImportsTheLibrary) {
    Add("A");
    Add("B");
    m_ui.AnswerNextPrompt(kPassword);
    m_tab->ChooseFromBrowser(QString::fromStdString(m_values.libraryTemplatePath));
    // With true, the export leaves the register empty, so the register rows seen afterwards can
    // only come from the import.
    ExportAll(m_tab->Context(), true);
    ASSERT_EQ(m_data.RegisterTable.RecordCount(), 0);

    TImportMVForm form(m_tab->Context());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("MV Data Library Import: HADR"));
    form.show();
    QTableView& records = FindChild<QTableView>(form, "XDBGrid3");
    // The window lists the two exported library records, and every button is enabled.
    EXPECT_EQ(records.model()->rowCount(), 2);
    for (const char* name : {"ImportSelectedButton", "ImportAllButton", "GetExternal", "ClearFilterButton",
                             "ImportActivity", "ExitImportForm"})
        EXPECT_TRUE(FindChild<QAbstractButton>(form, name).isEnabled()) << name;
    FindChild<QAbstractButton>(form, "ImportAllButton").click();
    EXPECT_EQ(m_ui.Messages().back(),
              "2 ALL records have been imported from " + m_values.libraryTemplatePath + " and marked.");
    // Importing all brings both records back into the register.
    EXPECT_EQ(m_data.RegisterTable.RecordCount(), 2);
    form.close();
}

}  // namespace
}  // namespace hadr::ui
