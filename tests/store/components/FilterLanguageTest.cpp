// Filters of the expression language on table datasets: which records a filter shows, the options,
// record counts, positioning, and what an error leaves behind. Also: every filter text the
// application writes compiles against the register's layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/common/Dates.h"
#include "store/common/Errors.h"
#include "store/sql/TABSExpression.h"
#include "tests/support/store/ComponentsFixture.h"
#include "tests/support/store/RegisterLayout.h"

namespace quorvane::test {
namespace {

// Gives the day number that AddPerson takes for Born.
int32_t Day(int y, int m, int d) {
    return DayNumberFromCivil(y, m, d);
}

class FilterLanguageTest : public ComponentsFixture {
protected:
    // Seven records: the third has an empty name and is shown as "-"; Eve has a null age and a
    // 2007 birth date; "ab" and "abc" test partial comparison and case.
    void SetUp() override {
        Database("Lang");
        CreatePeople("Lang");
        TABSTable& t = Table("Lang");
        AddPerson(t, "Ann", 25, Day(2008, 1, 5), true, "alpha *");
        AddPerson(t, "Bob", 35, Day(2008, 3, 31), false, "BETA");
        AddPerson(t, "", 40);
        AddPerson(t, "Dan", 30, Day(2008, 4, 1), true, "gamma word");
        AddPerson(t, "Eve", {}, Day(2007, 12, 31));
        AddPerson(t, "ab", 1);
        AddPerson(t, "abc", 2);
        t.Close();
    }

    // The Name of every record the filter shows, in physical (insertion) order; "-" for no name.
    std::vector<std::string> Shown(const std::string& filter, TFilterOptions options = 0) {
        // Sets the filter and its options while the dataset is closed, then opens it. The count
        // check requires RecordCount to agree with the number of records walked.
        TABSTable& t = Table("Lang", "People", "", false);
        t.SetFilter(filter);
        t.SetFilterOptions(options);
        t.SetFiltered(true);
        t.Open();
        std::vector<std::string> names;
        for (t.First(); !t.Eof(); t.Next()) {
            names.push_back(t.FieldByName("Name").IsNull() ? "-" : t.FieldByName("Name").AsString());
        }
        EXPECT_EQ(t.RecordCount(), static_cast<int>(names.size())) << filter;
        t.Close();
        return names;
    }
};

using NameList = std::vector<std::string>;

TEST_F(FilterLanguageTest, RecordsShownByTheApplicationsKindsOfFilter) {
    // Expected results: a missing space before AND still parses. A trailing * in = compares a
    // prefix unless foNoPartialCompare is set. Like and = are case-sensitive unless
    // foCaseInsensitive is set, so UPPER('%word%') finds "gamma word" only with that option. IN
    // matches Dan and Eve with no options. AND binds tighter than OR, so Dan (30) passes the first
    // part while Ann (25) does not, and ab passes the second. Fields may be qualified by table.
    const struct {
        std::string filter;
        TFilterOptions options;
        NameList shown;
    } cases[] = {
        {"Born >= '1/5/2008' AND Born <= '3/31/2008'", 0, {"Ann", "Bob"}},
        {"Born >= '1/5/2008'AND Born <= '3/31/2008'", 0, {"Ann", "Bob"}},
        {"Born <= '3/31/2008'", 0, {"Ann", "Bob", "-", "Eve", "ab", "abc"}},
        {"Born = '2008-03-31'", 0, {"Bob"}},
        {"Active = True", 0, {"Ann", "Dan"}},
        {"Active = False", 0, {"Bob"}},
        {"Name = ''", 0, {"-"}},
        {"Name <> ''", 0, {"Ann", "Bob", "Dan", "Eve", "ab", "abc"}},
        {"Notes Like '%*%'", 0, {"Ann"}},
        {"Notes Like '%WORD%'", 0, {}},
        {"Notes Like UPPER('%word%')", 0, {}},
        {"Notes Like UPPER('%word%')", foCaseInsensitive, {"Dan"}},
        {"Notes Like '%BETA%' OR Notes Like '%WORD%'", 0, {"Bob"}},
        {"Name = 'ab*'", 0, {"ab", "abc"}},
        {"Name = 'ab*'", foNoPartialCompare, {}},
        {"Name Like 'a%'", 0, {"ab", "abc"}},
        {"Name Like 'a%'", foCaseInsensitive, {"Ann", "ab", "abc"}},
        {"Name = 'ANN'", foCaseInsensitive | foNoPartialCompare, {"Ann"}},
        {"Age = 40", 0, {"-"}},
        {"Age <> 40", 0, {"Ann", "Bob", "Dan", "ab", "abc"}},  // Eve's null age is unknown: hidden
        {"Age BETWEEN 25 AND 35 AND NOT Active", 0, {"Bob"}},
        {"Name IN ('EVE', 'dan')", 0, {"Dan", "Eve"}},
        {"Id = 3", 0, {"-"}},
        {"Active = True OR Age > 30", 0, {"Ann", "Bob", "-", "Dan"}},
        {"Active = True AND Age > 25 OR Name = 'ab'", 0, {"Dan", "ab"}},
        {"People.Age < 2", 0, {"ab"}},
        {"FALSE", 0, {}},
        {"NOT (Age > 1)", 0, {"ab"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Shown(c.filter, c.options), c.shown) << c.filter;
}

TEST_F(FilterLanguageTest, AnEmptyFilterShowsEverythingAndABlankOneIsRefused) {
    // Empty text means no filter, so all seven records show. Text holding only blanks and a
    // comment is refused with kSqlBlankCommand, and Filtered stays false.
    EXPECT_EQ(Shown("").size(), 7u);
    TABSTable& t = Table("Lang");
    t.SetFilter("  /* nothing */ ");
    try {
        t.SetFiltered(true);
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kSqlBlankCommand);
        EXPECT_EQ(e.Text(), "Blank SQL command");
    }
    EXPECT_FALSE(t.Filtered());
}

// Born = 5 compares a date with an integer and fails when filtering is switched on. The dataset
// stays unfiltered on Dan, its next record in insertion order is Eve, and all 7 records count.
TEST_F(FilterLanguageTest, AnEvaluationErrorOnSwitchingOnLeavesTheDatasetOnItsRecordUnfiltered) {
    TABSTable& t = Table("Lang");
    t.Locate("Name", {Value::String("Dan")});
    t.SetFilter("Born = 5");
    try {
        t.SetFiltered(true);
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kSqlCannotCompare);
    }
    EXPECT_FALSE(t.Filtered());
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Dan");
    t.Next();
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Eve") << "the cursor is back on the record";
    EXPECT_EQ(t.RecordCount(), 7);
}

// Born > Notes converts each record's Notes to a date. Next reaches B, whose note does not
// convert, so the move throws and leaves the dataset on A. Prior from A then reports Bof.
TEST_F(FilterLanguageTest, AnEvaluationErrorWhileMovingLeavesTheDatasetOnItsRecord) {
    Database("Odd");
    CreatePeople("Odd");
    TABSTable& t = Table("Odd");
    AddPerson(t, "A", 1, Day(2008, 1, 5), {}, "1/1/2000");
    AddPerson(t, "B", 2, Day(2008, 1, 5), {}, "not a date");
    AddPerson(t, "C", 3, Day(2008, 1, 5), {}, "1/1/2000");
    t.SetFilter("Born > Notes");
    t.SetFiltered(true);
    EXPECT_EQ(t.FieldByName("Name").AsString(), "A");
    try {
        t.Next();
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.Text(), "'not a date' is not a valid date");
    }
    EXPECT_EQ(t.FieldByName("Name").AsString(), "A");
    t.Prior();
    EXPECT_TRUE(t.Bof()) << "the cursor went back to A, the first record";
    EXPECT_EQ(t.FieldByName("Name").AsString(), "A");
}

// Changing the options or the text of a filtered dataset recompiles it and goes to the first
// record. Ignoring case adds Ann for 3 records. Age > 30 keeps Bob (35) and the unnamed record
// (40), whose age 40 the failed change must leave current.
TEST_F(FilterLanguageTest, ChangingTextOrOptionsOfAFilteredDatasetRecompilesAndGoesToTheFirstRecord) {
    TABSTable& t = Table("Lang");
    t.SetFilter("Name Like 'a%'");
    t.SetFiltered(true);
    EXPECT_EQ(t.RecordCount(), 2);
    t.Last();
    t.SetFilterOptions(foCaseInsensitive);
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_TRUE(t.Bof());
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Ann");
    t.Last();
    t.SetFilter("Age > 30");
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Bob");
    // A change that fails keeps the filter in force and the record current.
    t.Next();
    EXPECT_THROW(t.SetFilter("Age >"), EABSException);
    EXPECT_EQ(t.Filter(), "Age > 30");
    EXPECT_EQ(t.FieldByName("Age").AsInteger(), 40);
    EXPECT_EQ(t.RecordCount(), 2);
}

// t's count follows the other dataset's edit and delete without a refresh: Bob becoming active
// gives 3, and deleting him gives 2.
TEST_F(FilterLanguageTest, CountsFollowPostedChanges) {
    TABSTable& t = Table("Lang");
    t.SetFilter("Active = True");
    t.SetFiltered(true);
    EXPECT_EQ(t.RecordCount(), 2);
    TABSTable& other = Table("Lang");
    other.Locate("Name", {Value::String("Bob")});
    other.Edit();
    other.FieldByName("Active").SetAsBoolean(true);
    other.Post();
    EXPECT_EQ(t.RecordCount(), 3);
    other.Delete();
    EXPECT_EQ(t.RecordCount(), 2);
}

// The filter is compiled only at Open. An unknown field makes Open throw and leaves the dataset
// inactive. Once the text is corrected, Age >= 30 passes Bob, Dan and the unnamed record.
TEST_F(FilterLanguageTest, AFilterSetOnAClosedDatasetIsCompiledWhenItOpens) {
    TABSTable& t = Table("Lang", "People", "", false);
    t.SetFilter("Nope = 1");
    t.SetFiltered(true);  // closed: nothing is compiled yet
    try {
        t.Open();
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kSqlFieldNotFound);
        EXPECT_EQ(e.Text(), "Field 'Nope' not found");
    }
    EXPECT_FALSE(t.Active());
    t.SetFilter("Age >= 30");
    t.Open();
    EXPECT_EQ(t.RecordCount(), 3);
}

// Notes reads back on the current record both when the filter uses Notes and when it does not.
// Switching to Age = 30 moves to Dan.
TEST_F(FilterLanguageTest, MemoValuesAreThereWhetherOrNotTheFilterReadsThem) {
    TABSTable& t = Table("Lang");
    t.SetFilter("Notes Like '%a%'");
    t.SetFiltered(true);
    EXPECT_EQ(t.FieldByName("Notes").AsString(), "alpha *");
    t.SetFilter("Age = 30");
    EXPECT_EQ(t.FieldByName("Notes").AsString(), "gamma word");
}

// The filter texts the application builds, character for character, against the register's layout.
TEST(FilterApplicationTextsTest, EveryTextTheApplicationWritesCompiles) {
    // Compiles each text against the register layout without any dataset, through a resolver
    // scoped to kRegisterTable. Every text must compile to a boolean, and any exception is
    // reported together with its text. The texts include doubled quotes, bracketed names, names
    // with '#', table-qualified names, and AND without a space before it.
    const TableSchema schema = RegisterLayoutSchema();
    const std::string table = kRegisterTable;
    const SchemaFieldResolver resolver(schema, table);
    const char* const texts[] = {
        "REFERDATE >= '1/1/2008'AND REFERDATE <= '1/31/2008'",
        "REFERDATE >= '1/5/2008'AND REFERDATE <= '3/31/2008' AND DISPNOTIFI >= '1/1/2008'AND DISPNOTIFI <= '1/31/2008'",
        "DISPNOTIFI >= '12/30/1899'AND DISPNOTIFI <= '12/30/1899'",
        "REFERRER = 'O''Neil'",
        "REFERRER = 'Smith' And REFERRER = 'Jones'",
        "SIGNI = True",
        "SIGNI = True AND SIGNI = TRUE",
        "ASSESSED = 'Surveillance'",
        "CheckThis=True",
        "REFERRER = 'A' AND ( CheckThis=True)",
        " ADDREFER = TRUE ",
        "SIGNI = True AND ADDREFER = TRUE",
        "Source = 'Web' OR Source = 'Mail'",
        "REFERRER = 'A' AND Source = 'X' OR Source = 'Y'",
        " DEANotified = TRUE ",
        "ImportIn = True",
        "ImportIn = True AND ImportIn = TRUE",
        "LibOut = True AND LibOut = TRUE",
        "DayChkSQ Like '%0001-PRIM%'",
        "SIGNI = True AND DayChkSQ Like '%%'",
        "ReferSub Like UPPER('%smith%') OR Dispos Like UPPER('%smith%') OR DEACaseAgent Like UPPER('%smith%') OR "
        "MemHold Like UPPER('%smith%')",
        " (ReferSub Like '%SMITH%' AND ReferSub like '%JONES%' ) OR (Dispos Like '%SMITH%' AND Dispos Like "
        "'%JONES%' ) OR (DEACaseAgent Like '%SMITH%' AND DEACaseAgent Like '%JONES%' ) OR (MemHold Like '%SMITH%' "
        "AND MemHold Like '%JONES%')",
        " (ReferSub Like '%SMITH%'  OR ReferSub like '%JONES%')  OR (Dispos Like '%SMITH%' OR Dispos Like "
        "'%JONES%')  OR (DEACaseAgent Like '%SMITH%' OR DEACaseAgent Like '%JONES%')  OR (MemHold Like '%SMITH%' "
        "OR MemHold Like '%JONES%')",
        "DupMark Like '%*%'",
        "RecNo=123",
        "[VITAL#] = 'x' AND VITAL# = 'x'",
        "Ledgra.Source = 'Web'",
    };
    for (const char* text : texts) {
        try {
            const TABSExpression condition = TABSExpression::CompileFilter(text, resolver, {false, true});
            EXPECT_EQ(condition.Type(), ExpressionType::kBoolean) << text;
        } catch (const std::exception& e) {
            ADD_FAILURE() << text << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace quorvane::test
