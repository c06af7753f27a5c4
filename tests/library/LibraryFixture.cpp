/*
 * Sets up each library test with a fresh installation in its own temporary folder and a data
 * module whose register, dictionary and library connections all use the test password. It also
 * builds a context that bundles the data module, values, clock, UI and state, and every function
 * under test receives that context. Helpers reach stores in two ways: through the register alias
 * the data module opened, or through a private connection opened by path and password. The private
 * connection lets a library's contents be read or filled without disturbing the data module. Other
 * helpers turn RECNOs into bookmarks for selected export, read the activity log, and answer the
 * password prompt before choosing a library.
 */
#include "tests/library/LibraryFixture.h"

#include <filesystem>
#include <fstream>

#include "library/LibraryChoice.h"
#include "register/Installation.h"
#include "store/common/Dates.h"

namespace hadr::test {

namespace {

// Alias for the private connection, separate from the aliases the data module registers.
constexpr const char* kOwnAlias = "LibraryTestStore";

// A connection and table of their own on a store, for reading and writing behind the data module.
struct OwnTable {
    // The database must be open before the table, which finds it by alias. Every helper below
    // keeps only one OwnTable alive at a time, since all of them share this alias.
    OwnTable(const std::string& path, const std::string& password) {
        database.SetDatabaseName(kOwnAlias);
        database.SetDatabaseFileName(path);
        database.SetPassword(password);
        database.SetMultiUser(true);
        database.Open();
        table.SetDatabaseName(kOwnAlias);
        table.SetTableName("Ledgra");
        table.Open();
    }
    // Closes in the reverse order of opening: table first, then its database.
    ~OwnTable() {
        table.Close();
        database.Close();
    }
    quorvane::TABSDatabase database;
    quorvane::TABSTable table;
};

}  // namespace

// m_context takes *m_data, so the data module must already exist when the context is built from
// the earlier initialiser.
LibraryFixture::LibraryFixture()
    : m_data(std::make_unique<TDataModule1>()), m_context{*m_data, m_values, m_clock, m_ui, m_state} {
    // Every test gets a new installation folder named "data" under the temporary root.
    m_dir = Install("data");
    m_values.programFolder = m_dir;
    // The configuration and data store paths both name LedgroD.abs, the register store.
    m_values.configurationPath = m_dir + "/LedgroD.abs";
    m_values.dataStorePath = m_dir + "/LedgroD.abs";
    m_values.dataFolder = m_dir;
    m_values.libraryFolder = m_dir;
    m_values.dictionaryPath = m_dir + "/ExDict.abs";
    m_values.libraryTemplatePath = m_dir + "/LedgroDLIBRARY.abs";
    m_values.logPath = m_dir + "/HKActHistory.HKL";
    m_values.dataPassword = kLibraryPassword;
    m_values.lastEnteredPassword = kLibraryPassword;
    // All three databases take the same password before any connection is made.
    for (quorvane::TABSDatabase* database : {&m_data->RegisterData, &m_data->ExternalDict, &m_data->LibraryData})
        database->SetPassword(kLibraryPassword);
    m_data->RegisterData.SetDatabaseFileName(m_values.dataStorePath);
    m_data->ExternalDict.SetDatabaseFileName(m_values.dictionaryPath);
    m_data->LibraryData.SetDatabaseFileName(m_values.libraryTemplatePath);
    // File names and passwords must be set before the databases are connected. The catalogue, mail
    // and word tables are then opened on those connections.
    m_data->ConnectHKDatabases();
    m_data->LibList.Open();
    m_data->EMailTable.Open();
    m_data->WordTAB.Open();
}

// The destructor body runs before members are destroyed, so the data module closes its connections
// while the temporary folder still exists.
LibraryFixture::~LibraryFixture() {
    m_data.reset();
}

// Installs with a fixed date of 2008-02-20; the catalogue tests show that a chosen library's row
// takes the clock's date, not this one.
std::string LibraryFixture::Install(const std::string& name, const std::string& password) {
    const std::string dir = m_temp.File(name);
    std::filesystem::create_directories(dir);
    InstallStores(dir, password, 0, quorvane::DayNumberFromCivil(2008, 2, 20));
    return dir;
}

// Uses a fresh table on the register alias, so the view's filter and index cannot hide the new
// record. RECNO is read after Post and returned so callers can find the record again.
int LibraryFixture::AddRecord(const FieldTexts& fields) {
    quorvane::TABSTable table;
    table.SetDatabaseName(kRegisterAlias);
    table.SetTableName("Ledgra");
    table.Open();
    table.Append();
    for (const auto& [field, text] : fields) table.FieldByName(field).SetAsString(text);
    table.Post();
    const int recno = table.FieldByName("RECNO").AsInteger();
    table.Close();
    return recno;
}

// All appends share one transaction, committed at the end.
void LibraryFixture::AddStoreRecords(const std::string& path, const std::string& password,
                                     const std::vector<FieldTexts>& records) {
    OwnTable own(path, password);
    own.database.StartTransaction();
    for (const FieldTexts& fields : records) {
        own.table.Append();
        for (const auto& [field, text] : fields) own.table.FieldByName(field).SetAsString(text);
        own.table.Post();
    }
    own.database.Commit();
}

std::vector<std::vector<std::string>> LibraryFixture::StoreRecords(const std::string& path, const std::string& password,
                                                                   const std::vector<std::string>& fields) {
    OwnTable own(path, password);
    std::vector<std::vector<std::string>> rows;
    // Walks the whole table in its own order, reading each named field as text.
    for (own.table.First(); !own.table.Eof(); own.table.Next()) {
        std::vector<std::string> row;
        for (const std::string& field : fields) row.push_back(own.table.FieldByName(field).AsString());
        rows.push_back(std::move(row));
    }
    return rows;
}

int LibraryFixture::StoreCount(const std::string& path, const std::string& password) {
    OwnTable own(path, password);
    return own.table.RecordCount();
}

// Lists the RECNOs the view shows under its current filter and index, then returns the cursor to
// the first record.
std::vector<int> LibraryFixture::ViewRecnos() {
    quorvane::TABSTable& view = m_data->RegisterTable;
    std::vector<int> recnos;
    for (view.First(); !view.Eof(); view.Next()) recnos.push_back(view.FieldByName("RECNO").AsInteger());
    view.First();
    return recnos;
}

// Each RECNO is located in the view and its bookmark kept, in the order given; a RECNO the view
// cannot find is reported as a test failure.
static std::vector<quorvane::RecordRef> RefsOf(quorvane::TABSTable& view, const std::vector<int>& recnos) {
    std::vector<quorvane::RecordRef> refs;
    for (int recno : recnos) {
        EXPECT_TRUE(view.Locate("RECNO", {quorvane::Value::Integer(recno)})) << recno;
        refs.push_back(*view.GetBookmark());
    }
    return refs;
}

std::vector<quorvane::RecordRef> LibraryFixture::RegisterRefs(const std::vector<int>& recnos) {
    return RefsOf(m_data->RegisterTable, recnos);
}

std::vector<quorvane::RecordRef> LibraryFixture::LibraryRefs(const std::vector<int>& recnos) {
    return RefsOf(m_data->LibraryTable, recnos);
}

// Strips a trailing carriage return so lines written with CRLF compare equal to plain strings.
std::vector<std::string> LibraryFixture::LogLines() {
    std::ifstream in(m_values.logPath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The answer is queued before the call, which prompts for it. ASSERT_TRUE here returns only from
// this helper, not from the calling test.
void LibraryFixture::Choose(const std::string& path, const std::string& password) {
    m_ui.AnswerNextPrompt(password);
    ASSERT_TRUE(ChooseLibraryFromBrowser(m_context, path));
}

}  // namespace hadr::test
