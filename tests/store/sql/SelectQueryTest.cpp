// SELECT end to end over a small register: the application's fixed queries as they stand, the clauses,
// live and temporary results, parameters and every error of the statement.
#include <gtest/gtest.h>

#include <algorithm>

#include "store/common/Errors.h"
#include "store/platform/Collation.h"
#include "store/sql/ResultTable.h"
#include "store/sql/SelectQuery.h"
#include "tests/store/sql/SelectTestSupport.h"

namespace quorvane::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Renders a value for comparison: null as "<null>", a string as its text, a float through
// to_string, and every other kind (integer, date, boolean) as its integer part.
std::string Show(const Value& v) {
    switch (v.kind) {
        case Value::Kind::kNull:
            return "<null>";
        case Value::Kind::kString:
            return v.s;
        case Value::Kind::kFloat:
            return std::to_string(v.f);
        default:
            return std::to_string(v.i);
    }
}

// The register the fixed queries run over, in physical (scan) order.
class SelectQueryTest : public ::testing::Test {
protected:
    // Seven records whose DayChkNo is 1 to 7 in scan order. Empty strings appear as "<null>" in
    // the expected results.
    void SetUp() override {
        Add("Doe, Jane", "jane@doe.org", "Tip", "DEA", "R-1", "Zulu case");
        Add("Adams, Al", "al@x.org", "Call", "Case Support", "R-2", "Alpha case");
        Add("Doe, Jane", "jane@doe.org", "Tip", "DEA", {}, "Mike case");
        Add({}, "anon@x.org", {}, "Surveillance", "R-1", {});
        Add("Baker, Bo", {}, "Call", {}, "R-3", "Bravo case");
        Add("Adams, Al", "al2@x.org", "Walk-in", "DEA", {}, "Echo case");
        Add("Zed, Zoe", "al@x.org", "Tip", "Case Support", "R-2", "Delta case");
    }

    void Add(const std::string& referrer, const std::string& email, const std::string& source,
             const std::string& assessed, const std::string& vital, const std::string& subject) {
        // RecordCount() is read before this record is added, so the first record gets DayChkNo 1
        // and the seventh gets 7.
        m_store.Add({{LF::REFERRER, SelectStore::Text(referrer)},
                     {LF::ReferrerEmail, SelectStore::Text(email)},
                     {LF::Source, SelectStore::Text(source)},
                     {LF::ASSESSED, SelectStore::Text(assessed)},
                     {LF::VITAL, SelectStore::Text(vital)},
                     {LF::REFERSUB, SelectStore::Text(subject)},
                     {LF::DayChkNo, Value::Integer(static_cast<int64_t>(m_store.Ledgra().RecordCount()) + 1)}});
    }

    // Non-live with no parameters by default. Query always opens non-live.
    SelectResult Open(const std::string& text, bool live = false, const SqlParameters& parameters = {}) {
        return OpenSelect(m_store.GetStore(), text, parameters, live);
    }

    Rows Query(const std::string& text, const SqlParameters& parameters = {}) {
        Rows rows;
        ForEachResultRecord(Open(text, false, parameters), [&rows](const Record& record) {
            std::vector<std::string> row;
            for (const Value& v : record) row.push_back(Show(v));
            rows.push_back(row);
        });
        return rows;
    }

    // One column of every row.
    std::vector<std::string> Column(const std::string& text, size_t column = 0, const SqlParameters& parameters = {}) {
        std::vector<std::string> values;
        // at() throws std::out_of_range for a column past the row's end; that is not an engine
        // error.
        for (const auto& row : Query(text, parameters)) values.push_back(row.at(column));
        return values;
    }

    std::vector<std::string> Names(const SelectResult& result) {
        std::vector<std::string> names;
        // Gives the result table's column names in order, which shows hidden sort columns and
        // renames.
        for (const FieldDef& field : result.table->Schema().fields) names.push_back(field.name);
        return names;
    }

    SelectStore m_store;
};

TEST_F(SelectQueryTest, TheFixedQueriesRunAsTheyStand) {
    using Strings = std::vector<std::string>;
    // A query text with the first column it must give, checked in order.
    struct Case {
        const char* name;
        const char* text;
        Strings firstColumn;
    } cases[] = {
        {"ReferrNames",
         "Select DISTINCT [Ledgra].[Referrer] FROM [Ledgra] ORDER BY [Ledgra].[Referrer]",
         {"<null>", "Adams, Al", "Baker, Bo", "Doe, Jane", "Zed, Zoe"}},
        // Each address once, sorted by the referrer of the first record met with it.
        {"ReferEmail",
         "Select DISTINCT [Ledgra].[ReferrerEmail] FROM [Ledgra]ORDER BY [Ledgra].[Referrer]",
         {"anon@x.org", "al@x.org", "al2@x.org", "<null>", "jane@doe.org"}},
        {"SourceQuery",
         "Select DISTINCT [Ledgra].[Source] FROM [Ledgra] ORDER BY [Ledgra].[Source]",
         {"<null>", "Call", "Tip", "Walk-in"}},
        {"TypeAct",
         "Select DISTINCT [Ledgra].[Assessed] FROM [Ledgra] ORDER BY [Ledgra].[Assessed]",
         {"<null>", "Case Support", "DEA", "Surveillance"}},
        {"EmailNamesQuery",
         "Select DISTINCT [Ledgra].[Referrer], [Ledgra].[ReferrerEmail] FROM [Ledgra] where [Referrer]<>'' and "
         "[ReferrerEmail]<>'' ORDER BY [Ledgra].[Referrer]",
         {"Adams, Al", "Adams, Al", "Doe, Jane", "Zed, Zoe"}},
        {"ResponseLIB",
         "Select DISTINCT [Ledgra].[VITAL#] FROM [Ledgra] ORDER BY [Ledgra].[VITAL#]",
         {"<null>", "R-1", "R-2", "R-3"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Column(c.text), c.firstColumn) << c.name;
    }
    // Records 4 (null referrer) and 5 (null email) fail the WHERE. Of 1, 2, 3, 6 and 7, the pairs
    // from 1 and 3 are the same, leaving four pairs.
    EXPECT_EQ(Column(cases[4].text, 1), (Strings{"al@x.org", "al2@x.org", "jane@doe.org", "al@x.org"}))
        << "pairs of records that have both, each pair once";
    SelectResult emails = Open(cases[1].text);
    // Referrer is used only to sort, so the schema lists only the selected column.
    EXPECT_EQ(Names(emails), Strings{"ReferrerEmail"}) << "the hidden sort column is not part of the result";
}

TEST_F(SelectQueryTest, WholeRecordsInAnIndexOrderOrInOneOfTheirOwn) {
    // The column index is LF::REFERRER because "*" keeps the register's field order.
    EXPECT_EQ(Column("Select * FROM [Ledgra] ORDER BY [Ledgra].[Referrer]", LF::REFERRER),
              (std::vector<std::string>{"<null>", "Adams, Al", "Adams, Al", "Baker, Bo", "Doe, Jane", "Doe, Jane",
                                        "Zed, Zoe"}));
    EXPECT_EQ(Column("SELECT * From Ledgra ORDER by ReferSub", LF::REFERSUB),
              (std::vector<std::string>{"<null>", "Alpha case", "Bravo case", "Delta case", "Echo case", "Mike case",
                                        "Zulu case"}));
    // No index has these keys: a temporary order, ties in scan order.
    EXPECT_EQ(Column("SELECT * FROM Ledgra ORDER BY Source DESC, DayChkNo", LF::DayChkNo),
              (std::vector<std::string>{"6", "1", "3", "7", "2", "5", "4"}));
    SelectResult result = Open("SELECT * FROM Ledgra ORDER BY ReferrerEmail");
    // An order that an index provides needs no copy: the result is the base table itself, read
    // through that index, with no row list.
    EXPECT_EQ(result.table.get(), &m_store.Ledgra()) << "whole records are the table's own";
    EXPECT_EQ(result.rows, nullptr) << "the index ReferrerEmail gives the order";
    EXPECT_EQ(result.table->Schema().indexes.at(static_cast<size_t>(result.index)).name, "ReferrerEmail");
}

TEST_F(SelectQueryTest, DistinctTellsLetterCaseApartAndKeepsTheFirstRowMet) {
    // Adds an eighth record whose Source is "tip" in lower case. This fixture's Add is not used,
    // so DayChkNo is not set.
    m_store.Add("DOE, JANE", "x@y.org", "tip");
    std::vector<std::string> sources = Column("SELECT DISTINCT Source FROM Ledgra");
    // The first record of each value in scan order: Tip (1), Call (2), null (4), Walk-in (6), then
    // tip (8), which is kept apart from Tip.
    EXPECT_EQ(sources, (std::vector<std::string>{"Tip", "Call", "<null>", "Walk-in", "tip"})) << "scan order";
    std::vector<std::string> sorted = Column("SELECT DISTINCT Source FROM Ledgra ORDER BY Source");
    ASSERT_EQ(sorted.size(), 5u);
    // Null sorts first, so it is skipped. The remaining four, including both "Tip" and "tip", must
    // be in CompareLocale order.
    EXPECT_TRUE(std::is_sorted(sorted.begin() + 1, sorted.end(), [](const std::string& a, const std::string& b) {
        return CompareLocale(a, b, false) < 0;
    }));
    // The hidden DayChkNo is the first record's of each referrer (the last record has none: null sorts
    // last when descending).
    EXPECT_EQ(Column("SELECT DISTINCT Referrer FROM Ledgra ORDER BY DayChkNo DESC"),
              (std::vector<std::string>{"Zed, Zoe", "Baker, Bo", "<null>", "Adams, Al", "Doe, Jane", "DOE, JANE"}));
}

TEST_F(SelectQueryTest, SelectListAliasesPositionsAndTop) {
    // Covers an alias with AS, a bare alias, and a column named by its table when the FROM clause
    // gives the alias L.
    SelectResult result = Open("SELECT Referrer AS Who, Source Origin, Ledgra.Source, DayChkNo FROM Ledgra L");
    EXPECT_EQ(Names(result), (std::vector<std::string>{"Who", "Origin", "Source", "DayChkNo"}));
    SelectResult twice = Open("SELECT Source, Source, L.* FROM Ledgra L");
    EXPECT_EQ(Names(twice).at(1), "Source_1") << "a second column of the same name is renamed";
    // L.* adds every register field after the two Source columns.
    EXPECT_EQ(Names(twice).size(), 2u + LF::kRegisterCount);

    // Referrer descending, then DayChkNo ascending: Zed (7), Doe (1, 3), Baker (5), Adams (2, 6),
    // with null (4) last when descending.
    EXPECT_EQ(Column("SELECT DayChkNo, Referrer FROM Ledgra ORDER BY 2 DESC, 1"),
              (std::vector<std::string>{"7", "1", "3", "5", "2", "6", "4"}));
    // An alias from the select list can be an ORDER BY key. The WHERE drops record 4's null
    // referrer.
    EXPECT_EQ(Column("SELECT Referrer Who FROM Ledgra WHERE Referrer <> '' ORDER BY Who"),
              (std::vector<std::string>{"Adams, Al", "Adams, Al", "Baker, Bo", "Doe, Jane", "Doe, Jane", "Zed, Zoe"}));
    // TOP is applied after sorting, so it keeps the three highest DayChkNo values.
    EXPECT_EQ(Column("SELECT TOP 3 DayChkNo FROM Ledgra ORDER BY DayChkNo DESC"),
              (std::vector<std::string>{"7", "6", "5"}));
    EXPECT_EQ(Column("SELECT TOP 2, 3 DayChkNo FROM Ledgra ORDER BY DayChkNo"), (std::vector<std::string>{"3", "4"}))
        << "two rows from the third on";
    // Five rows are asked for from the sixth on, but only two remain, so TOP gives fewer rather
    // than failing.
    EXPECT_EQ(Column("SELECT TOP 5, 6 * FROM Ledgra ORDER BY DayChkNo", LF::DayChkNo),
              (std::vector<std::string>{"6", "7"}));
    EXPECT_TRUE(Query("SELECT TOP 0 * FROM Ledgra").empty());
    // ALL behaves as a plain SELECT, keeping duplicates where there are any.
    EXPECT_EQ(Column("SELECT ALL DayChkNo FROM Ledgra WHERE DayChkNo > 5"), (std::vector<std::string>{"6", "7"}));
}

TEST_F(SelectQueryTest, ComputedColumnsGetTypesNamesAndSizesOfTheirValues) {
    SelectResult result =
        Open("SELECT DayChkNo * 2 AS Twice, UPPER(Source), Referrer || '/' || Source FROM Ledgra ORDER BY Twice DESC");
    const TableSchema& schema = result.table->Schema();
    ASSERT_EQ(schema.fields.size(), 3u);
    EXPECT_EQ(schema.fields[0].name, "Twice");
    // Multiplying an integer field gives the large integer type.
    EXPECT_EQ(schema.fields[0].type, FieldType::kLargeInt);
    // Unnamed expressions are named by their position in the select list, so the second column is
    // EXPR_1.
    EXPECT_EQ(schema.fields[1].name, "EXPR_1");
    EXPECT_EQ(schema.fields[1].type, FieldType::kString);
    EXPECT_EQ(schema.fields[1].size, 7u) << "WALK-IN";
    EXPECT_EQ(schema.fields[2].name, "EXPR_2");
    std::vector<std::string> twice;
    ForEachResultRecord(result, [&](const Record& r) { twice.push_back(Show(r[0])); });
    EXPECT_EQ(twice, (std::vector<std::string>{"14", "12", "10", "8", "6", "4", "2"}));
}

TEST_F(SelectQueryTest, GroupByMakesOneRowPerGroupAndHavingTestsTheGroup) {
    // GROUP BY gives one row per Source, including one for null.
    EXPECT_EQ(Column("SELECT Source FROM Ledgra GROUP BY Source ORDER BY Source"),
              (std::vector<std::string>{"<null>", "Call", "Tip", "Walk-in"}));
    // Group minimums are Tip 1, Call 2, null 4 and Walk-in 6. HAVING drops Tip, and ORDER BY 2
    // sorts the rest.
    EXPECT_EQ(Column("SELECT Source, MIN(DayChkNo) FROM Ledgra GROUP BY Source HAVING MIN(DayChkNo) > 1 ORDER BY 2", 1),
              (std::vector<std::string>{"2", "4", "6"}));
}

TEST_F(SelectQueryTest, LiveResultsOnlyWhereTheStatementAllowsThem) {
    // An expected outcome per statement. A result is live only when live is requested and the
    // whole record is selected, with no TOP, DISTINCT, grouping, aggregate or extra column; WHERE
    // and ORDER BY are allowed.
    struct Case {
        const char* text;
        bool requestLive;
        bool live;
        bool ownTable;  // the rows were copied into a temporary table
    } cases[] = {
        {"SELECT * FROM Ledgra", true, true, false},
        {"SELECT * FROM Ledgra WHERE Source = 'Call' ORDER BY Referrer", true, true, false},
        {"SELECT Ledgra.* FROM Ledgra ORDER BY Source DESC", true, true, false},
        {"SELECT * FROM Ledgra", false, false, false},
        {"SELECT TOP 2 * FROM Ledgra", true, false, false},
        {"SELECT DISTINCT * FROM Ledgra", true, false, true},
        {"SELECT Referrer, Source FROM Ledgra", true, false, true},
        {"SELECT Referrer AS R FROM Ledgra", true, false, true},
        {"SELECT Source FROM Ledgra GROUP BY Source", true, false, true},
        {"SELECT COUNT(*) FROM Ledgra", true, false, true},
        {"SELECT *, DayChkNo + 1 FROM Ledgra", true, false, true},
    };
    for (const Case& c : cases) {
        SelectResult result = Open(c.text, c.requestLive);
        EXPECT_EQ(result.live, c.live) << c.text;
        // TOP gives neither a live result nor a copy, and keepAlive is set exactly when the rows
        // were copied.
        EXPECT_EQ(result.table->Name() == kResultTableName, c.ownTable) << c.text;
        EXPECT_EQ(result.keepAlive != nullptr, c.ownTable) << c.text;
    }
}

TEST_F(SelectQueryTest, ALiveResultRestrictsByWhereAsRecordsChange) {
    SelectResult result = Open("SELECT * FROM Ledgra WHERE Source = 'Call'", true);
    ASSERT_TRUE(result.live);
    ASSERT_NE(result.restriction, nullptr);
    // Plain records of the register's width, built without the store, let the restriction's WHERE
    // be tested one record at a time.
    Record call(LF::kRegisterCount), tip(LF::kRegisterCount);
    call[LF::Source] = Value::String("Call");
    tip[LF::Source] = Value::String("Tip");
    RecordRow callRow(&call), tipRow(&tip);
    EXPECT_TRUE(result.restriction->Accepts({}, callRow));
    EXPECT_FALSE(result.restriction->Accepts({}, tipRow));

    SelectResult top = Open("SELECT TOP 1 * FROM Ledgra WHERE Source = 'Call'");
    int rows = 0;
    // Two records have Source 'Call', so exactly one row shows that TOP cut the result.
    ForEachResultRecord(top, [&](const Record&) { ++rows; });
    EXPECT_EQ(rows, 1) << "a temporary result keeps the rows it had at opening";
}

TEST_F(SelectQueryTest, Parameters) {
    // ":name" asks for the name without its colon, and "?" asks for "Param1". The Call records are
    // 2 and 5, which gives the second result.
    auto params = [](const std::string& name) -> std::optional<Value> {
        if (name == "src") return Value::String("Tip");
        if (name == "n") return Value::Integer(2);
        if (name == "Param1") return Value::String("Call");
        if (name == "word") return Value::String("x");
        return std::nullopt;
    };
    EXPECT_EQ(Column("SELECT DayChkNo FROM Ledgra WHERE Source = :src", 0, params),
              (std::vector<std::string>{"1", "3", "7"}));
    EXPECT_EQ(Column("SELECT DayChkNo FROM Ledgra WHERE Source = ?", 0, params), (std::vector<std::string>{"2", "5"}));
    EXPECT_EQ(Column("SELECT TOP :n DayChkNo FROM Ledgra ORDER BY 1 DESC", 0, params),
              (std::vector<std::string>{"7", "6"}));
    try {
        Query("SELECT TOP :word DayChkNo FROM Ledgra", params);
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kSqlIntegerExpected);
        // "SELECT TOP " is 11 characters, so column 12 is where ":word" begins, although the
        // message names 'word'.
        EXPECT_EQ(e.Text(), "Integer expected, but 'word' found at line 1, column 12");
    }
    try {
        Query("SELECT * FROM Ledgra WHERE Source = :missing", params);
        ADD_FAILURE();
    } catch (const EABSException& e) {
        // A name the callback answers with nullopt is an engine error, not an empty result.
        EXPECT_EQ(e.NativeCode(), native::kSqlParameterNotFound);
    }
}

TEST_F(SelectQueryTest, SeveralStatementsGiveTheLastOnesResult) {
    // The trailing ';' is accepted, and the first statement's rows are not part of the result.
    EXPECT_EQ(Column("SELECT * FROM Ledgra; SELECT DISTINCT Source FROM Ledgra ORDER BY 1;"),
              (std::vector<std::string>{"<null>", "Call", "Tip", "Walk-in"}));
}

TEST_F(SelectQueryTest, EveryErrorOfTheStatementWithItsCodeAndText) {
    struct Case {
        const char* text;
        int code;
        const char* message;
    } cases[] = {
        {"", native::kSqlBlankCommand, "Blank SQL command"},
        {"  -- nothing\n /* at all */ ", native::kSqlBlankCommand, "Blank SQL command"},
        {"Selec * FROM Ledgra", native::kSqlSqlTokenExpected,
         "SQL token expected, but 'Selec' found at line 1, column 1"},
        {"\n  FROM Ledgra", native::kSqlSqlTokenExpected, "SQL token expected, but 'FROM' found at line 2, column 3"},
        {"UPDATE Ledgra SET Source = 'x'", native::kSqlNotSupported, "'UPDATE' is not supported at line 1, column 1"},
        {"SELECT TOP x * FROM Ledgra", native::kSqlIntegerExpected,
         "Integer expected, but 'x' found at line 1, column 12"},
        {"SELECT TOP 1.5 * FROM Ledgra", native::kSqlIntegerExpected,
         "Integer expected, but '1.5' found at line 1, column 12"},
        {"SELECT TOP 5, * FROM Ledgra", native::kSqlIntegerExpected,
         "Integer expected, but '*' found at line 1, column 15"},
        {"SELECT FROM Ledgra", native::kSqlExpressionExpected,
         "Expression expected, but 'FROM' found at line 1, column 8"},
        {"SELECT Source, FROM Ledgra", native::kSqlExpressionExpected,
         "Expression expected, but 'FROM' found at line 1, column 16"},
        {"SELECT Source AS FROM Ledgra", native::kSqlPseudonymExpected,
         "Field pseudonym expected, but 'FROM' found at line 1, column 18"},
        {"SELECT Source AS , x FROM Ledgra", native::kSqlPseudonymExpected,
         "Field pseudonym expected, but ',' found at line 1, column 18"},
        {"SELECT Source Ledgra", native::kSqlTokenExpected, "Token 'FROM' expected, but '' found at line 1, column 21"},
        {"SELECT Source WHERE Source = 'x'", native::kSqlTokenExpected,
         "Token 'FROM' expected, but 'WHERE' found at line 1, column 15"},
        {"SELECT * FROM", native::kSqlUnexpectedToken, "Unexpected token '' found at line 1, column 14"},
        {"SELECT * FROM Ledgra ORDER Source", native::kSqlTokenExpected,
         "Token 'BY' expected, but 'Source' found at line 1, column 28"},
        {"SELECT * FROM Ledgra GROUP Source", native::kSqlTokenExpected,
         "Token 'BY' expected, but 'Source' found at line 1, column 28"},
        {"SELECT * FROM Ledgra ORDER BY 0", native::kSqlInvalidOrderByNumber,
         "Invalid field number in ORDER BY clause: 0"},
        {"SELECT Source FROM Ledgra ORDER BY 2", native::kSqlInvalidOrderByNumber,
         "Invalid field number in ORDER BY clause: 2"},
        {"SELECT * FROM Ledgra ORDER BY Nothing", native::kSqlOrderByColumnNotFound,
         "Column 'Nothing' from ORDER BY clause not found"},
        {"SELECT * FROM Ledgra ORDER BY [Other].[Source]", native::kSqlOrderByColumnNotFound,
         "Column 'Source' from ORDER BY clause not found"},
        {"SELECT * FROM Ledgra ORDER BY 'Source'", native::kSqlUnexpectedToken,
         "Unexpected token 'Source' found at line 1, column 31"},
        {"SELECT * FROM Ledgra WHERE Source = 'x' Foo", native::kSqlEndOfCommandExpected,
         "End of SQL command expected, but 'Foo' found at line 1, column 41"},
        {"SELECT * FROM Ledgra ORDER BY Source ASC DESC", native::kSqlEndOfCommandExpected,
         "End of SQL command expected, but 'DESC' found at line 1, column 42"},
        {"SELECT * FROM Ledgra;\nSELECT * FROM Missing", native::kTableNotFound, "Table 'Missing' not found"},
        {"SELECT Nothing FROM Ledgra", native::kSqlFieldNotFound, "Field 'Nothing' not found"},
        {"SELECT Other.* FROM Ledgra", native::kSqlFieldNotFound, "Field 'Other.*' not found"},
        {"SELECT * FROM Ledgra GROUP BY Nothing", native::kSqlFieldNotFound, "Field 'Nothing' not found"},
        {"SELECT * INTO Copy FROM Ledgra", native::kSqlNotSupported, "'INTO' is not supported at line 1, column 10"},
        {"SELECT * FROM MEMORY Ledgra", native::kSqlNotSupported, "'MEMORY' is not supported at line 1, column 15"},
        {"SELECT * FROM Ledgra, EMail", native::kSqlNotSupported, "',' is not supported at line 1, column 21"},
        {"SELECT * FROM Ledgra L JOIN EMail E ON L.Referrer = E.Referrer", native::kSqlNotSupported,
         "'JOIN' is not supported at line 1, column 24"},
        {"SELECT * FROM Store.Ledgra", native::kSqlNotSupported, "'Store' is not supported at line 1, column 15"},
        {"SELECT * FROM (SELECT * FROM Ledgra) T", native::kSqlNotSupported,
         "'(' is not supported at line 1, column 15"},
    };
    for (const Case& c : cases) {
        try {
            Query(c.text);
            // A statement that opens without an error fails the case.
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const EABSException& e) {
            EXPECT_EQ(e.NativeCode(), c.code) << c.text;
            EXPECT_EQ(e.Text(), c.message) << c.text;
        }
    }
}

TEST_F(SelectQueryTest, EvaluationErrorsComeFromOpeningOrReadingTheResult) {
    // The fixture's records set no REFERDATE, so this record gives the comparison with 'abc' a
    // date to work on.
    m_store.Add({{LF::REFERDATE, Value::Date(739000)}});
    try {
        // DISTINCT copies its rows at opening, so the error comes from the Query call itself.
        Query("SELECT DISTINCT Source FROM Ledgra WHERE REFERDATE > 'abc'");
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_NE(e.Text().find("abc"), std::string::npos) << e.what();
    }
    // A view of the base table evaluates its WHERE while the rows are read.
    SelectResult view = Open("SELECT * FROM Ledgra WHERE REFERDATE > 'abc'");
    // The view opens without an error, and only reading the rows runs the comparison that throws.
    EXPECT_THROW(ForEachResultRecord(view, [](const Record&) {}), EABSException);
}

}  // namespace
}  // namespace quorvane::test
