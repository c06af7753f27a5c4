/*
 * Builds in-memory stores through the installation step, opens the data module's two databases and
 * their tables, and creates the filtered register view with the recording observer attached. Each
 * database needs its file system and password before its file name and Open, and the databases
 * open before their tables; the view is created only once the tables are open. The helpers either
 * read RegisterTable in place or use separate datasets on the register, so the view's position is
 * not disturbed.
 */
#include "tests/views/ViewStoreFixture.h"

#include "register/Installation.h"
#include "store/common/Dates.h"
#include "store/components/TABSTable.h"

namespace hadr::test {

namespace {

constexpr const char* kFolder = "/data";
constexpr const char* kPassword = "View-Pass";

}  // namespace

// The stores are installed with the date 20 February 2008.
ViewStoreFixture::ViewStoreFixture() : m_fs(quorvane::NewMemoryFileSystem()), m_data(std::make_unique<TDataModule1>()) {
    InstallStores(kFolder, kPassword, 0, quorvane::DayNumberFromCivil(2008, 2, 20), *m_fs);
    for (quorvane::TABSDatabase* database : {&m_data->RegisterData, &m_data->ExternalDict}) {
        database->SetFileSystem(*m_fs);
        database->SetPassword(kPassword);
    }
    m_data->RegisterData.SetDatabaseFileName(StorePath(kFolder, "LedgroD.abs"));
    m_data->ExternalDict.SetDatabaseFileName(StorePath(kFolder, "ExDict.abs"));
    m_data->RegisterData.Open();
    m_data->ExternalDict.Open();
    m_data->RegisterTable.Open();
    m_data->lcAdminD.Open();
    m_data->EMailTable.Open();
    // The view keeps working on m_data, m_values and m_clock, which are fixture members.
    m_view = std::make_unique<FilteredRegisterView>(*m_data, m_values, m_clock);
    m_view->AddObserver(&m_shown);
}

ViewStoreFixture::~ViewStoreFixture() {
    // Members are destroyed in reverse order of declaration, which would destroy the observer
    // m_shown before the view holding it. Resetting here removes the view first, then the data
    // module before the file system.
    m_view.reset();
    m_data.reset();
}

int ViewStoreFixture::AddRecord(const FieldTexts& fields) {
    quorvane::TABSTable table;
    table.SetDatabaseName(kRegisterAlias);
    table.SetTableName("Ledgra");
    table.Open();
    table.Append();
    for (const auto& [name, text] : fields) table.FieldByName(name).SetAsString(text);
    table.Post();
    // RECNO is read after Post, once the store has filled it in.
    const int recno = table.FieldByName("RECNO").AsInteger();
    table.Close();
    return recno;
}

std::vector<std::string> ViewStoreFixture::Column(const std::string& field) {
    quorvane::TABSTable& table = m_data->RegisterTable;
    const quorvane::TBookmark position = table.GetBookmark();
    std::vector<std::string> texts;
    table.DisableControls();
    for (table.First(); !table.Eof(); table.Next()) texts.push_back(table.FieldByName(field).AsString());
    // On an empty table the bookmark may be empty, so the position is restored only when it is set
    // and still valid.
    if (position && table.BookmarkValid(position)) table.GotoBookmark(position);
    table.EnableControls();
    return texts;
}

std::vector<int> ViewStoreFixture::RecNos() {
    std::vector<int> recnos;
    for (const std::string& text : Column("RECNO")) recnos.push_back(std::stoi(text));
    return recnos;
}

std::string ViewStoreFixture::StoredText(int recno, const std::string& field) {
    quorvane::TABSTable table;
    table.SetDatabaseName(kRegisterAlias);
    table.SetTableName("Ledgra");
    table.Open();
    const bool found = table.Locate("RECNO", {quorvane::Value::Integer(recno)});
    // A missing RECNO yields a marker text rather than an error, so a failed comparison shows
    // which record was missing.
    std::string text = found ? table.FieldByName(field).AsString() : "<no record " + std::to_string(recno) + ">";
    table.Close();
    return text;
}

void ViewStoreFixture::GoTo(int recno) {
    // The ASSERT ends only this helper, not the test that called it.
    ASSERT_TRUE(m_data->RegisterTable.Locate("RECNO", {quorvane::Value::Integer(recno)})) << recno;
}

std::vector<std::pair<std::string, std::string>> ViewStoreFixture::EmailRows() {
    quorvane::TABSTable& list = m_data->EMailTable;
    std::vector<std::pair<std::string, std::string>> rows;
    // The walk leaves the e-mail list at its end.
    for (list.First(); !list.Eof(); list.Next())
        rows.emplace_back(list.FieldByName("REFERRER").AsString(), list.FieldByName("ReferrerEmail").AsString());
    return rows;
}

}  // namespace hadr::test
