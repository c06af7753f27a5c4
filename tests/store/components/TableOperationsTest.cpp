/*
 * Checks table-level operations and database lifetime on the Ops database, whose People table
 * SetUp creates. It covers refused opens, emptying, recreating and deleting People while other
 * cursors use it, field definitions built from persistent fields, and a temporary database made
 * from a file path. It also checks how KeepConnection, closing the database and CloseDataSets
 * treat the attached datasets and queries. Failures from the engine arrive as EABSException with a
 * native code; component errors are EDatabaseError whose text starts with the component's name.
 */
#include <gtest/gtest.h>

#include "store/common/Errors.h"
#include "store/components/TABSQuery.h"
#include "store/components/TABSSession.h"
#include "tests/support/store/ComponentsFixture.h"
#include "tests/support/store/TempDir.h"

namespace quorvane::test {
namespace {

class TableOperationsTest : public ComponentsFixture {
protected:
    void SetUp() override {
        Database("Ops");
        CreatePeople("Ops");
    }
};

// Either way the refused Open must leave the table inactive and attached to no database.
TEST_F(TableOperationsTest, OpeningErrors) {
    struct Case {
        const char* name;
        const char* database;
        const char* table;
        const char* text;
        int nativeCode;  // 0: a component error
    };
    const Case cases[] = {
        {"no database named", "", "People", "WordTAB: DatabaseName property is blank", 0},
        {"no such table", "Ops", "Nothing", "Table 'Nothing' not found - Native error: 20132", 20132},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TABSTable& t = Table(c.database, c.table, "", false);
        // The component name starts the text of component errors, as in the first case.
        t.SetName("WordTAB");
        try {
            t.Open();
            ADD_FAILURE();
        } catch (const EABSException& e) {
            EXPECT_EQ(e.NativeCode(), c.nativeCode);
            EXPECT_STREQ(e.what(), c.text);
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(c.nativeCode, 0);
            EXPECT_STREQ(e.what(), c.text);
        }
        EXPECT_FALSE(t.Active());
        EXPECT_EQ(t.Database(), nullptr);
    }
}

// reader keeps People open, so EmptyTable through a second, closed component fails with 20242 and
// leaves both rows. After reader closes, the table empties. The next AddPerson returns 3 after the
// two earlier rows, so emptying does not reset the counter.
TEST_F(TableOperationsTest, EmptyTableRefusesWhileAnotherDatasetHasItOpen) {
    TABSTable& reader = Table("Ops");
    AddPerson(reader, "kept");
    AddPerson(reader, "kept too");
    TABSTable& emptier = Table("Ops", "People", "", false);
    try {
        emptier.EmptyTable();
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), 20242);
        EXPECT_EQ(e.Text(),
                  "Cannot access table 'People' in exclusive mode. Probably the table is open by another cursors");
    }
    EXPECT_EQ(reader.RecordCount(), 2);
    reader.Close();
    emptier.EmptyTable();
    reader.Open();
    EXPECT_EQ(reader.RecordCount(), 0);
    EXPECT_EQ(AddPerson(reader, "after"), 3) << "the auto-increment counter goes on";
}

// EmptyTable of a missing table fails with 20133, where Open of a missing table gives 20132.
TEST_F(TableOperationsTest, EmptyTableOfAMissingTable) {
    TABSTable& t = Table("Ops", "Ghost", "", false);
    try {
        t.EmptyTable();
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), 20133);
        EXPECT_EQ(e.Text(), "Table 'Ghost' not found");
    }
}

// People is closed first because CreateTable over a table in use fails, as the next test shows.
// The new table has no rows, two fields, and ixCaseInsensitive puts Word in CaseInsFields; calling
// CreateTable again while the table is open throws EDatabaseError.
TEST_F(TableOperationsTest, CreateTableReplacesAnExistingTable) {
    TABSTable& people = Table("Ops");
    AddPerson(people, "old");
    people.Close();
    TABSTable& t = Table("Ops", "PEOPLE", "", false);
    t.FieldDefs().Add("Word", ftString, 40);
    t.FieldDefs().Add("Position", ftInteger);
    t.IndexDefs().Add("Word", "Word", ixCaseInsensitive);
    t.CreateTable();
    t.Open();
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_EQ(t.FieldCount(), 2);
    EXPECT_EQ(t.IndexDefs()[0].CaseInsFields, "Word");
    EXPECT_THROW(t.CreateTable(), EDatabaseError) << "an open table is not recreated";
}

// With People open in another cursor, CreateTable fails with 20242 and the open table keeps its
// six fields.
TEST_F(TableOperationsTest, CreateTableRefusesToDropATableInUse) {
    TABSTable& open = Table("Ops");
    TABSTable& t = Table("Ops", "People", "", false);
    t.FieldDefs().Add("Other", ftInteger);
    try {
        t.CreateTable();
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), 20242);
    }
    EXPECT_EQ(open.FieldCount(), 6);
}

TEST_F(TableOperationsTest, FieldDefinitionsFromPersistentFields) {
    TABSTable& t = Table("Ops", "Words", "", false);
    t.FieldDefs().Add("Word", ftString, 40);
    // "word" matches the existing "Word" definition despite the case, so that definition keeps
    // size 40. Only Count is added, giving two definitions.
    t.AddField("word", ftString, 10);  // has a definition already
    t.AddField("Count", ftInteger);
    t.CreateTable();
    t.Open();
    ASSERT_EQ(t.FieldDefs().Count(), 2);
    EXPECT_EQ(t.FieldDefs()[0].Size, 40u);
    EXPECT_EQ(t.FieldDefs()[1].Name, "Count");
}

// DeleteTable closes the table before removing it, and a second DeleteTable throws. Exists returns
// false, rather than throwing, for a blank or unknown database name.
TEST_F(TableOperationsTest, ExistsAndDeleteTable) {
    TABSTable& t = Table("Ops");
    EXPECT_TRUE(t.Exists());
    t.DeleteTable();
    EXPECT_FALSE(t.Active());
    EXPECT_FALSE(t.Exists());
    EXPECT_THROW(t.DeleteTable(), EABSException);
    EXPECT_FALSE(Table("", "People", "", false).Exists());
    EXPECT_FALSE(Table("NoSuchAlias", "People", "", false).Exists());
}

TEST_F(TableOperationsTest, UnknownDatabaseNameIsATemporaryComponentOverThatFile) {
    TempDir dir;
    std::string path = dir.File("direct.abs");
    {
        TABSDatabase maker;
        maker.SetDatabaseName("Maker");
        maker.SetDatabaseFileName(path);
        maker.CreateDatabase();
        TABSTable t;
        t.SetDatabaseName("Maker");
        t.SetTableName("T");
        t.FieldDefs().Add("A", ftInteger);
        t.CreateTable();
    }
    // An unknown database name that is a file path makes the default session create a temporary,
    // silent database registered under that path. It is freed when its last dataset closes.
    TABSTable& t = Table(path, "T");
    TABSDatabase* temporary = TABSSession::Default().FindDatabase(path);
    ASSERT_NE(temporary, nullptr);
    EXPECT_TRUE(temporary->IsTemporary());
    EXPECT_TRUE(temporary->SilentMode());
    EXPECT_EQ(t.Database(), temporary);
    t.Close();
    EXPECT_EQ(TABSSession::Default().FindDatabase(path), nullptr) << "freed with its last dataset";
}

TEST_F(TableOperationsTest, KeepConnectionDecidesWhetherTheDatabaseStaysConnected) {
    // Each round starts from a closed database with two tables using it. Closing one keeps it
    // connected; closing the last disconnects it only when KeepConnection is false.
    TABSDatabase& database = *m_databases.front();
    database.Close();
    for (bool keep : {true, false}) {
        database.SetKeepConnection(keep);
        TABSTable& a = Table("Ops");
        TABSTable& b = Table("Ops");
        EXPECT_EQ(database.UseCount(), 2);
        a.Close();
        EXPECT_TRUE(database.Connected());
        b.Close();
        EXPECT_EQ(database.Connected(), keep);
        database.Close();
    }
}

// Closing the database closes its datasets from the last opened to the first and detaches them
// all.
TEST_F(TableOperationsTest, ClosingTheDatabaseClosesItsDatasets) {
    TABSTable& a = Table("Ops");
    TABSTable& b = Table("Ops");
    std::vector<TABSTable*> closed;
    a.AfterClose = [&](TDataSet&) { closed.push_back(&a); };
    b.AfterClose = [&](TDataSet&) { closed.push_back(&b); };
    m_databases.front()->Close();
    EXPECT_EQ(closed, (std::vector<TABSTable*>{&b, &a})) << "from the last to the first";
    EXPECT_FALSE(a.Active());
    EXPECT_EQ(m_databases.front()->DataSetCount(), 0);
}

TEST_F(TableOperationsTest, AQueryOpensItsStatementThroughTheQueryLanguage) {
    TABSQuery query;
    query.SetDatabaseName("Ops");
    // The bracketed names and the CRLF are accepted: SQL() splits the text into two lines. Opening
    // attaches the query to the database and closing detaches it.
    query.SetSQLText("Select DISTINCT [People].[Name] FROM [People]\r\nORDER BY [People].[Name]");
    EXPECT_EQ(query.SQL().size(), 2u);
    query.Open();
    EXPECT_TRUE(query.Active());
    EXPECT_EQ(query.FieldCount(), 1);
    EXPECT_EQ(m_databases.front()->DataSetCount(), 1);
    query.Close();
    EXPECT_EQ(m_databases.front()->DataSetCount(), 0);
}

TEST_F(TableOperationsTest, CloseDataSetsClosesQueriesFirstThenTheRestFromTheLast) {
    std::vector<std::string> closed;
    auto opened = [&](TDataSet& d, const char* name) {
        d.SetName(name);
        d.AfterClose = [&closed](TDataSet& self) { closed.push_back(self.Name()); };
        d.Open();
    };
    // Datasets open in the order t1, q1, t2, q2. CloseDataSets closes the queries first, in their
    // opening order, and then the tables from the last opened. The refused Edit confirms q1 is a
    // temporary result and leaves it open for the close.
    TABSTable& t1 = Table("Ops", "People", "", false);
    TABSQuery q1, q2;
    q1.SetDatabaseName("Ops");
    q2.SetDatabaseName("Ops");
    q1.SetSQLText("SELECT * FROM People");  // a temporary (not live) result
    q2.SetSQLText("SELECT * FROM People");
    TABSTable& t2 = Table("Ops", "People", "", false);
    opened(t1, "t1");
    opened(q1, "q1");
    opened(t2, "t2");
    opened(q2, "q2");
    try {
        q1.Edit();
        ADD_FAILURE();
    } catch (const EABSEngineError& e) {
        EXPECT_EQ(e.Code(), -9);
        EXPECT_STREQ(e.what(), "Quorvane Engine Error # -9 Cannot update record in temporary mode");
    }
    m_databases.front()->CloseDataSets();
    EXPECT_EQ(closed, (std::vector<std::string>{"q1", "q2", "t2", "t1"}));
}

}  // namespace
}  // namespace quorvane::test
