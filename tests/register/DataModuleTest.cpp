/*
 * Checks TDataModule1, which declares five database connections and the tables and queries that
 * read through them. The first tests compare each component's fixed configuration with a table of
 * expected values, without opening anything. Components are looked up by name through FindDatabase
 * and FindDataSet. DataModuleStoresTest then builds real stores with InstallStores in two
 * temporary directories and points every connection at a file and password before any dataset
 * opens. The remaining tests open datasets, run the DISTINCT queries, and cycle ConnectHKDatabases
 * and DisconnectHKDatabases on those stores.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "register/AppSettings.h"
#include "register/DataModule.h"
#include "register/Installation.h"
#include "store/common/Dates.h"
#include "tests/support/store/TempDir.h"

namespace hadr {
namespace {

using quorvane::TABSDatabase;
using quorvane::TABSDataSet;
using quorvane::TABSQuery;
using quorvane::TABSTable;

// Installation day passed to InstallStores; these tests only need some valid day number.
const int32_t kInstallDay = quorvane::DayNumberFromCivil(2008, 2, 20);
// Password for the four connections onto the main installation. The other installation gets a
// different one, so a connection wired to the wrong store cannot open it.
constexpr const char* kPassword = "Module-Pass";

// One expected connection: component name, the alias it reports as DatabaseName, its connection
// limit, its mode flags, and whether its password is the builtin one from AppSettings.
struct ConnectionCase {
    const char* name;
    const char* alias;
    uint32_t maxConnections;
    bool multiUser;
    bool silent;
    bool builtinPassword;
};

// The settings are passed in explicitly, so the builtin password is a known value and not whatever
// the environment holds.
TEST(DataModuleTest, ConnectionsCarryTheirAliasesLimitsModesAndPasswords) {
    AppSettings settings;
    settings.builtinPassword = "from-settings";
    TDataModule1 data(settings);
    const ConnectionCase cases[] = {
        {"RegisterData", "LedgDB", 1, false, true, true},     {"ExternalDict", "ExtDict", 500, true, true, true},
        {"LibraryData", "LibraryData", 2, true, true, false}, {"TempDatabase", "TempData", 2, true, false, false},
        {"ExternalTEMP", "ExtTEMP", 2, false, true, true},
    };
    // Matching the count makes the table exhaustive: a connection added to the module fails here
    // until it gets a row.
    ASSERT_EQ(data.Databases().size(), std::size(cases));
    for (const ConnectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        TABSDatabase* db = data.FindDatabase(c.name);
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(db->DatabaseName(), c.alias);
        EXPECT_EQ(db->MaxConnections(), c.maxConnections);
        EXPECT_EQ(db->MultiUser(), c.multiUser);
        EXPECT_EQ(db->SilentMode(), c.silent);
        EXPECT_FALSE(db->Exclusive());
        EXPECT_FALSE(db->Connected());
        // Connections without the builtin password start with an empty one, to be set by whoever
        // opens them.
        EXPECT_EQ(db->Password(), c.builtinPassword ? "from-settings" : "");
    }
    // Only TempDatabase asks for a password, and only once access control installs its handler.
    for (TABSDatabase* db : data.Databases()) EXPECT_FALSE(db->OnPassword) << db->Name();
}

// FromEnvironment falls back to the same fixed default whether the variable is unset or empty, and
// takes any other value as given. The variable is saved first and restored at the end because the
// process environment is shared with every other test. Only EXPECTs run in between, so the restore
// is reached even when one fails.
TEST(DataModuleTest, BuiltinPasswordComesFromTheEnvironmentWithItsDefault) {
    const char* saved = std::getenv(kBuiltinPasswordVariable);
    std::string savedValue = saved ? saved : "";
    unsetenv(kBuiltinPasswordVariable);
    EXPECT_EQ(AppSettings::FromEnvironment().builtinPassword, "tabvrunk26");
    setenv(kBuiltinPasswordVariable, "", 1);
    EXPECT_EQ(AppSettings::FromEnvironment().builtinPassword, "tabvrunk26");
    setenv(kBuiltinPasswordVariable, "site-secret", 1);
    EXPECT_EQ(AppSettings::FromEnvironment().builtinPassword, "site-secret");
    {
        // A default-constructed module takes its settings from the environment, so it sees the
        // value set just above.
        TDataModule1 data;
        EXPECT_EQ(data.RegisterData.Password(), "site-secret");
    }
    // Restore the variable as it was, unsetting it again if it was absent before.
    if (saved)
        setenv(kBuiltinPasswordVariable, savedValue.c_str(), 1);
    else
        unsetenv(kBuiltinPasswordVariable);
}

// One expected table: component name, connection alias, stored table name, and index name, where
// an empty index name means none is set.
struct DataSetCase {
    const char* name;
    const char* alias;
    const char* table;
    const char* index;
};

// Every table is also expected to be inactive straight after construction.
TEST(DataModuleTest, TablesNameTheirConnectionTableAndIndex) {
    TDataModule1 data;
    const DataSetCase cases[] = {
        {"RegisterTable", "LedgDB", "Ledgra", ""},
        {"RegisterList", "LedgDB", "Ledgra", "RecSeq"},
        {"lcAdminD", "LedgDB", "adminlc", ""},
        {"LibList", "LedgDB", "LC", ""},
        {"EMailTable", "ExtDict", "EMail", "Referrer"},
        {"PatScanDB", "ExtDict", "PatScan", ""},
        {"PatKey", "ExtDict", "PatKey", ""},
        {"gSTATS", "ExtDict", "STATS", ""},
        {"WordTAB", "ExtDict", "WordList", ""},
        {"WORDTABTemp", "ExtDict", "WordListTEMP", ""},
        {"LibraryTable", "LibraryData", "Ledgra", ""},
        {"TempRegisterTable", "TempData", "Ledgra", ""},
        {"EMailTemp", "ExtTEMP", "EMail", ""},
        {"WordTemp", "ExtTEMP", "WordList", ""},
    };
    for (const DataSetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cast gives null both for an unknown name and for a dataset that is a query, so the
        // ASSERT catches either.
        auto* table = dynamic_cast<TABSTable*>(data.FindDataSet(c.name));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->DatabaseName(), c.alias);
        EXPECT_EQ(table->TableName(), c.table);
        EXPECT_EQ(table->IndexName(), c.index);
        EXPECT_FALSE(table->Active());
    }
}

// One expected query: component name, connection alias, read-only flag, and its SQL text compared
// byte for byte.
struct QueryCase {
    const char* name;
    const char* alias;
    bool readOnly;
    const char* text;
};

TEST(DataModuleTest, QueriesHoldTheirFixedTexts) {
    TDataModule1 data;
    const QueryCase cases[] = {
        {"ReferrNames", "LedgDB", true,
         "Select DISTINCT [Ledgra].[Referrer] FROM [Ledgra] ORDER BY [Ledgra].[Referrer]"},
        {"ReferEmail", "LedgDB", true,
         "Select DISTINCT [Ledgra].[ReferrerEmail] FROM [Ledgra]ORDER BY [Ledgra].[Referrer]"},
        {"SourceQuery", "LedgDB", false, "Select DISTINCT [Ledgra].[Source] FROM [Ledgra] ORDER BY [Ledgra].[Source]"},
        {"TypeAct", "LedgDB", false, "Select DISTINCT [Ledgra].[Assessed] FROM [Ledgra] ORDER BY [Ledgra].[Assessed]"},
        {"EmailNamesQuery", "LedgDB", true,
         "Select DISTINCT [Ledgra].[Referrer], [Ledgra].[ReferrerEmail] FROM [Ledgra] where [Referrer]<>'' and "
         "[ReferrerEmail]<>'' ORDER BY [Ledgra].[Referrer]"},
        {"SourceQueryLIB", "LibraryData", true,
         "Select DISTINCT [Ledgra].[Source] FROM [Ledgra] ORDER BY [Ledgra].[Source]"},
        {"ResponseLIB", "LibraryData", true,
         "Select DISTINCT [Ledgra].[VITAL#] FROM [Ledgra] ORDER BY [Ledgra].[VITAL#]"},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* query = dynamic_cast<TABSQuery*>(data.FindDataSet(c.name));
        ASSERT_NE(query, nullptr);
        EXPECT_EQ(query->DatabaseName(), c.alias);
        EXPECT_EQ(query->ReadOnly(), c.readOnly);
        EXPECT_EQ(query->SQLText(), c.text);
    }
    // The mask checks only the case-insensitive bit of EmailNamesQuery's filter options, whatever
    // other options are set.
    EXPECT_EQ(data.EmailNamesQuery.FilterOptions() & quorvane::foCaseInsensitive, quorvane::foCaseInsensitive);
    // The 14 tables and 7 queries checked above make 21, so these two tests cover every dataset
    // the module lists.
    EXPECT_EQ(data.DataSets().size(), 21u);
    // An unknown name gives null rather than an exception.
    EXPECT_EQ(data.FindDataSet("NoSuchThing"), nullptr);
}

// Three installations: the program's own, a copy of its library template for TempDatabase, and
// another installation whose dictionary ExternalTEMP reads.
class DataModuleStoresTest : public ::testing::Test {
protected:
    // The main installation gets 40 sample records and the other none. The library template is
    // copied so TempDatabase has a file of its own instead of sharing LibraryData's. Every file
    // name and password is set here, before any dataset opens its connection.
    DataModuleStoresTest() {
        InstallStores(m_main.Path(), kPassword, 40, kInstallDay);
        InstallStores(m_other.Path(), "Other-Pass", 0, kInstallDay);
        std::filesystem::copy_file(m_main.File("LedgroDLIBRARY.abs"), m_main.File("NewdLibrary.abs"));
        m_data.RegisterData.SetDatabaseFileName(m_main.File("LedgroD.abs"));
        m_data.ExternalDict.SetDatabaseFileName(m_main.File("ExDict.abs"));
        m_data.LibraryData.SetDatabaseFileName(m_main.File("LedgroDLIBRARY.abs"));
        m_data.TempDatabase.SetDatabaseFileName(m_main.File("NewdLibrary.abs"));
        // ExternalTEMP reads the dictionary of the other installation, with that installation's
        // password.
        m_data.ExternalTEMP.SetDatabaseFileName(m_other.File("ExDict.abs"));
        for (TABSDatabase* db : {&m_data.RegisterData, &m_data.ExternalDict, &m_data.LibraryData, &m_data.TempDatabase})
            db->SetPassword(kPassword);
        m_data.ExternalTEMP.SetPassword("Other-Pass");
    }
    // Walks RegisterTable from first to last and collects the named field's text in a set, giving
    // the distinct values a DISTINCT query should return. RegisterTable must already be open.
    std::set<std::string> Distinct(const char* field) {
        std::set<std::string> values;
        TABSTable& table = m_data.RegisterTable;
        for (table.First(); !table.Eof(); table.Next()) values.insert(table.FieldByName(field).AsString());
        return values;
    }

    // Declared before m_data, so the module and its connections are destroyed before the temporary
    // directories.
    quorvane::test::TempDir m_main, m_other;
    TDataModule1 m_data;
};

// Opening a table opens its connection too, so by the end all five connections should be
// connected.
TEST_F(DataModuleStoresTest, EveryTableOpensOnItsStore) {
    for (TABSDataSet* dataSet : m_data.DataSets()) {
        // Queries are left to the next test.
        if (dynamic_cast<TABSQuery*>(dataSet)) continue;
        SCOPED_TRACE(dataSet->Name());
        EXPECT_NO_THROW(dataSet->Open());
        EXPECT_TRUE(dataSet->Active());
    }
    // 40 sample records from the installation, one settings row in lcAdminD, and an empty library
    // template.
    EXPECT_EQ(m_data.RegisterTable.RecordCount(), 40);
    EXPECT_EQ(m_data.RegisterList.RecordCount(), 40);
    EXPECT_EQ(m_data.lcAdminD.RecordCount(), 1);
    EXPECT_EQ(m_data.LibraryTable.RecordCount(), 0);
    for (TABSDatabase* db : m_data.Databases()) EXPECT_TRUE(db->Connected()) << db->Name();
}

// Distinct values are gathered from the table before any query opens, so the query counts are
// compared with an independent reading.
TEST_F(DataModuleStoresTest, EveryQueryOpensAndReturnsDistinctValues) {
    m_data.RegisterTable.Open();
    std::set<std::string> referrers = Distinct("REFERRER");
    std::set<std::string> emails = Distinct("ReferrerEmail");
    std::set<std::string> sources = Distinct("Source");
    for (TABSDataSet* dataSet : m_data.DataSets()) {
        if (!dynamic_cast<TABSQuery*>(dataSet)) continue;
        SCOPED_TRACE(dataSet->Name());
        EXPECT_NO_THROW(dataSet->Open());
        EXPECT_TRUE(dataSet->Active());
    }
    // If ReferrNames did not open, the open loop has already reported it; stopping here avoids a
    // cascade of failures on a closed query.
    if (!m_data.ReferrNames.Active()) return;
    EXPECT_EQ(m_data.ReferrNames.RecordCount(), static_cast<int>(referrers.size()));
    // Ordered by referrer, each e-mail address once.
    EXPECT_EQ(m_data.ReferEmail.RecordCount(), static_cast<int>(emails.size()));
    EXPECT_EQ(m_data.SourceQuery.RecordCount(), static_cast<int>(sources.size()));
    // An empty string sorts before every name, so the first row always passes and each later one
    // must not sort below its predecessor.
    std::string previous;
    for (m_data.ReferrNames.First(); !m_data.ReferrNames.Eof(); m_data.ReferrNames.Next()) {
        std::string name = m_data.ReferrNames.Fields()[0]->AsString();
        EXPECT_LE(previous, name);
        previous = name;
    }
    // The library template holds no records, so its DISTINCT query returns no rows.
    EXPECT_EQ(m_data.SourceQueryLIB.RecordCount(), 0);
}

// ConnectHKDatabases connects RegisterData and ExternalDict and opens the five datasets listed
// below, leaving EMailTable and LibraryData closed. DisconnectHKDatabases closes both connections
// and their datasets, and a second connect works on the same module.
TEST_F(DataModuleStoresTest, ConnectAndDisconnectTheMainAndDictionaryStores) {
    m_data.ConnectHKDatabases();
    EXPECT_TRUE(m_data.RegisterData.Connected());
    EXPECT_TRUE(m_data.ExternalDict.Connected());
    for (TABSDataSet* dataSet : std::initializer_list<TABSDataSet*>{
             &m_data.RegisterTable, &m_data.lcAdminD, &m_data.ReferrNames, &m_data.ReferEmail, &m_data.SourceQuery})
        EXPECT_TRUE(dataSet->Active()) << dataSet->Name();
    EXPECT_FALSE(m_data.EMailTable.Active());
    EXPECT_FALSE(m_data.LibraryData.Connected());
    m_data.DisconnectHKDatabases();
    EXPECT_FALSE(m_data.RegisterData.Connected());
    EXPECT_FALSE(m_data.ExternalDict.Connected());
    EXPECT_FALSE(m_data.RegisterTable.Active());
    EXPECT_FALSE(m_data.ReferrNames.Active());
    // And again, as backup and repair do.
    m_data.ConnectHKDatabases();
    EXPECT_EQ(m_data.RegisterTable.RecordCount(), 40);
}

// The password differs from the installed one only in letter case, and that is enough to be
// refused. The throw leaves the connection closed and its table inactive.
TEST_F(DataModuleStoresTest, WrongPasswordLeavesTheConnectionClosed) {
    m_data.RegisterData.SetPassword("module-pass");
    EXPECT_ANY_THROW(m_data.ConnectHKDatabases());
    EXPECT_FALSE(m_data.RegisterData.Connected());
    EXPECT_FALSE(m_data.RegisterTable.Active());
}

}  // namespace
}  // namespace hadr
