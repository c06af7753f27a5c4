// Aggregates, GROUP BY and HAVING end to end over a small register: tables of statements and the rows
// they give (nulls, empty results, ordering by aggregates, distinct counts), the result's field types,
// exact and compensated sums, and every error with its code and text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "store/common/Dates.h"
#include "store/common/Errors.h"
#include "store/sql/ResultTable.h"
#include "store/sql/SelectQuery.h"
#include "tests/store/sql/SelectTestSupport.h"

namespace quorvane::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Null shows as "<null>", and floats carry an "f" prefix so a float 4 ("f4") differs from an
// integer 4. Dates read month/day/year, and every other kind prints v.i in decimal.
std::string Show(const Value& v) {
    switch (v.kind) {
        case Value::Kind::kNull:
            return "<null>";
        case Value::Kind::kString:
            return v.s;
        case Value::Kind::kFloat: {
            char text[32];
            std::snprintf(text, sizeof text, "%g", v.f);
            return std::string("f") + text;
        }
        case Value::Kind::kBoolean:
            return v.i ? "true" : "false";
        case Value::Kind::kDate: {
            // A date keeps its day number in v.i.
            const CivilDate d = CivilFromDayNumber(static_cast<int32_t>(v.i));
            return std::to_string(d.month) + "/" + std::to_string(d.day) + "/" + std::to_string(d.year);
        }
        default:
            return std::to_string(v.i);
    }
}

Value Day(int y, int m, int d) {
    // Dates are stored as day numbers, so equal civil dates compare equal as values.
    return Value::Date(DayNumberFromCivil(y, m, d));
}

class SelectAggregateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Physical order as listed.
        Add("Doe, Jane", "Tip", "DEA", Value::Integer(3), Day(2008, 1, 5), Value::Boolean(true));
        Add("Adams, Al", "Call", "Case Support", Value::Integer(10), Day(2007, 12, 1), Value::Boolean(false));
        Add("Doe, Jane", "tip", "DEA", {}, Day(2008, 3, 31), {});
        Add({}, {}, "Surveillance", Value::Integer(5), {}, Value::Boolean(true));
        Add("abc", "Call", {}, Value::Integer(-2), Day(2008, 2, 29), Value::Boolean(false));
        Add("Abc", "Tip", "DEA", Value::Integer(7), Day(2008, 1, 5), Value::Boolean(true));
        Add("ABC", {}, "Case Support", {}, {}, {});
        Add("abd", "Walk-in", "DEA", Value::Integer(1), Day(2006, 6, 6), Value::Boolean(true));
    }

    // The three strings go through SelectStore::Text, which turns "" into null; the other values
    // are stored as given.
    void Add(const std::string& referrer, const std::string& source, const std::string& assessed, Value dayChkNo,
             Value referDate, Value signi) {
        m_store.Add({{LF::REFERRER, SelectStore::Text(referrer)},
                     {LF::Source, SelectStore::Text(source)},
                     {LF::ASSESSED, SelectStore::Text(assessed)},
                     {LF::DayChkNo, std::move(dayChkNo)},
                     {LF::REFERDATE, std::move(referDate)},
                     {LF::SIGNI, std::move(signi)}});
    }

    SelectResult Open(const std::string& text, bool live = false) {
        return OpenSelect(m_store.GetStore(), text, {}, live);
    }

    Rows Query(const std::string& text) {
        Rows rows;
        // Each record becomes one row of strings through Show, so tables compare text only.
        ForEachResultRecord(Open(text), [&rows](const Record& record) {
            std::vector<std::string> row;
            for (const Value& v : record) row.push_back(Show(v));
            rows.push_back(row);
        });
        return rows;
    }

    struct Case {
        const char* text;
        Rows rows;
    };

    void ExpectRows(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            // A thrown error is reported with its statement, and the remaining cases still run.
            try {
                EXPECT_EQ(Query(c.text), c.rows) << c.text;
            } catch (const std::exception& e) {
                ADD_FAILURE() << c.text << ": " << e.what();
            }
        }
    }

    SelectStore m_store;
};

TEST_F(SelectAggregateTest, AggregatesOverTheWholeTableFollowTheNullRules) {
    ExpectRows({
        // COUNT(*) counts rows, COUNT(x) the values that are not null; DISTINCT tells letter case apart.
        {"SELECT COUNT(*), COUNT(Source), COUNT(DISTINCT Source), COUNT(DayChkNo), COUNT(DISTINCT Referrer) "
         "FROM Ledgra",
         {{"8", "6", "4", "6", "6"}}},
        {"SELECT SUM(DayChkNo), MIN(DayChkNo), MAX(DayChkNo), AVG(DayChkNo) FROM Ledgra", {{"24", "-2", "10", "f4"}}},
        // Strings by the engine's collation (byte order would give "ABC" and "abd"); dates by value.
        {"SELECT MIN(Referrer), MAX(Referrer) FROM Ledgra", {{"abc", "Doe, Jane"}}},
        {"SELECT MIN(REFERDATE), MAX(REFERDATE) FROM Ledgra", {{"6/6/2006", "3/31/2008"}}},
        {"SELECT MIN(SIGNI), MAX(SIGNI), COUNT(SIGNI) FROM Ledgra", {{"false", "true", "6"}}},
        // No row kept: one row all the same, COUNT 0 and the others null.
        {"SELECT COUNT(*), COUNT(Source), SUM(DayChkNo), AVG(DayChkNo), MIN(Referrer), MAX(REFERDATE), MIN(RECNO) "
         "FROM Ledgra WHERE DayChkNo > 100",
         {{"0", "0", "<null>", "<null>", "<null>", "<null>", "<null>"}}},
        // Only nulls: the same.
        {"SELECT COUNT(DayChkNo), SUM(DayChkNo), AVG(DayChkNo), MIN(DayChkNo) FROM Ledgra WHERE DayChkNo IS NULL",
         {{"0", "<null>", "<null>", "<null>"}}},
        {"SELECT SUM(NULL), COUNT(NULL), MAX(NULL) FROM Ledgra", {{"<null>", "0", "<null>"}}},
        // ... but grouped, no group at all.
        {"SELECT Source, COUNT(*) FROM Ledgra WHERE DayChkNo > 100 GROUP BY Source", {}},
        // Aggregates of expressions, expressions of aggregates.
        {"SELECT SUM(DayChkNo * 2), COUNT(DISTINCT UPPER(Source)), MAX(LENGTH(Referrer)) FROM Ledgra",
         {{"48", "3", "9"}}},
        {"SELECT SUM(LENGTH(Source)), SUM(DISTINCT LENGTH(Source)), AVG(DISTINCT LENGTH(Source)) FROM Ledgra",
         {{"24", "14", "f4.66667"}}},
        {"SELECT COUNT(*) * 2 + 1, MAX(DayChkNo) - MIN(DayChkNo), MIN(CAST(DayChkNo AS STRING)) FROM Ledgra",
         {{"17", "12", "-2"}}},
        {"SELECT COUNT(*) AS N FROM Ledgra HAVING COUNT(*) > 1", {{"8"}}},
        {"SELECT COUNT(*) FROM Ledgra HAVING COUNT(*) > 100", {}},
    });
}

TEST_F(SelectAggregateTest, GroupsWithOrderByAggregatesAndHaving) {
    ExpectRows({
        // How many records per type: groups in the order their first records were met, sorted stably.
        {"SELECT Assessed, COUNT(*) FROM Ledgra GROUP BY Assessed ORDER BY 2 DESC",
         {{"DEA", "4"}, {"Case Support", "2"}, {"Surveillance", "1"}, {"<null>", "1"}}},
        {"SELECT Assessed, COUNT(*) FROM Ledgra GROUP BY Assessed ORDER BY 2 DESC, 1",
         {{"DEA", "4"}, {"Case Support", "2"}, {"<null>", "1"}, {"Surveillance", "1"}}},
        {"SELECT Assessed AS Kind, COUNT(*) AS N FROM Ledgra GROUP BY Assessed ORDER BY N, Kind",
         {{"<null>", "1"}, {"Surveillance", "1"}, {"Case Support", "2"}, {"DEA", "4"}}},
        {"SELECT Assessed, COUNT(*) FROM Ledgra GROUP BY Assessed ORDER BY COUNT(*) DESC, Assessed DESC",
         {{"DEA", "4"}, {"Case Support", "2"}, {"Surveillance", "1"}, {"<null>", "1"}}},
        // By aggregates that are not selected.
        {"SELECT Assessed FROM Ledgra GROUP BY Assessed ORDER BY SUM(DayChkNo) DESC",
         {{"DEA"}, {"Case Support"}, {"Surveillance"}, {"<null>"}}},
        {"SELECT Assessed FROM Ledgra GROUP BY Assessed ORDER BY MAX(REFERDATE)",
         {{"Surveillance"}, {"Case Support"}, {"<null>"}, {"DEA"}}},
        // Nulls make one group; groups are exact values ("tip" and "Tip" two); the collation sorts.
        {"SELECT Source, COUNT(*) FROM Ledgra GROUP BY Source ORDER BY Source",
         {{"<null>", "2"}, {"Call", "2"}, {"tip", "1"}, {"Tip", "2"}, {"Walk-in", "1"}}},
        {"SELECT Assessed, Source, COUNT(*) FROM Ledgra GROUP BY Assessed, Source ORDER BY 1, 2",
         {{"<null>", "Call", "1"},
          {"Case Support", "<null>", "1"},
          {"Case Support", "Call", "1"},
          {"DEA", "tip", "1"},
          {"DEA", "Tip", "2"},
          {"DEA", "Walk-in", "1"},
          {"Surveillance", "<null>", "1"}}},
        {"SELECT REFERDATE, COUNT(*) FROM Ledgra WHERE REFERDATE >= '1/1/2008' GROUP BY REFERDATE ORDER BY 1 DESC",
         {{"3/31/2008", "1"}, {"2/29/2008", "1"}, {"1/5/2008", "2"}}},
        // HAVING on the group's aggregates and grouping fields.
        {"SELECT Assessed, COUNT(*) FROM Ledgra GROUP BY Assessed HAVING COUNT(*) > 1 ORDER BY 1",
         {{"Case Support", "2"}, {"DEA", "4"}}},
        {"SELECT Assessed FROM Ledgra GROUP BY Assessed HAVING MIN(DayChkNo) < 4 ORDER BY 1", {{"<null>"}, {"DEA"}}},
        {"SELECT Assessed FROM Ledgra GROUP BY Assessed HAVING Assessed <> 'DEA' AND MAX(DayChkNo) > 4 ORDER BY 1",
         {{"Case Support"}, {"Surveillance"}}},
        {"SELECT Assessed FROM Ledgra GROUP BY Assessed HAVING SUM(DayChkNo) IS NULL", {}},
        // Expressions over grouping fields and aggregates; CASE on a count.
        {"SELECT UPPER(Assessed), COUNT(*) * 100 / 8, SUM(DayChkNo) + 1, "
         "CASE WHEN COUNT(*) > 1 THEN 'many' ELSE 'one' END FROM Ledgra WHERE Assessed IS NOT NULL GROUP BY Assessed "
         "ORDER BY 1",
         {{"CASE SUPPORT", "f25", "11", "many"}, {"DEA", "f50", "12", "many"}, {"SURVEILLANCE", "f12.5", "6", "one"}}},
        // DISTINCT over the groups' rows, TOP over the sorted groups.
        {"SELECT DISTINCT COUNT(*) FROM Ledgra GROUP BY Source ORDER BY 1", {{"1"}, {"2"}}},
        {"SELECT TOP 2 Assessed, COUNT(*) FROM Ledgra GROUP BY Assessed ORDER BY 2 DESC",
         {{"DEA", "4"}, {"Case Support", "2"}}},
        // GROUP BY without aggregates: each group once.
        {"SELECT Source FROM Ledgra GROUP BY Source ORDER BY 1", {{"<null>"}, {"Call"}, {"tip"}, {"Tip"}, {"Walk-in"}}},
        {"SELECT Source, MIN(Referrer), MAX(Referrer) FROM Ledgra WHERE Source = 'Tip' OR Source = 'Call' "
         "GROUP BY Source ORDER BY Source",
         {{"Call", "abc", "Adams, Al"}, {"Tip", "Abc", "Doe, Jane"}}},
    });
}

TEST_F(SelectAggregateTest, ResultFieldsTakeTheTypesOfTheirValues) {
    // Among the selected rows, the table has eleven columns. Unnamed expressions are numbered
    // EXPR_1 upward, and aliased or plain fields are skipped, so the last column is EXPR_9. Types
    // follow the values: COUNT is an Integer, SUM of integers a LargeInt, AVG a Float, MIN and MAX
    // keep their argument's type, and CAST fixes SmallInt.
    SelectResult result = Open(
        "SELECT COUNT(*), SUM(DayChkNo), AVG(DayChkNo), MIN(REFERDATE), MAX(Source), MIN(RECNO), MAX(SIGNI), "
        "CAST(COUNT(*) AS SMALLINT), COUNT(*) AS Total, Source, SUM(DayChkNo * 1.5) FROM Ledgra GROUP BY Source",
        true);
    EXPECT_FALSE(result.live);
    // kResultTableName is compared by value rather than by a store lookup.
    EXPECT_EQ(result.table->Name(), kResultTableName) << "a temporary table of its own";
    const std::vector<FieldDef>& fields = result.table->Schema().fields;
    const std::vector<std::pair<std::string, FieldType>> expected = {
        {"EXPR_1", FieldType::kInteger}, {"EXPR_2", FieldType::kLargeInt}, {"EXPR_3", FieldType::kFloat},
        {"EXPR_4", FieldType::kDate},    {"EXPR_5", FieldType::kString},   {"EXPR_6", FieldType::kInteger},
        {"EXPR_7", FieldType::kBoolean}, {"EXPR_8", FieldType::kSmallInt}, {"Total", FieldType::kInteger},
        {"Source", FieldType::kString},  {"EXPR_9", FieldType::kFloat},
    };
    ASSERT_EQ(fields.size(), expected.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].name, expected[i].first);
        EXPECT_EQ(fields[i].type, expected[i].second) << fields[i].name;
    }
    // RECNO numbers the rows from 1 in insertion order.
    EXPECT_EQ(Query("SELECT MIN(RECNO), MAX(RECNO) FROM Ledgra"), (Rows{{"1", "8"}}));
}

TEST_F(SelectAggregateTest, SumsAreExactOrCompensated) {
    TableSchema schema;
    for (const auto& [name, type] : {std::pair{"Name", FieldType::kString}, std::pair{"Big", FieldType::kLargeInt},
                                     std::pair{"Amount", FieldType::kFloat}}) {
        FieldDef field;
        field.name = name;
        field.type = type;
        // A size is given only for the string field; the other two types take 0.
        field.size = type == FieldType::kString ? 10 : 0;
        schema.fields.push_back(field);
    }
    m_store.GetStore().CreateTable("Numbers", schema);
    std::shared_ptr<StoredTable> numbers = m_store.GetStore().OpenTable("Numbers");
    const int64_t max = std::numeric_limits<int64_t>::max();
    const auto add = [&](const char* name, Value big, Value amount) {
        Record record{Value::String(name), std::move(big), std::move(amount)};
        numbers->Insert(record);
    };
    add("a", Value::Integer(max), Value::Float(1e100));
    // In group a, max + max - max = max: the exact total fits, though the second row alone would
    // overflow a running total.
    add("a", Value::Integer(max), Value::Float(1.0));
    add("a", Value::Integer(-max), Value::Float(-1e100));
    // Ten times 0.1 summed naively in double gives 0.9999999999999999, not 1.0; group b's Big
    // column adds max once and then zeros.
    for (int i = 0; i < 10; ++i) add("b", Value::Integer(i == 0 ? max : 0), Value::Float(0.1));

    EXPECT_EQ(Query("SELECT Name, SUM(Big) FROM Numbers WHERE Name = 'a' GROUP BY Name"),
              (Rows{{"a", "9223372036854775807"}}))
        << "the total fits, though a running 64-bit total would not";
    // A float total that rounding would lose: 1e100 + 1 - 1e100, and ten times 0.1.
    std::vector<double> sums;
    ForEachResultRecord(Open("SELECT SUM(Amount) FROM Numbers GROUP BY Name ORDER BY Name"),
                        [&sums](const Record& r) { sums.push_back(r[0].f); });
    // 1e100 + 1 - 1e100 keeps the 1 only with compensation; a plain running sum gives 0.
    EXPECT_EQ(sums, (std::vector<double>{1.0, 1.0}));
    ForEachResultRecord(Open("SELECT AVG(Big) FROM Numbers WHERE Name = 'a'"),
                        [&](const Record& r) { EXPECT_DOUBLE_EQ(r[0].f, static_cast<double>(max) / 3); });
    try {
        // Without a Name filter, the total is max + max - max + max = 2 * max, which does not fit
        // in 64 bits, so the error names SUM.
        Query("SELECT SUM(Big) FROM Numbers");
        ADD_FAILURE() << "no overflow";
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kSqlIntegerOverflow);
        EXPECT_EQ(e.Text(), "Integer overflow in function 'SUM'");
    }
}

TEST_F(SelectAggregateTest, ErrorsWithTheirCodesAndTexts) {
    struct ErrorCase {
        const char* text;
        int code;
        const char* message;
    } cases[] = {
        {"SELECT Source, DayChkNo FROM Ledgra GROUP BY Source", native::kSqlNotGrouped,
         "Column 'DayChkNo' must be in GROUP BY clause or in an aggregate function"},
        {"SELECT Referrer, COUNT(*) FROM Ledgra", native::kSqlNotGrouped,
         "Column 'Referrer' must be in GROUP BY clause or in an aggregate function"},
        {"SELECT * FROM Ledgra GROUP BY Source", native::kSqlNotGrouped,
         "Column 'REFERRER' must be in GROUP BY clause or in an aggregate function"},
        {"SELECT UPPER(Referrer) FROM Ledgra GROUP BY Source", native::kSqlNotGrouped,
         "Column 'Referrer' must be in GROUP BY clause or in an aggregate function"},
        {"SELECT COUNT(*) FROM Ledgra HAVING Source = 'x'", native::kSqlNotGrouped,
         "Column 'Source' must be in GROUP BY clause or in an aggregate function"},
        {"SELECT Source FROM Ledgra GROUP BY Source ORDER BY DayChkNo", native::kSqlNotGrouped,
         "Column 'DayChkNo' must be in GROUP BY clause or in an aggregate function"},
        {"SELECT Source FROM Ledgra ORDER BY COUNT(*)", native::kSqlNotGrouped,
         "Column 'Source' must be in GROUP BY clause or in an aggregate function"},
        {"SELECT Source, COUNT(*) FROM Ledgra GROUP BY Source ORDER BY UPPER(Referrer)", native::kSqlNotGrouped,
         "Column 'Referrer' must be in GROUP BY clause or in an aggregate function"},
        {"SELECT Source FROM Ledgra WHERE COUNT(*) > 1 GROUP BY Source", native::kSqlAggregateNotAllowed,
         "Aggregate function 'COUNT' is not allowed in WHERE clause at line 1, column 33"},
        {"SELECT * FROM Ledgra WHERE Source = 'x' OR\n max(DayChkNo) > 1", native::kSqlAggregateNotAllowed,
         "Aggregate function 'MAX' is not allowed in WHERE clause at line 2, column 2"},
        {"SELECT SUM(COUNT(*)) FROM Ledgra", native::kSqlNestedAggregate,
         "Aggregate function 'COUNT' cannot be nested at line 1, column 12"},
        {"SELECT MAX(DayChkNo + MIN(DayChkNo)) FROM Ledgra", native::kSqlNestedAggregate,
         "Aggregate function 'MIN' cannot be nested at line 1, column 23"},
        {"SELECT SUM(Source) FROM Ledgra", native::kSqlNumericArgumentExpected,
         "Numeric argument expected for function 'SUM', but 'Source' found at line 1, column 12"},
        {"SELECT Source FROM Ledgra GROUP BY Source HAVING AVG(REFERDATE) > 1", native::kSqlNumericArgumentExpected,
         "Numeric argument expected for function 'AVG', but 'REFERDATE' found at line 1, column 54"},
        {"SELECT SUM(SIGNI) FROM Ledgra", native::kSqlNumericArgumentExpected,
         "Numeric argument expected for function 'SUM', but 'SIGNI' found at line 1, column 12"},
        {"SELECT SUM(*) FROM Ledgra", native::kSqlArgumentExpected,
         "Argument expected for function 'SUM' at line 1, column 12"},
        {"SELECT COUNT(DISTINCT *) FROM Ledgra", native::kSqlArgumentExpected,
         "Argument expected for function 'COUNT' at line 1, column 23"},
        {"SELECT COUNT() FROM Ledgra", native::kSqlArgumentExpected,
         "Argument expected for function 'COUNT' at line 1, column 14"},
        {"SELECT COUNT(Source, Referrer) FROM Ledgra", native::kSqlTokenExpected,
         "Token ')' expected, but ',' found at line 1, column 20"},
        {"SELECT COUNT FROM Ledgra", native::kSqlExpressionExpected,
         "Expression expected, but 'COUNT' found at line 1, column 8"},
        {"SELECT Source FROM Ledgra GROUP BY COUNT(*)", native::kSqlUnexpectedToken,
         "Unexpected token 'COUNT' found at line 1, column 36"},
        {"SELECT COUNT(*) FROM Ledgra ORDER BY 2", native::kSqlInvalidOrderByNumber,
         "Invalid field number in ORDER BY clause: 2"},
        {"SELECT COUNT(*) FROM Ledgra ORDER BY -1", native::kSqlInvalidOrderByNumber,
         "Invalid field number in ORDER BY clause: -1"},
        {"SELECT Source FROM Ledgra ORDER BY 'x'", native::kSqlUnexpectedToken,
         "Unexpected token 'x' found at line 1, column 36"},
        {"SELECT COUNT(*) FROM Ledgra GROUP BY Nothing", native::kSqlFieldNotFound, "Field 'Nothing' not found"},
    };
    for (const ErrorCase& c : cases) {
        try {
            Query(c.text);
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const EABSException& e) {
            EXPECT_EQ(e.NativeCode(), c.code) << c.text;
            EXPECT_EQ(e.Text(), c.message) << c.text;
        }
    }
}

TEST_F(SelectAggregateTest, OrderByExpressionsWithoutGrouping) {
    // Any value may sort the rows, also one that is not selected.
    ExpectRows({
        {"SELECT Referrer FROM Ledgra WHERE Referrer IS NOT NULL ORDER BY LENGTH(Referrer) DESC, Referrer",
         {{"Adams, Al"}, {"Doe, Jane"}, {"Doe, Jane"}, {"abc"}, {"Abc"}, {"ABC"}, {"abd"}}},
        {"SELECT DayChkNo FROM Ledgra WHERE DayChkNo IS NOT NULL ORDER BY DayChkNo * DayChkNo",
         {{"1"}, {"-2"}, {"3"}, {"5"}, {"7"}, {"10"}}},
    });
    // Only the row count is checked: a CASE over a boolean column is a valid sort key, and the
    // sort keeps all rows.
    EXPECT_EQ(Query("SELECT * FROM Ledgra ORDER BY CASE WHEN SIGNI THEN 0 ELSE 1 END, RECNO").size(), 8u);
}

}  // namespace
}  // namespace quorvane::test
