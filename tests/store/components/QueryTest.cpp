// TABSQuery over the People table: live results that edit the base table, temporary results that
// refuse changes, the result's own order under navigation and changes, parameters, errors.
#include <gtest/gtest.h>

#include "store/common/Errors.h"
#include "store/components/TABSQuery.h"
#include "tests/support/store/ComponentsFixture.h"

namespace quorvane::test {
namespace {

// Five People rows; Eve has no age, and only Ann's and Cid's notes contain "tea". Later tests rely
// on these values, e.g. WHERE Age > 0 yields four rows.
class QueryTest : public ComponentsFixture {
protected:
    void SetUp() override {
        Database("Qry");
        CreatePeople("Qry");
        TABSTable& t = Table("Qry");
        AddPerson(t, "Ann", 25, {}, {}, "likes tea");
        AddPerson(t, "Bob", 35);
        AddPerson(t, "Cid", 40, {}, {}, "tea and cake");
        AddPerson(t, "Dan", 30);
        AddPerson(t, "Eve");
        // Keeps the open People table so tests can change or read the base table beside a query.
        m_people = &t;
    }

    // Each query is owned through a unique_ptr in m_queries, so the returned reference stays valid
    // when later calls grow the vector. open false lets a test set Params first or expect Open to
    // fail.
    TABSQuery& Query(const std::string& text, bool live = false, bool open = true) {
        auto query = std::make_unique<TABSQuery>();
        query->SetDatabaseName("Qry");
        query->SetSQLText(text);
        query->SetRequestLive(live);
        if (open) query->Open();
        m_queries.push_back(std::move(query));
        return *m_queries.back();
    }

    // Walks from First until Eof, so filters apply, and the current record is afterwards the last
    // row; AWhereOnAMemoReadsItForEachRecord reads Ann's notes that way.
    static std::vector<std::string> Column(TDataSet& data, const std::string& field = "Name") {
        std::vector<std::string> values;
        for (data.First(); !data.Eof(); data.Next()) values.push_back(data.FieldByName(field).AsString());
        return values;
    }

    // Destroys every query here, while the databases they name still exist.
    void TearDown() override { m_queries.clear(); }

    TABSTable* m_people = nullptr;
    std::vector<std::unique_ptr<TABSQuery>> m_queries;
};

using Strings = std::vector<std::string>;

// DISTINCT gives a temporary result. Before each try the cursor goes to First; Edit, Append and
// Delete are each refused with engine error -9 and the query stays in dsBrowse.
TEST_F(QueryTest, ATemporaryResultRefusesEveryChange) {
    TABSQuery& q = Query("SELECT DISTINCT Name FROM People ORDER BY Name DESC");
    EXPECT_FALSE(q.Live());
    EXPECT_FALSE(q.CanModify());
    EXPECT_EQ(Column(q), (Strings{"Eve", "Dan", "Cid", "Bob", "Ann"}));
    for (auto change : {std::function<void()>([&] { q.Edit(); }), std::function<void()>([&] { q.Append(); }),
                        std::function<void()>([&] { q.Delete(); })}) {
        q.First();
        try {
            change();
            ADD_FAILURE();
        } catch (const EABSEngineError& e) {
            EXPECT_EQ(e.Code(), -9);
            EXPECT_STREQ(e.what(), "Quorvane Engine Error # -9 Cannot update record in temporary mode");
        }
        EXPECT_EQ(q.State(), dsBrowse);
    }
    // Whole records asked without RequestLive are a temporary result as well.
    TABSQuery& all = Query("SELECT * FROM People");
    // No RequestLive flag, so even SELECT * is not live.
    EXPECT_FALSE(all.Live());
    EXPECT_THROW(all.Edit(), EABSEngineError);
}

// Age >= 30 gives Bob 35, Cid 40 and Dan 30 by name. Setting Bob's age to 20 writes to People and
// drops Bob from the result. Appending Abe, 50, puts him first by name, and deleting him brings
// People back to 5 rows. SetReadOnly then makes Edit fail with kDatasetReadOnly.
TEST_F(QueryTest, ALiveResultEditsTheBaseTableAndFollowsItsWhere) {
    TABSQuery& q = Query("SELECT * FROM People WHERE Age >= 30 ORDER BY Name", true);
    ASSERT_TRUE(q.Live());
    EXPECT_EQ(Column(q), (Strings{"Bob", "Cid", "Dan"}));
    EXPECT_EQ(q.RecordCount(), 3);
    q.First();
    q.Edit();
    q.FieldByName("Age").SetAsInteger(20);
    q.Post();
    m_people->Refresh();
    EXPECT_TRUE(m_people->Locate("Name", {Value::String("Bob")}));
    EXPECT_EQ(m_people->FieldByName("Age").AsInteger(), 20) << "the change is the table's";
    EXPECT_EQ(Column(q), (Strings{"Cid", "Dan"})) << "Bob no longer meets the WHERE condition";
    EXPECT_EQ(q.RecordCount(), 2);

    q.Append();
    q.FieldByName("Name").SetAsString("Abe");
    q.FieldByName("Age").SetAsInteger(50);
    q.Post();
    EXPECT_EQ(Column(q), (Strings{"Abe", "Cid", "Dan"}));
    q.First();
    q.Delete();
    EXPECT_EQ(m_people->RecordCount(), 5);
    EXPECT_EQ(Column(q), (Strings{"Cid", "Dan"}));

    q.SetReadOnly(true);
    q.First();
    try {
        q.Edit();
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kDatasetReadOnly);
    }
}

// By Age descending the rows are Cid 40, Bob 35, Dan 30, Ann 25, then Eve with no age. Posting Fay
// at 33 places her between Bob and Dan and leaves her current. Later Bob is deleted through
// m_people while the query sits on him: Next reaches Fay, Prior reaches Cid and five rows remain.
TEST_F(QueryTest, ALiveResultInAnOrderNoIndexGivesKeepsItThroughChanges) {
    TABSQuery& q = Query("SELECT * FROM People ORDER BY Age DESC", true);
    ASSERT_TRUE(q.Live());
    EXPECT_EQ(Column(q), (Strings{"Cid", "Bob", "Dan", "Ann", "Eve"})) << "null ages last when descending";
    q.Append();
    q.FieldByName("Name").SetAsString("Fay");
    q.FieldByName("Age").SetAsInteger(33);
    q.Post();
    EXPECT_EQ(q.FieldByName("Name").AsString(), "Fay");
    q.Next();
    EXPECT_EQ(q.FieldByName("Name").AsString(), "Dan") << "a posted record takes the place of its key";
    EXPECT_EQ(Column(q), (Strings{"Cid", "Bob", "Fay", "Dan", "Ann", "Eve"}));
    EXPECT_EQ(q.RecNo(), 6) << "on the last row";

    // Another dataset deletes the current record: the query goes on from its place.
    q.First();
    q.Next();  // Bob
    ASSERT_TRUE(m_people->Locate("Name", {Value::String("Bob")}));
    m_people->Delete();
    q.Next();
    EXPECT_EQ(q.FieldByName("Name").AsString(), "Fay");
    q.Prior();
    EXPECT_EQ(q.FieldByName("Name").AsString(), "Cid");
    q.Last();
    EXPECT_EQ(q.FieldByName("Name").AsString(), "Eve");
    EXPECT_EQ(q.RecordCount(), 5);
}

// Age > 0 drops Eve, leaving Cid 40, Bob 35, Dan 30, Ann 25; hence Dan is RecNo 3, Ann is RecNo 4
// and last, and RecNo 1 is Cid.
TEST_F(QueryTest, NavigationBookmarksAndLocateFollowTheResultOrder) {
    TABSQuery& q = Query("SELECT Name, Age FROM People WHERE Age > 0 ORDER BY Age DESC");
    EXPECT_EQ(q.FieldCount(), 2);
    EXPECT_EQ(q.RecordCount(), 4);
    ASSERT_TRUE(q.Locate("Name", {Value::String("Dan")}));
    EXPECT_EQ(q.RecNo(), 3);
    TBookmark dan = q.GetBookmark();
    q.Last();
    EXPECT_EQ(q.FieldByName("Name").AsString(), "Ann");
    EXPECT_EQ(q.RecNo(), 4);
    q.GotoBookmark(dan);
    EXPECT_EQ(q.FieldByName("Age").AsInteger(), 30);
    q.Prior();
    EXPECT_EQ(q.FieldByName("Name").AsString(), "Bob");
    q.SetRecNo(1);
    EXPECT_EQ(q.FieldByName("Name").AsString(), "Cid");
}

TEST_F(QueryTest, AWhereOnAMemoReadsItForEachRecord) {
    TABSQuery& q = Query("SELECT * FROM People WHERE Notes LIKE '%tea%' ORDER BY Name DESC", true);
    // Only Ann's and Cid's notes match; after the walk the current row is Ann, whose notes are
    // checked next.
    EXPECT_EQ(Column(q), (Strings{"Cid", "Ann"}));
    EXPECT_EQ(q.FieldByName("Notes").AsString(), "likes tea");
}

// Unopened, so Params can be filled first; ParamByName matches "minage" to MinAge regardless of
// case. Age > 26 and not Cid leaves Bob and Dan. With Skip set to null the value comes from the
// master's Skip column, Bob, while MinAge stays 26 from Params, leaving Cid and Dan.
TEST_F(QueryTest, ParametersComeFromParamsThenFromTheDataSource) {
    TABSQuery& q = Query("SELECT Name FROM People WHERE Age > :MinAge AND Name <> :Skip ORDER BY Name", false, false);
    ASSERT_EQ(q.Params().Count(), 2) << "ParamCheck made the list from the text";
    EXPECT_EQ(q.Params()[0].Name, "MinAge");
    q.Params().ParamByName("minage").Value = Value::Integer(26);
    q.Params().ParamByName("Skip").Value = Value::String("Cid");
    q.Open();
    EXPECT_EQ(Column(q), (Strings{"Bob", "Dan"}));

    // A parameter Params leaves null takes the master's field of that name.
    TABSQuery& master = Query("SELECT Name AS Skip, Age AS MinAge FROM People WHERE Name = 'Bob'");
    TDataSource source;
    source.SetDataSet(&master);
    q.Close();
    q.Params().ParamByName("Skip").Value = Value();
    q.SetDataSource(&source);
    q.Open();
    EXPECT_EQ(Column(q), (Strings{"Cid", "Dan"})) << "older than 26 (Params) and not Bob (the master)";

    // With ParamCheck on, the list is rebuilt from the new text, keeping MinAge's value, and the
    // unnamed ? becomes Param1. With ParamCheck off, the next text leaves the list as it was, so
    // Other has no entry. The master is also removed, so Open fails with kSqlParameterNotFound.
    q.SetSQLText("SELECT Name FROM People WHERE Age > :MinAge OR Name = ?");
    ASSERT_EQ(q.Params().Count(), 2);
    EXPECT_EQ(q.Params()[0].Value, Value::Integer(26)) << "values of names kept";
    EXPECT_EQ(q.Params()[1].Name, "Param1");
    q.SetParamCheck(false);
    q.SetSQLText("SELECT Name FROM People WHERE Name = :Other");
    EXPECT_EQ(q.Params().Count(), 2) << "without ParamCheck the list stays";
    source.SetDataSet(nullptr);
    try {
        q.Open();
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kSqlParameterNotFound);
        EXPECT_EQ(e.Text(), "Value for parameter 'Other' not found");
    }
}

TEST_F(QueryTest, AStatementThatFailsLeavesTheQueryClosedAndTheDatabaseFree) {
    // m_databases.front() is the Qry database made in SetUp. After each failed Open, its dataset
    // count must be unchanged, so a failed query does not stay attached.
    TABSDatabase& database = *m_databases.front();
    const int attached = database.DataSetCount();
    for (const char* text : {"SELECT * FROM Nowhere", "SELECT Nothing FROM People", "SELEC * FROM People", ""}) {
        TABSQuery& q = Query(text, false, false);
        EXPECT_THROW(q.Open(), EABSException) << text;
        EXPECT_FALSE(q.Active()) << text;
        EXPECT_EQ(database.DataSetCount(), attached) << text;
    }
}

TEST_F(QueryTest, AFilterAppliesToTheResultRows) {
    // Filter comparisons are case-sensitive until foCaseInsensitive is set; then Dan (30) and Bob
    // (35) match in Age order. RecordCount counts only filtered rows, 2, and 4 again once
    // filtering is off.
    TABSQuery& q = Query("SELECT DISTINCT Name, Age FROM People WHERE Age > 0 ORDER BY Age");
    q.SetFilter("Name = 'bob' OR Name = 'DAN'");
    q.SetFiltered(true);
    EXPECT_EQ(Column(q), (Strings{})) << "case-sensitive by default";
    q.SetFilterOptions(foCaseInsensitive);
    EXPECT_EQ(Column(q), (Strings{"Dan", "Bob"}));
    EXPECT_EQ(q.RecordCount(), 2);
    q.SetFiltered(false);
    EXPECT_EQ(q.RecordCount(), 4);
}

TEST_F(QueryTest, ATemporaryResultKeepsItsRowsUntilReopened) {
    TABSQuery& q = Query("SELECT Name, Age FROM People ORDER BY Name");
    m_people->First();
    m_people->Delete();  // Ann
    // The temporary result is not affected by the delete through the table; only reopening runs
    // the statement again and drops Ann.
    EXPECT_EQ(Column(q), (Strings{"Ann", "Bob", "Cid", "Dan", "Eve"}));
    q.Close();
    q.Open();
    EXPECT_EQ(Column(q), (Strings{"Bob", "Cid", "Dan", "Eve"}));
}

}  // namespace
}  // namespace quorvane::test
