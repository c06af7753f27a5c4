// Create Library makes the new store directly, empty, with the source's password, cipher and layout;
// Change Library Password re-encrypts the open library.
#include <gtest/gtest.h>

#include <filesystem>

#include "library/LibraryCatalogue.h"
#include "library/LibraryChoice.h"
#include "library/LibraryTexts.h"
#include "store/file/Store.h"
#include "tests/library/LibraryFixture.h"

namespace hadr::test {
namespace {

using CreateLibraryTest = LibraryFixture;

// Each record holds a numbered referrer and a 2000-character memo, so 500 of them make the source
// store large enough for a size comparison.
std::vector<FieldTexts> Records(int n) {
    std::vector<FieldTexts> records;
    for (int i = 0; i < n; ++i)
        records.push_back({{"REFERRER", "Doe, Jan " + std::to_string(i)}, {"MemHold", std::string(2000, 'r')}});
    return records;
}

// Journal files are left out, so the list shows only stores whether or not one is open at the
// time.
std::vector<std::string> FolderNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename();
        if (name.find("-journal") == std::string::npos) names.push_back(name);  // the open register's
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The 500 records in the template let the size check tell an empty new store from a copy of its
// source.
TEST_F(CreateLibraryTest, ANewLibraryIsEmptyAndOpensWithItsSourcesPassword) {
    AddStoreRecords(m_values.libraryTemplatePath, kLibraryPassword, Records(500));
    Choose(m_values.libraryTemplatePath);
    const std::string current = m_values.currentLibraryPath;
    // On failure, prints the last UI message, if there is one, to show why creation was refused.
    ASSERT_TRUE(CreateLibrary(m_context, "March")) << (m_ui.Messages().empty() ? "" : m_ui.Messages().back());
    // The name "March" becomes "MarchdLibrary.abs" in the fixture's folder.
    const std::string path = m_dir + "/MarchdLibrary.abs";
    EXPECT_EQ(m_state.pathBox, path);
    EXPECT_EQ(m_state.label, "YOUR CURRENT LIBRARY IS:  " + path);
    // The new library is opened and shown, but the stored current-library path still names the
    // source.
    EXPECT_EQ(m_values.currentLibraryPath, current);
    EXPECT_EQ(m_data->LibraryData.DatabaseFileName(), path);
    EXPECT_TRUE(m_data->LibraryTable.Active());
    EXPECT_EQ(m_data->LibraryTable.RecordCount(), 0);
    EXPECT_EQ(StoreCount(path, kLibraryPassword), 0);
    // Worked: 500 records of about 2000 bytes each make the source well over 1 MB, while the new
    // store must be under a quarter of that.
    EXPECT_LT(std::filesystem::file_size(path), std::filesystem::file_size(m_values.libraryTemplatePath) / 4);

    const std::vector<CatalogueRow> rows = ReadCatalogue(m_data->LibList);
    // Row 0 is the source, catalogued by Choose; row 1 is the new library, named from the text
    // given plus " Library".
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].service, path);
    EXPECT_EQ(rows[1].userName, "March Library");
    // No temporary file is left beside it.
    EXPECT_EQ(FolderNames(m_dir),
              (std::vector<std::string>{"ExDict.abs", "LedgroD.abs", "LedgroDLIBRARY.abs", "MarchdLibrary.abs"}));

    // The same layout and store settings as the source.
    quorvane::StoreOpenOptions open;
    // Both stores are opened with the source's password; the cipher, page size and "Ledgra" field
    // names, sizes and index names are then compared in order.
    open.password.password = kLibraryPassword;
    open.multiUser = true;
    const auto made = quorvane::Store::Open(quorvane::FileSystem::Default(), path, open);
    const auto source = quorvane::Store::Open(quorvane::FileSystem::Default(), m_values.libraryTemplatePath, open);
    EXPECT_EQ(made->CipherCode(), source->CipherCode());
    EXPECT_EQ(made->PageSize(), source->PageSize());
    const quorvane::TableSchema& a = made->OpenTable("Ledgra")->Schema();
    const quorvane::TableSchema& b = source->OpenTable("Ledgra")->Schema();
    ASSERT_EQ(a.fields.size(), b.fields.size());
    for (size_t i = 0; i < a.fields.size(); ++i) {
        EXPECT_EQ(a.fields[i].name, b.fields[i].name);
        EXPECT_EQ(a.fields[i].size, b.fields[i].size);
    }
    ASSERT_EQ(a.indexes.size(), b.indexes.size());
    for (size_t i = 0; i < a.indexes.size(); ++i) EXPECT_EQ(a.indexes[i].name, b.indexes[i].name);
}

TEST_F(CreateLibraryTest, RefusalsCreateNothing) {
    EXPECT_FALSE(CreateLibrary(m_context, "March"));
    EXPECT_EQ(m_ui.Messages().back(),
              "You must have a library open. Select the default library or another library first.");
    Choose(m_values.libraryTemplatePath);
    // Each name holds a character the name check refuses: a dot, comma, question mark, slash,
    // space or newline.
    for (const char* name : {"a.b", "x,y", "what?", "../up", "/tmp/x", " ", "two\nlines"}) {
        EXPECT_FALSE(CreateLibrary(m_context, name)) << name;
        EXPECT_EQ(m_ui.Messages().back(), "Invalid character in New Library file name.  Please rename.");
    }
    ASSERT_TRUE(CreateLibrary(m_context, "March"));
    // "MARCH" differs from "March" only in case, yet it is refused as existing, so the existence
    // check ignores letter case.
    EXPECT_FALSE(CreateLibrary(m_context, "MARCH"));
    EXPECT_EQ(m_ui.Messages().back(),
              "The library you intend to create: " + m_dir + "/MARCHdLibrary.abs already exists.");
    // Four files: the three installed stores plus the one library created above.
    EXPECT_EQ(FolderNames(m_dir).size(), 4u);
    // The temporary root holds only the installation folder, so no stray file was left there.
    EXPECT_TRUE(FolderNames(m_temp.Path()) == std::vector<std::string>{"data"});
}

TEST_F(CreateLibraryTest, ChangeLibraryPasswordAsksTwiceAndReEncrypts) {
    Choose(m_values.libraryTemplatePath);
    AddStoreRecords(m_values.libraryTemplatePath, kLibraryPassword, Records(3));
    m_ui.AnswerNextPrompt("new-one");
    m_ui.AnswerNextPrompt("new-two");
    // Two different answers refuse the change before the store is touched.
    EXPECT_FALSE(ChangeLibraryPassword(m_context));
    EXPECT_EQ(m_ui.Messages().back(), "The two passwords differ. The library password was not changed.");

    m_values.libraryPassword = "something else";  // the password that opened the library counts
    // The last entered password must come through the change untouched.
    m_values.lastEnteredPassword = "kept";
    m_ui.AnswerNextPrompt("Fresh-Pass");
    m_ui.AnswerNextPrompt("Fresh-Pass");
    EXPECT_TRUE(ChangeLibraryPassword(m_context)) << m_ui.Messages().back();
    EXPECT_EQ(m_ui.Messages().back(), "The library password of " + m_values.libraryTemplatePath + " has been changed.");
    EXPECT_EQ(m_values.libraryPassword, "Fresh-Pass");
    EXPECT_EQ(m_values.lastEnteredPassword, "kept");
    EXPECT_TRUE(m_data->LibraryTable.Active());
    EXPECT_EQ(m_data->LibraryTable.RecordCount(), 3);
    // Closes the library so the helper can reopen the store by path with each password.
    m_data->LibraryData.Close();
    EXPECT_EQ(StoreCount(m_values.libraryTemplatePath, "Fresh-Pass"), 3);
    // After re-encryption, the old password no longer opens the store.
    EXPECT_THROW(StoreCount(m_values.libraryTemplatePath, kLibraryPassword), std::exception);
}

}  // namespace
}  // namespace hadr::test
