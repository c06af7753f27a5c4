// The catalogue of libraries, the choice of the current library and its password, and the refusal of
// this installation's own stores.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "library/LibraryCatalogue.h"
#include "library/LibraryChoice.h"
#include "library/LibraryTexts.h"
#include "store/common/Dates.h"
#include "store/common/Errors.h"
#include "tests/library/LibraryFixture.h"

namespace hadr::test {
namespace {

using LibraryCatalogueTest = LibraryFixture;

TEST_F(LibraryCatalogueTest, TheBrowserChoiceOpensTheLibraryAndCataloguesItOnce) {
    const std::string path = m_values.libraryTemplatePath;
    m_values.lastEnteredPassword = "before";
    Choose(path);
    // Exactly one prompt is shown, and it names the chosen path.
    EXPECT_EQ(m_ui.PromptLines(), std::vector<std::string>{" LIBRARY Data Access PASSWORD: " + path});
    EXPECT_EQ(m_values.libraryPassword, kLibraryPassword);
    // The prompt's answer sets only libraryPassword; lastEnteredPassword keeps its earlier value.
    EXPECT_EQ(m_values.lastEnteredPassword, "before");
    EXPECT_TRUE(m_data->LibraryTable.Active());
    EXPECT_EQ(m_values.currentLibraryPath, path);
    EXPECT_EQ(m_state.pathBox, path);
    EXPECT_EQ(m_state.label, "Your current library is:  " + path);

    // The same file again, and the same path in other letters, add no row.
    Choose(path);
    std::string upper = path;
    // Casting through unsigned char keeps toupper defined for bytes above 127.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    m_ui.AnswerNextPrompt(kLibraryPassword);
    // The upper-case path is missing on disk, so opening throws, and the catalogue still gains no
    // second row.
    EXPECT_THROW(ChooseLibraryFromBrowser(m_context, upper), std::exception);  // no such file on disk
    const std::vector<CatalogueRow> rows = ReadCatalogue(m_data->LibList);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].service, path);
    // The user name is the file name up to "dLibrary", matched without case, plus " Library":
    // LedgroDLIBRARY.abs gives "Ledgro Library".
    EXPECT_EQ(rows[0].userName, "Ledgro Library");
    // The row is dated by the fixture clock when the library is chosen.
    EXPECT_EQ(rows[0].dateSet, quorvane::DayNumberFromCivil(2008, 2, 24));
}

TEST_F(LibraryCatalogueTest, AbortingThePromptOpensWithTheLastEnteredPassword) {
    m_values.lastEnteredPassword = kLibraryPassword;
    // With the prompt aborted, the open falls back to lastEnteredPassword, which this test sets to
    // the right one.
    m_ui.AbortNextPrompt();
    ASSERT_TRUE(ChooseLibraryFromBrowser(m_context, m_values.libraryTemplatePath));
    EXPECT_EQ(m_values.libraryPassword, kLibraryPassword);
    EXPECT_TRUE(m_data->LibraryTable.Active());
}

TEST_F(LibraryCatalogueTest, AWrongPasswordOpensNothingAndLeavesTheCatalogue) {
    m_ui.AnswerNextPrompt("wrong");
    try {
        ChooseLibraryFromBrowser(m_context, m_values.libraryTemplatePath);
        FAIL() << "opened with a wrong password";
    } catch (const quorvane::EABSException& error) {
        // The error is checked for its store exception type and also for its native code.
        EXPECT_EQ(error.NativeCode(), 30445);
    }
    EXPECT_FALSE(m_data->LibraryTable.Active());
    EXPECT_TRUE(ReadCatalogue(m_data->LibList).empty());
    // The path box shows the attempted path, while currentLibraryPath stays empty because nothing
    // was opened.
    EXPECT_EQ(m_state.pathBox, m_values.libraryTemplatePath);
    EXPECT_EQ(m_values.currentLibraryPath, "");
}

TEST_F(LibraryCatalogueTest, TheCatalogueChoiceChecksTheFileAndAddsNoRow) {
    const std::string missing = m_dir + "/GonedLibrary.abs";
    // A catalogue entry whose file is missing is refused before any prompt.
    EXPECT_FALSE(ChooseLibraryFromCatalogue(m_context, missing));
    EXPECT_EQ(m_ui.Messages().back(),
              missing + " library file is off-line, possibily on another DRIVE. Operation aborted.");
    // The dictionary is one of this installation's own stores, so it is refused as not a library.
    EXPECT_FALSE(ChooseLibraryFromCatalogue(m_context, m_values.dictionaryPath));
    EXPECT_EQ(m_ui.Messages().back(), "No Libary File Selected.");

    m_ui.AnswerNextPrompt(kLibraryPassword);
    EXPECT_TRUE(ChooseLibraryFromCatalogue(m_context, m_values.libraryTemplatePath));
    // Choosing from the catalogue opens the library but never adds a row.
    EXPECT_TRUE(ReadCatalogue(m_data->LibList).empty());
    EXPECT_EQ(m_values.currentLibraryPath, m_values.libraryTemplatePath);
}

TEST_F(LibraryCatalogueTest, OwnStoresAreRefusedWhateverPathNamesThem) {
    // A data folder whose name holds "dlibrary", a hard link, a symbolic link and "./" all pass the
    // library test and all name the register itself.
    std::filesystem::create_directories(m_dir + "/links");
    // A hard link gives the register store a second name that ends in dLibrary.abs.
    ASSERT_EQ(::link(m_values.dataStorePath.c_str(), (m_dir + "/links/HarddLibrary.abs").c_str()), 0);
    std::filesystem::create_symlink(m_values.dataStorePath, m_dir + "/links/SoftdLibrary.abs");
    // A directory link named MydLibraryData points at the installation folder, so paths through it
    // reach the installation's own stores.
    std::filesystem::create_directory_symlink(m_dir, m_temp.File("MydLibraryData"));
    const std::string paths[] = {m_dir + "/links/HarddLibrary.abs", m_dir + "/links/SoftdLibrary.abs",
                                 m_temp.File("MydLibraryData") + "/LedgroD.abs",
                                 m_temp.File("MydLibraryData") + "/./ExDict.abs"};
    for (const std::string& path : paths) {
        EXPECT_FALSE(ChooseLibraryFromBrowser(m_context, path)) << path;
        EXPECT_EQ(m_ui.Messages().back(), "No Libary File Selected.") << path;
    }
    // Every refusal comes before the password is asked, so no prompt was recorded.
    EXPECT_TRUE(m_ui.Prompts().empty());
    EXPECT_TRUE(ReadCatalogue(m_data->LibList).empty());
}

TEST_F(LibraryCatalogueTest, DeletingARowKeepsTheFileAndTheBrowserBringsItBack) {
    Choose(m_values.libraryTemplatePath);
    m_data->LibList.First();
    // Both "No" and "Cancel" leave the row in place.
    m_ui.AnswerNextThreeWay(ConfirmAnswer::kNo);
    EXPECT_FALSE(DeleteSelectedLibrary(m_ui, m_data->LibList));
    m_ui.AnswerNextThreeWay(ConfirmAnswer::kCancel);
    EXPECT_FALSE(DeleteSelectedLibrary(m_ui, m_data->LibList));
    EXPECT_EQ(ReadCatalogue(m_data->LibList).size(), 1u);
    m_ui.AnswerNextThreeWay(ConfirmAnswer::kYes);
    EXPECT_TRUE(DeleteSelectedLibrary(m_ui, m_data->LibList));
    EXPECT_EQ(m_ui.Confirmations().back(), "You are about to delete " + m_values.libraryTemplatePath +
                                               ". Are you sure you want to DELETE the library?");
    EXPECT_TRUE(ReadCatalogue(m_data->LibList).empty());
    // Deleting a row removes only the catalogue entry; the library file stays on disk.
    EXPECT_TRUE(std::filesystem::exists(m_values.libraryTemplatePath));

    // The clock is moved so the test can show that the re-added row takes the new date.
    m_clock.SetCivil(2008, 3, 1);
    Choose(m_values.libraryTemplatePath);
    const std::vector<CatalogueRow> rows = ReadCatalogue(m_data->LibList);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].dateSet, quorvane::DayNumberFromCivil(2008, 3, 1));
}

TEST_F(LibraryCatalogueTest, RowsAreDeletedByPathInAnyCase) {
    AddCatalogueRow(m_data->LibList, "/x/MarchdLibrary.abs", 1);
    AddCatalogueRow(m_data->LibList, "/x/AprildLibrary.abs", 1);
    // A path that differs only in case counts as a duplicate and is not added.
    EXPECT_FALSE(AddCatalogueRow(m_data->LibList, "/X/MARCHDLIBRARY.ABS", 1));
    // Deletion matches paths without regard to case and returns the number of rows removed.
    EXPECT_EQ(DeleteCatalogueRows(m_data->LibList, "/X/MARCHDLIBRARY.ABS"), 1);
    EXPECT_EQ(CataloguePaths(m_data->LibList), std::vector<std::string>{"/x/AprildLibrary.abs"});
    // A path with no row deletes nothing and returns zero.
    EXPECT_EQ(DeleteCatalogueRows(m_data->LibList, "/x/none"), 0);
}

}  // namespace
}  // namespace hadr::test
