// The data module: every store connection, table dataset and fixed query of the program, created
// closed and kept for the whole run. The rest of the core and the windows reach them by name.
//
// Connections (alias, max connections, multi-user, silent, password):
//   RegisterData  "LedgDB"      1  no   yes  built-in   configuration or data store (LedgroD.abs)
//   ExternalDict  "ExtDict"   500  yes  yes  built-in   dictionary store (ExDict.abs)
//   LibraryData   "LibraryData" 2  yes  yes  none       library template or a library store
//   TempDatabase  "TempData"    2  yes  no   none       a library being created; has a password handler
//   ExternalTEMP  "ExtTEMP"     2  no   yes  built-in   another installation's dictionary store
// None is exclusive. The built-in password comes from AppSettings. The datasets name their connection
// by alias; their tables, indexes and the query texts are fixed here.
//
// Ownership: the module owns its components; the components register with the engine's default
// session, so one module may exist at a time per session (a second gives "Duplicate database name").
// File names are empty until start-up points the connections at their stores. The password handler
// of TempDatabase is installed by the access control (AccessControl.h).
#pragma once

#include <string>
#include <vector>

#include "register/AppSettings.h"
#include "store/components/TABSDatabase.h"
#include "store/components/TABSQuery.h"
#include "store/components/TABSTable.h"

namespace hadr {

// The aliases of the connections.
inline constexpr const char* kRegisterAlias = "LedgDB";
inline constexpr const char* kDictionaryAlias = "ExtDict";
inline constexpr const char* kLibraryAlias = "LibraryData";
inline constexpr const char* kTempAlias = "TempData";
inline constexpr const char* kExternalTempAlias = "ExtTEMP";

// The fixed query texts, exactly as the query language receives them.
namespace QueryText {
inline constexpr const char* ReferrNames =
    "Select DISTINCT [Ledgra].[Referrer] FROM [Ledgra] ORDER BY [Ledgra].[Referrer]";
inline constexpr const char* ReferEmail =
    "Select DISTINCT [Ledgra].[ReferrerEmail] FROM [Ledgra]ORDER BY [Ledgra].[Referrer]";
inline constexpr const char* SourceQuery = "Select DISTINCT [Ledgra].[Source] FROM [Ledgra] ORDER BY [Ledgra].[Source]";
inline constexpr const char* TypeAct = "Select DISTINCT [Ledgra].[Assessed] FROM [Ledgra] ORDER BY [Ledgra].[Assessed]";
inline constexpr const char* EmailNamesQuery =
    "Select DISTINCT [Ledgra].[Referrer], [Ledgra].[ReferrerEmail] FROM [Ledgra] where [Referrer]<>'' and "
    "[ReferrerEmail]<>'' ORDER BY [Ledgra].[Referrer]";
inline constexpr const char* SourceQueryLIB =
    "Select DISTINCT [Ledgra].[Source] FROM [Ledgra] ORDER BY [Ledgra].[Source]";
inline constexpr const char* ResponseLIB = "Select DISTINCT [Ledgra].[VITAL#] FROM [Ledgra] ORDER BY [Ledgra].[VITAL#]";
}  // namespace QueryText

class TDataModule1 {
public:
    explicit TDataModule1(const AppSettings& settings = AppSettings::FromEnvironment());
    ~TDataModule1();
    TDataModule1(const TDataModule1&) = delete;
    TDataModule1& operator=(const TDataModule1&) = delete;

    // Connections.
    quorvane::TABSDatabase RegisterData, ExternalDict, LibraryData, TempDatabase, ExternalTEMP;
    // Table datasets.
    quorvane::TABSTable RegisterTable, RegisterList, lcAdminD, LibList, EMailTable, PatScanDB, PatKey, gSTATS, WordTAB,
        WORDTABTemp, LibraryTable, TempRegisterTable, EMailTemp, WordTemp;
    // Fixed queries.
    quorvane::TABSQuery ReferrNames, ReferEmail, SourceQuery, TypeAct, EmailNamesQuery, SourceQueryLIB, ResponseLIB;

    // ConnectHKDatabases opens RegisterData, activates RegisterTable, lcAdminD, ReferrNames, ReferEmail and
    // SourceQuery, then opens ExternalDict; DisconnectHKDatabases closes RegisterData (with its datasets),
    // then ExternalDict. Both use the file names and passwords the connections carry. Engine errors
    // pass through and leave open what was opened before them.
    void ConnectHKDatabases();
    void DisconnectHKDatabases();

    const AppSettings& Settings() const { return m_settings; }
    // Every connection, dataset and query by its name (for windows and tests); nullptr when unknown.
    quorvane::TABSDatabase* FindDatabase(const std::string& name);
    quorvane::TABSDataSet* FindDataSet(const std::string& name);
    std::vector<quorvane::TABSDatabase*> Databases();
    std::vector<quorvane::TABSDataSet*> DataSets();  // tables, then queries

private:
    void SetUpConnections();
    void SetUpTables();
    void SetUpQueries();

    AppSettings m_settings;
};

}  // namespace hadr
