/*
 * Sets up the data module's components from three constant tables, one row per component. Each row
 * holds a pointer to a member of TDataModule1 and the settings to give it, so the constructor
 * configures the connections, then the tables, then the queries, each with one loop. The same
 * tables build the lists that Databases and DataSets return, and the destructor and the Find
 * lookups use those lists. A member missing from the tables is therefore never configured, closed
 * or found by name, so a new component needs both its member and a table row.
 */
#include "register/DataModule.h"

#include "register/StoreSchema.h"

namespace hadr {

using quorvane::TABSDatabase;
using quorvane::TABSDataSet;
using quorvane::TABSQuery;
using quorvane::TABSTable;

namespace {

// One connection's settings, applied in SetUpConnections; the member pointer lets a single loop
// reach any of the TABSDatabase members.
struct ConnectionSpec {
    TABSDatabase TDataModule1::*member;
    const char* name;
    const char* alias;
    uint32_t maxConnections;
    bool multiUser;
    bool silent;
    bool builtinPassword;
};

// The connections of the program: alias, limits, modes and whether they carry the built-in password.
constexpr ConnectionSpec kConnections[] = {
    {&TDataModule1::RegisterData, "RegisterData", kRegisterAlias, 1, false, true, true},
    {&TDataModule1::ExternalDict, "ExternalDict", kDictionaryAlias, 500, true, true, true},
    {&TDataModule1::LibraryData, "LibraryData", kLibraryAlias, 2, true, true, false},
    {&TDataModule1::TempDatabase, "TempDatabase", kTempAlias, 2, true, false, false},
    {&TDataModule1::ExternalTEMP, "ExternalTEMP", kExternalTempAlias, 2, false, true, true},
};

// One table dataset's settings; `alias` names the connection it goes through, and `index` is
// handed to SetIndexName as it stands, empty included.
struct TableSpec {
    TABSTable TDataModule1::*member;
    const char* name;
    const char* alias;
    const char* table;
    const char* index;
};

// The same table name appears under several aliases: RegisterTable and RegisterList both read the
// register store's Ledgra table (RegisterList by the RecSeq index), while LibraryTable and
// TempRegisterTable read a table of that name through the library and temp connections.
constexpr TableSpec kTables[] = {
    {&TDataModule1::RegisterTable, "RegisterTable", kRegisterAlias, kLedgraTable, ""},
    {&TDataModule1::RegisterList, "RegisterList", kRegisterAlias, kLedgraTable, "RecSeq"},
    {&TDataModule1::lcAdminD, "lcAdminD", kRegisterAlias, kAdminTable, ""},
    {&TDataModule1::LibList, "LibList", kRegisterAlias, kLibraryCatalogueTable, ""},
    {&TDataModule1::EMailTable, "EMailTable", kDictionaryAlias, kEMailTable, "Referrer"},
    {&TDataModule1::PatScanDB, "PatScanDB", kDictionaryAlias, kPatScanTable, ""},
    {&TDataModule1::PatKey, "PatKey", kDictionaryAlias, kPatKeyTable, ""},
    {&TDataModule1::gSTATS, "gSTATS", kDictionaryAlias, kStatsTable, ""},
    {&TDataModule1::WordTAB, "WordTAB", kDictionaryAlias, kWordListTable, ""},
    {&TDataModule1::WORDTABTemp, "WORDTABTemp", kDictionaryAlias, kWordListTempTable, ""},
    {&TDataModule1::LibraryTable, "LibraryTable", kLibraryAlias, kLedgraTable, ""},
    {&TDataModule1::TempRegisterTable, "TempRegisterTable", kTempAlias, kLedgraTable, ""},
    {&TDataModule1::EMailTemp, "EMailTemp", kExternalTempAlias, kEMailTable, ""},
    {&TDataModule1::WordTemp, "WordTemp", kExternalTempAlias, kWordListTable, ""},
};

// One fixed query's settings; `text` comes from QueryText and is set unchanged.
struct QuerySpec {
    TABSQuery TDataModule1::*member;
    const char* name;
    const char* alias;
    bool readOnly;
    const char* text;
};

// Only SourceQuery and TypeAct are set writable; the other queries are read-only.
constexpr QuerySpec kQueries[] = {
    {&TDataModule1::ReferrNames, "ReferrNames", kRegisterAlias, true, QueryText::ReferrNames},
    {&TDataModule1::ReferEmail, "ReferEmail", kRegisterAlias, true, QueryText::ReferEmail},
    {&TDataModule1::SourceQuery, "SourceQuery", kRegisterAlias, false, QueryText::SourceQuery},
    {&TDataModule1::TypeAct, "TypeAct", kRegisterAlias, false, QueryText::TypeAct},
    {&TDataModule1::EmailNamesQuery, "EmailNamesQuery", kRegisterAlias, true, QueryText::EmailNamesQuery},
    {&TDataModule1::SourceQueryLIB, "SourceQueryLIB", kLibraryAlias, true, QueryText::SourceQueryLIB},
    {&TDataModule1::ResponseLIB, "ResponseLIB", kLibraryAlias, true, QueryText::ResponseLIB},
};

}  // namespace

// Connections are configured before the datasets that name them by alias; nothing is opened here,
// so every component starts closed.
TDataModule1::TDataModule1(const AppSettings& settings) : m_settings(settings) {
    SetUpConnections();
    SetUpTables();
    SetUpQueries();
}

// Both lists are rebuilt from the tables here, so every listed component gets a Close call,
// whether or not it was opened.
TDataModule1::~TDataModule1() {
    // Datasets go before the connections they hold.
    for (TABSDataSet* dataSet : DataSets()) dataSet->Close();
    for (TABSDatabase* database : Databases()) database->Close();
}

// Every connection is made non-exclusive; the built-in password from the settings is given only to
// rows that ask for it, and the others get no password call at all.
void TDataModule1::SetUpConnections() {
    for (const ConnectionSpec& entry : kConnections) {
        TABSDatabase& database = this->*entry.member;
        database.SetName(entry.name);
        database.SetDatabaseName(entry.alias);
        database.SetMaxConnections(entry.maxConnections);
        database.SetMultiUser(entry.multiUser);
        database.SetSilentMode(entry.silent);
        database.SetExclusive(false);
        if (entry.builtinPassword) database.SetPassword(m_settings.builtinPassword);
    }
}

// Filter options are set on RegisterTable alone; RegisterList reads the same table without them.
void TDataModule1::SetUpTables() {
    for (const TableSpec& entry : kTables) {
        TABSTable& table = this->*entry.member;
        table.SetName(entry.name);
        table.SetDatabaseName(entry.alias);
        table.SetTableName(entry.table);
        table.SetIndexName(entry.index);
    }
    // A value the user filters the register by is compared whole: a source stored as "Harb*" must not
    // also show every source beginning with "Harb". No filter of the application relies on a trailing
    // "*" as a prefix.
    RegisterTable.SetFilterOptions(quorvane::foNoPartialCompare);
}

// The loop fixes read-only mode and the SQL text; the queries stay closed until a caller opens
// them.
void TDataModule1::SetUpQueries() {
    for (const QuerySpec& entry : kQueries) {
        TABSQuery& query = this->*entry.member;
        query.SetName(entry.name);
        query.SetDatabaseName(entry.alias);
        query.SetReadOnly(entry.readOnly);
        query.SetSQLText(entry.text);
    }
    // Filters set on the e-mail names compare without regard to case.
    EmailNamesQuery.SetFilterOptions(quorvane::foCaseInsensitive);
}

// The connection opens first so that the datasets after it have their store. If any step throws,
// the steps after it are skipped, ExternalDict included.
void TDataModule1::ConnectHKDatabases() {
    RegisterData.Open();
    RegisterTable.Open();
    lcAdminD.Open();
    ReferrNames.Open();
    ReferEmail.Open();
    SourceQuery.Open();
    ExternalDict.Open();
}

// Only these two connections are closed; LibraryData, TempDatabase and ExternalTEMP keep whatever
// state they had.
void TDataModule1::DisconnectHKDatabases() {
    RegisterData.Close();
    ExternalDict.Close();
}

// The list follows kConnections order and is built anew on each call.
std::vector<TABSDatabase*> TDataModule1::Databases() {
    std::vector<TABSDatabase*> list;
    for (const ConnectionSpec& entry : kConnections) list.push_back(&(this->*entry.member));
    return list;
}

// Tables come first in kTables order, then queries in kQueries order, each held through its
// TABSDataSet base.
std::vector<TABSDataSet*> TDataModule1::DataSets() {
    std::vector<TABSDataSet*> list;
    for (const TableSpec& entry : kTables) list.push_back(&(this->*entry.member));
    for (const QuerySpec& entry : kQueries) list.push_back(&(this->*entry.member));
    return list;
}

// Linear search by the name SetUpConnections gave; the comparison is exact, including letter case.
// The names in kConnections are distinct, so at most one entry matches.
TABSDatabase* TDataModule1::FindDatabase(const std::string& name) {
    for (TABSDatabase* database : Databases())
        if (database->Name() == name) return database;
    return nullptr;
}

// Same search over tables and queries; a table name is checked before any query name.
TABSDataSet* TDataModule1::FindDataSet(const std::string& name) {
    for (TABSDataSet* dataSet : DataSets())
        if (dataSet->Name() == name) return dataSet;
    return nullptr;
}

}  // namespace hadr
