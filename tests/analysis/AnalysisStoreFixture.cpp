/*
 * Builds the analysis fixture: the installation stores are written into a memory file system, the
 * data module's two databases are pointed at them with the shared password, and the module's
 * datasets and the filtered view are opened. The add helpers write through a separate table
 * dataset, opened by alias and table name, and then refresh the module's own dataset so it sees
 * the new row. Read walks any dataset from its first row and puts its position back, and FileText
 * reads a whole file from the memory file system.
 */
#include "tests/analysis/AnalysisStoreFixture.h"

#include "register/Installation.h"
#include "store/common/Dates.h"
#include "store/components/TABSTable.h"

namespace hadr::test {

namespace {

// The same password is used to install the stores and to open them, so the two must match.
constexpr const char* kPassword = "Analysis-Pass";

// Returns a new, open dataset on the table reached through the alias; the caller owns it, and each
// caller wraps it in a unique_ptr.
quorvane::TABSTable* NewTable(const char* alias, const std::string& table) {
    auto* dataSet = new quorvane::TABSTable;
    dataSet->SetDatabaseName(alias);
    dataSet->SetTableName(table);
    dataSet->Open();
    return dataSet;
}

}  // namespace

AnalysisStoreFixture::AnalysisStoreFixture()
    : m_fs(quorvane::NewMemoryFileSystem()), m_data(std::make_unique<TDataModule1>()) {
    InstallStores(kAnalysisFolder, kPassword, 0, quorvane::DayNumberFromCivil(2008, 2, 20), *m_fs);
    // Both databases get the memory file system and the password before their file names are set
    // and they are opened.
    for (quorvane::TABSDatabase* database : {&m_data->RegisterData, &m_data->ExternalDict}) {
        database->SetFileSystem(*m_fs);
        database->SetPassword(kPassword);
    }
    m_data->RegisterData.SetDatabaseFileName(StorePath(kAnalysisFolder, "LedgroD.abs"));
    m_data->ExternalDict.SetDatabaseFileName(StorePath(kAnalysisFolder, "ExDict.abs"));
    m_data->RegisterData.Open();
    m_data->ExternalDict.Open();
    m_data->RegisterTable.Open();
    m_data->lcAdminD.Open();
    m_data->PatKey.Open();
    m_data->PatScanDB.Open();
    m_data->WordTAB.Open();
    m_data->WORDTABTemp.Open();
    m_values.dataFolder = kAnalysisFolder;
    // The view is built last, from the opened data module, the values and the clock; the
    // destructor resets it before the data module.
    m_view = std::make_unique<FilteredRegisterView>(*m_data, m_values, m_clock);
}

AnalysisStoreFixture::~AnalysisStoreFixture() {
    m_view.reset();
    m_data.reset();
}

int AnalysisStoreFixture::AddRecord(const FieldTexts& fields) {
    std::unique_ptr<quorvane::TABSTable> table(NewTable(kRegisterAlias, "Ledgra"));
    table->Append();
    for (const auto& [name, text] : fields) table->FieldByName(name).SetAsString(text);
    table->Post();
    // RECNO is read after Post, once the row has been written.
    const int recno = table->FieldByName("RECNO").AsInteger();
    table->Close();
    // The module's RegisterTable is a different dataset, and refreshing it lets it see the new
    // record.
    m_data->RegisterTable.Refresh();
    return recno;
}

void AnalysisStoreFixture::AddRow(const std::string& tableName, const FieldTexts& fields) {
    std::unique_ptr<quorvane::TABSTable> table(NewTable(kDictionaryAlias, tableName));
    table->Append();
    for (const auto& [name, text] : fields) table->FieldByName(name).SetAsString(text);
    table->Post();
    table->Close();
}

void AnalysisStoreFixture::AddKey(const std::string& name, const std::string& key, bool selected) {
    AddRow("PatKey", {{"PatName", name}, {"PatChar", key}, {"Selected", selected ? "True" : "False"}});
    m_data->PatKey.Refresh();
}

Rows AnalysisStoreFixture::Read(quorvane::TDataSet& dataSet, const std::vector<std::string>& fields) {
    Rows rows;
    // The position is saved here and restored only when the bookmark is non-null and still valid;
    // DisableControls is paired with EnableControls around the walk.
    const quorvane::TBookmark position = dataSet.GetBookmark();
    dataSet.DisableControls();
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        std::vector<std::string> row;
        for (const std::string& field : fields) row.push_back(dataSet.FieldByName(field).AsString());
        rows.push_back(row);
    }
    if (position && dataSet.BookmarkValid(position)) dataSet.GotoBookmark(position);
    dataSet.EnableControls();
    return rows;
}

Rows AnalysisStoreFixture::ReadTable(const std::string& tableName, const std::vector<std::string>& fields) {
    std::unique_ptr<quorvane::TABSTable> table(NewTable(kDictionaryAlias, tableName));
    Rows rows = Read(*table, fields);
    table->Close();
    return rows;
}

std::string AnalysisStoreFixture::FileText(const std::string& path) {
    if (!m_fs->Exists(path)) return "<missing>";
    std::unique_ptr<quorvane::File> file = m_fs->Open(path, quorvane::OpenMode::kReadOnly);
    std::string text(file->Size(), '\0');
    // An empty file skips Read and gives an empty string.
    if (!text.empty()) file->Read(0, text.data(), text.size());
    return text;
}

}  // namespace hadr::test
