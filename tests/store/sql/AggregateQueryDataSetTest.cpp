// A query dataset over an aggregate statement: its fields read as the values' types say, and the
// result is a temporary table that refuses every change, live asked for or not.
#include <gtest/gtest.h>

#include <functional>

#include "store/common/Errors.h"
#include "store/components/TABSQuery.h"
#include "tests/support/store/ComponentsFixture.h"

namespace quorvane::test {
namespace {

// Builds one database with a People table of five rows and opens query datasets over it. SetUp
// adds four people aged 25, 35, 40 and 30, and Eve with no age, so aggregates over Age see four
// values that sum to 130. Query sets the database, the SQL text and the live request before
// calling Open, so each test gets an already open dataset to walk with First, Next and Eof.
class AggregateQueryDataSetTest : public ComponentsFixture {
protected:
    void SetUp() override {
        Database("Agg");
        CreatePeople("Agg");
        TABSTable& t = Table("Agg");
        AddPerson(t, "Ann", 25);
        AddPerson(t, "Bob", 35);
        AddPerson(t, "Cid", 40);
        AddPerson(t, "Dan", 30);
        // Eve's age is left unset, so COUNT(*) gives 5 but COUNT(Age) gives 4, and the mean is 130
        // / 4 = 32.5.
        AddPerson(t, "Eve");
    }

    std::unique_ptr<TABSQuery> Query(const std::string& text, bool live) {
        auto query = std::make_unique<TABSQuery>();
        query->SetDatabaseName("Agg");
        query->SetSQLText(text);
        query->SetRequestLive(live);
        query->Open();
        return query;
    }
};

TEST_F(AggregateQueryDataSetTest, AGroupedResultIsATemporaryReadOnlyTable) {
    for (bool live : {false, true}) {
        std::unique_ptr<TABSQuery> q = Query(
            "SELECT COUNT(*) AS N, COUNT(Age) AS Aged, AVG(Age) AS Mean, MAX(Name) AS Latest, "
            "CAST(SUM(Age) AS STRING) AS Total FROM People",
            live);
        // Both passes of the loop expect a result that is not live, so a live request on an
        // aggregate is not honored.
        EXPECT_FALSE(q->Live());
        EXPECT_FALSE(q->CanModify());
        ASSERT_EQ(q->RecordCount(), 1);
        q->First();
        EXPECT_EQ(q->FieldByName("N").AsInteger(), 5);
        EXPECT_EQ(q->FieldByName("Aged").AsInteger(), 4);
        EXPECT_DOUBLE_EQ(q->FieldByName("Mean").AsFloat(), 32.5);
        EXPECT_EQ(q->FieldByName("Latest").AsString(), "Eve");
        EXPECT_EQ(q->FieldByName("Total").AsString(), "130");
        for (const auto& change :
             {std::function<void()>([&] { q->Edit(); }), std::function<void()>([&] { q->Append(); }),
              std::function<void()>([&] { q->Delete(); })}) {
            // Each attempt is made on the first record, and all three must throw the engine error;
            // reaching ADD_FAILURE means the change went through.
            q->First();
            try {
                change();
                ADD_FAILURE() << "a change was taken";
            } catch (const EABSEngineError& e) {
                EXPECT_STREQ(e.what(), "Quorvane Engine Error # -9 Cannot update record in temporary mode");
            }
        }
    }
}

TEST_F(AggregateQueryDataSetTest, GroupsInTheirOrder) {
    std::unique_ptr<TABSQuery> q = Query(
        "SELECT CASE WHEN MIN(Age) >= 30 THEN 'older' ELSE 'younger' END AS Kind, Age, COUNT(*) AS N FROM People "
        "GROUP BY Age HAVING COUNT(*) = 1 ORDER BY Age DESC",
        false);
    std::vector<std::string> rows;
    for (q->First(); !q->Eof(); q->Next()) {
        rows.push_back(q->FieldByName("Kind").AsString() + " " + q->FieldByName("Age").AsString() + " " +
                       q->FieldByName("N").AsString());
    }
    // Every age occurs once, so HAVING keeps all five groups. The null-age group sorts last and
    // its MIN(Age) is unknown, so it falls to ELSE. Its Age reads as an empty string, which leaves
    // two spaces.
    EXPECT_EQ(rows, (std::vector<std::string>{"older 40 1", "older 35 1", "older 30 1", "younger 25 1", "younger  1"}));
}

}  // namespace
}  // namespace quorvane::test
