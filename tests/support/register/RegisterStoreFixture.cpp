/*
 * Builds the register test world and its helpers. The constructor installs the stores straight
 * into the memory file system, then opens the data module through the fault-injecting wrapper, so
 * only what the module does afterwards passes through it. Some helpers work on the module's
 * RegisterTable and move its cursor. Others open a separate TABSTable on kRegisterAlias, so they
 * read what is stored whatever the view's filter or position. RegisterCommandsFixture adds the
 * view, values, clock and context that the commands run in.
 */
#include "tests/support/register/RegisterStoreFixture.h"

#include "register/Installation.h"
#include "store/common/Dates.h"
#include "store/components/TABSTable.h"

namespace hadr::test {

RegisterStoreFixture::RegisterStoreFixture()
    : m_memory(quorvane::NewMemoryFileSystem()),
      m_fs(std::make_unique<quorvane::FaultInjectionFileSystem>(*m_memory)),
      m_data(std::make_unique<TDataModule1>()) {
    // Writes to m_memory directly rather than through m_fs, so installation goes past the
    // fault-injecting layer.
    InstallStores(kRegisterFolder, kRegisterPassword, 0, quorvane::DayNumberFromCivil(2008, 2, 20), *m_memory);
    m_data->RegisterData.SetFileSystem(*m_fs);
    m_data->RegisterData.SetDatabaseFileName(StorePath(kRegisterFolder, "LedgroD.abs"));
    m_data->RegisterData.SetPassword(kRegisterPassword);
    // The database is opened before the two datasets that use it.
    m_data->RegisterData.Open();
    m_data->RegisterTable.Open();
    m_data->lcAdminD.Open();
}

RegisterStoreFixture::~RegisterStoreFixture() {
    // Disarming first lets the module close its stores, when m_data is reset, without injected
    // faults that a test left armed.
    m_fs->Disarm();
    m_data.reset();
}

int RegisterStoreFixture::AddRecord(const FieldTexts& fields) {
    quorvane::TABSTable& table = m_data->RegisterTable;
    table.Append();
    for (const auto& [name, text] : fields) table.FieldByName(name).SetAsString(text);
    table.Post();
    // RECNO is read after Post from the record the table now stands on, which gives the number the
    // store assigned.
    return table.FieldByName("RECNO").AsInteger();
}

std::vector<std::string> RegisterStoreFixture::Column(const std::string& field) {
    quorvane::TABSTable& table = m_data->RegisterTable;
    // Saves the position before the walk. DisableControls keeps the view from following each step
    // of the loop.
    const quorvane::TBookmark position = table.GetBookmark();
    std::vector<std::string> texts;
    table.DisableControls();
    for (table.First(); !table.Eof(); table.Next()) texts.push_back(table.FieldByName(field).AsString());
    // If there was no position, or its record has left the view, the cursor stays at Eof.
    if (position && table.BookmarkValid(position)) table.GotoBookmark(position);
    table.EnableControls();
    return texts;
}

std::string RegisterStoreFixture::StoredText(int recno, const std::string& field) {
    quorvane::TABSTable table;
    table.SetDatabaseName(kRegisterAlias);
    table.SetTableName("Ledgra");
    table.Open();
    const bool found = table.Locate("RECNO", {quorvane::Value::Integer(recno)});
    // A missing record yields a marker text instead of a failure, so a failed text comparison
    // shows which RECNO was absent.
    std::string text = found ? table.FieldByName(field).AsString() : "<no record " + std::to_string(recno) + ">";
    table.Close();
    return text;
}

std::string RegisterStoreFixture::Setting(const std::string& field) {
    quorvane::TABSTable row;
    row.SetDatabaseName(kRegisterAlias);
    row.SetTableName("adminlc");
    row.Open();
    // Reads the row the dataset stands on right after Open, which is the first row of adminlc.
    std::string text = row.FieldByName(field).AsString();
    row.Close();
    return text;
}

void RegisterStoreFixture::GoTo(int recno) {
    // ASSERT_TRUE in a void helper ends only this helper. The calling test goes on unless it
    // checks HasFatalFailure.
    ASSERT_TRUE(m_data->RegisterTable.Locate("RECNO", {quorvane::Value::Integer(recno)})) << recno;
}

// The view's callbacks capture this and append to m_countsShown or count refreshes. Those members
// are declared before m_view, so they exist when the view is built.
RegisterCommandsFixture::RegisterCommandsFixture()
    : m_view(
          m_data->RegisterTable, [this](int count) { m_countsShown.push_back(count); },
          [this] { ++m_pickListRefreshes; }),
      m_context{*m_data, m_values, m_clock, m_view} {
    // Day counter 1 and the date code of the clock's default day, 24 February 2008.
    m_values.dayCounter = 1;
    m_values.todayDateCode = "24Feb08";
}

void RegisterCommandsFixture::Filter(const std::string& text) {
    // The filter text is set before filtering is switched on.
    m_data->RegisterTable.SetFilter(text);
    m_data->RegisterTable.SetFiltered(true);
}

int RegisterCommandsFixture::StoredCount() {
    quorvane::TABSTable table;
    table.SetDatabaseName(kRegisterAlias);
    table.SetTableName("Ledgra");
    table.Open();
    // Counted on a dataset of its own, so the view's filter and position play no part.
    const int count = table.RecordCount();
    table.Close();
    return count;
}

}  // namespace hadr::test
