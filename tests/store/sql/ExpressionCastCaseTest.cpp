// CAST and CASE as values and in conditions: (expression, record, expected value) tables, round trips
// through text, the types the expressions take, and their errors with codes and texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/common/Errors.h"
#include "tests/store/sql/ExpressionFixture.h"
#include "tests/store/sql/SelectTestSupport.h"

namespace quorvane::test {
namespace {

// Binds single value expressions against the People schema and evaluates them on Person records
// built with chained setters. Each CAST and CASE case is checked against an exact Value, and each
// error case against a native code and text. Bind goes from text through the lexer and the
// expression parser to TABSExpression::BindValue. Evaluate rebinds on every call and runs the
// result over a RecordRow that views the person's values. Some tests only bind, so they see result
// types and compile errors. The rest evaluate, so they also see conversion errors, which appear
// only once a value is converted.
constexpr int64_t kMsPerDay = 86'400'000;

// Only the first statement of the text is tokenized. The text must hold exactly one value
// expression: a text with no value gives std::runtime_error, and trailing tokens are rejected by
// ExpectEnd.
TABSExpression Bind(const std::string& text, bool caseInsensitive = false) {
    // The schema is built once and shared by every call. The resolver is rebuilt each time and
    // refers to it.
    static const TableSchema schema = PeopleSchema();
    const SchemaFieldResolver resolver(schema, PeopleTableName());
    const TABSLexer lexer(text);
    TokenStream tokens(lexer.Statement(0));
    TABSExpressionParser parser(tokens);
    const ExpressionSyntaxPtr syntax = parser.TryParseValue();
    if (syntax == nullptr) throw std::runtime_error("no value expression: " + text);
    parser.ExpectEnd();
    // The first option is the case-insensitive flag that the CASE test turns on; the second stays
    // false throughout.
    return TABSExpression::BindValue(*syntax, resolver, ExpressionOptions{caseInsensitive, false});
}

Value Evaluate(const std::string& text, const Person& person, bool caseInsensitive = false) {
    // The row holds a pointer to the person's values, so the person must outlive the evaluation.
    // Here that holds because evaluation finishes before returning.
    const RecordRow row(&person.Values());
    return Bind(text, caseInsensitive).Evaluate(row);
}

// A date value is this day number. A date-time below is the day number times kMsPerDay plus the
// milliseconds into the day.
int32_t Day(int y, int m, int d) {
    return DayNumberFromCivil(y, m, d);
}

// This is the number of milliseconds into the day; for example, Ms(13, 2, 3) = (46800 + 120 + 3) *
// 1000 = 46,923,000. The largest value used, Ms(23, 59, 59) = 86,399,000, stays within int.
int32_t Ms(int h, int mi, int s) {
    return (h * 3600 + mi * 60 + s) * 1000;
}

// Every field is set, including a two-byte Picture, so casts from any field type have a value to
// work on.
Person Ann() {
    return Person()
        .Name("Ann")
        .Age(25)
        .Born(2008, 1, 5)
        .Active(true)
        .Score(2.5)
        .Stamp(2008, 1, 5, 13, 2, 3)
        .Alarm(10, 0, 0)
        .Picture("\x01\x02");
}

struct ValueCase {
    std::string expression;
    Value expected;
};

void ExpectValues(const std::vector<ValueCase>& cases, const Person& person) {
    for (const ValueCase& c : cases) {
        // Each case is caught on its own, so one throwing expression is reported with its text and
        // the remaining cases still run.
        try {
            EXPECT_EQ(Evaluate(c.expression, person), c.expected) << c.expression;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.expression << ": " << e.what();
        }
    }
}

TEST(ExpressionCastTest, ConvertsBetweenTheFieldTypes) {
    // Score 2.5 becomes 2 and 3.5 becomes 4, showing that halves go to the even neighbour. CHAR(2)
    // cuts Ann to An, while CHARACTER(20) adds no padding.
    ExpectValues(
        {
            // To text, as the language writes values where they meet strings; cut to the size.
            {"CAST(Age AS STRING)", Value::String("25")},
            {"CAST(Score AS VARCHAR(10))", Value::String("2.5")},
            {"CAST(Active AS STRING)", Value::String("True")},
            {"CAST(Born AS STRING)", Value::String("1/5/2008")},
            {"CAST(Alarm AS STRING)", Value::String("10:00:00 AM")},
            {"CAST(Stamp AS MEMO)", Value::String("1/5/2008 1:02:03 PM")},
            {"CAST(Name AS CHAR(2))", Value::String("An")},
            {"CAST(Name AS CHARACTER(20))", Value::String("Ann")},
            {"CAST(Picture AS STRING)", Value::String("\x01\x02")},
            // To integers: floats rounded to the nearest, halves to even; texts read whole.
            {"CAST('42' AS INTEGER)", Value::Integer(42)},
            {"CAST(' -42 ' AS INT)", Value::Integer(-42)},
            {"CAST(Score AS INTEGER)", Value::Integer(2)},
            {"CAST(3.5 AS SMALLINT)", Value::Integer(4)},
            {"CAST(-2.7 AS LARGEINT)", Value::Integer(-3)},
            {"CAST(Active AS BYTE)", Value::Integer(1)},
            {"CAST(32767 AS SMALLINT)", Value::Integer(32767)},
            {"CAST('9223372036854775807' AS BIGINT)", Value::Integer(9223372036854775807)},
            // To floats and Booleans.
            {"CAST('1.25' AS FLOAT)", Value::Float(1.25)},
            {"CAST(Age AS DOUBLE PRECISION)", Value::Float(25)},
            {"CAST(Age AS DECIMAL(10, 2))", Value::Float(25)},
            {"CAST(' 1e3' AS REAL)", Value::Float(1000)},
            {"CAST(Active AS FLOAT)", Value::Float(1)},
            {"CAST(0 AS LOGICAL)", Value::Boolean(false)},
            {"CAST(Score AS BOOLEAN)", Value::Boolean(true)},
            {"CAST('tRUE' AS BOOLEAN)", Value::Boolean(true)},
            {"CAST(' False ' AS LOGICAL)", Value::Boolean(false)},
            // Dates, times and date-times, from texts in the forms strings meet them in, and from one
            // another.
            {"CAST('2008-03-31' AS DATE)", Value::Date(Day(2008, 3, 31))},
            {"CAST('3/31/2008' AS DATE)", Value::Date(Day(2008, 3, 31))},
            {"CAST(Stamp AS DATE)", Value::Date(Day(2008, 1, 5))},
            {"CAST(Stamp AS TIME)", Value::Time(Ms(13, 2, 3))},
            {"CAST('10:30:00' AS TIME)", Value::Time(Ms(10, 30, 0))},
            {"CAST('1:02 PM' AS TIME)", Value::Time(Ms(13, 2, 0))},
            {"CAST(Born AS DATETIME)", Value::DateTime(int64_t{Day(2008, 1, 5)} * kMsPerDay)},
            {"CAST(Born AS TIMESTAMP)", Value::DateTime(int64_t{Day(2008, 1, 5)} * kMsPerDay)},
            {"CAST('2008-01-05 13:02:03' AS DATETIME)",
             Value::DateTime(int64_t{Day(2008, 1, 5)} * kMsPerDay + Ms(13, 2, 3))},
            {"CAST('1/5/2008 1:02:03 PM' AS DATETIME)",
             Value::DateTime(int64_t{Day(2008, 1, 5)} * kMsPerDay + Ms(13, 2, 3))},
            // Bytes.
            {"CAST('ab' AS BLOB)", Value::Bytes("ab")},
            {"CAST(Picture AS BYTES(1))", Value::Bytes("\x01")},
            // Null stays null; the empty string is null.
            {"CAST(NULL AS INTEGER)", Value()},
            {"CAST('' AS INTEGER)", Value()},
            {"CAST(Score AS STRING)", Value::String("2.5")},
            {"CAST(Age AS STRING) || '!'", Value::String("25!")},
            // Calls and arithmetic over casts.
            {"UPPER(CAST(Active AS STRING))", Value::String("TRUE")},
            {"CAST('40' AS INTEGER) + Age", Value::Integer(65)},
        },
        Ann());
    // A record with only Age set still gives 7!, so the nulls in the other fields do not reach
    // this expression.
    EXPECT_EQ(Evaluate("CAST(Age AS STRING) || '!'", Person().Age(7)), Value::String("7!"));
}

TEST(ExpressionCastTest, RoundTripsThroughText) {
    // CAST(CAST(x AS STRING) AS type) gives x back for every type a text can stand for.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"Age", "INTEGER"}, {"Score", "FLOAT"},    {"Active", "LOGICAL"},   {"Born", "DATE"},
        {"Alarm", "TIME"},  {"Stamp", "DATETIME"}, {"Name", "VARCHAR(30)"},
    };
    // The extra records push the round trip to the edges: an age of -2147483647, the year 1 and
    // 9999-12-31 23:59:59, a leap day, midnight and one second before it, and 1899-12-30.
    const std::vector<Person> people = {
        Ann(),
        Person()
            .Name("Zoe Q")
            .Age(-2147483647)
            .Score(-0.001)
            .Active(false)
            .Born(1, 1, 1)
            .Alarm(0, 0, 0)
            .Stamp(9999, 12, 31, 23, 59, 59),
        Person()
            .Name("x")
            .Age(0)
            .Score(123456.789)
            .Active(true)
            .Born(2000, 2, 29)
            .Alarm(23, 59, 59)
            .Stamp(1899, 12, 30, 0, 0, 0),
    };
    for (const Person& person : people) {
        for (const auto& [field, type] : fields) {
            // For example, CAST(CAST(Age AS STRING) AS INTEGER) = Age. Picture is not in the list,
            // so bytes are not round-tripped.
            const std::string text = "CAST(CAST(" + field + " AS STRING) AS " + type + ") = " + field;
            EXPECT_EQ(TruthCode(Check(text, person)), 'T') << text;
        }
    }
}

TEST(ExpressionCastTest, ResultTypes) {
    const struct {
        const char* expression;
        ExpressionType type;
    } cases[] = {
        {"CAST(Age AS STRING)", ExpressionType::kString},     {"CAST(Name AS MEMO)", ExpressionType::kString},
        {"CAST(Name AS SMALLINT)", ExpressionType::kInteger}, {"CAST(Age AS CURRENCY)", ExpressionType::kFloat},
        {"CAST(Name AS LOGICAL)", ExpressionType::kBoolean},  {"CAST(Name AS DATE)", ExpressionType::kDate},
        {"CAST(Name AS TIME)", ExpressionType::kTime},        {"CAST(Name AS TIMESTAMP)", ExpressionType::kDateTime},
        {"CAST(Name AS GRAPHIC)", ExpressionType::kBytes},
    };
    // Only binding happens here, so casts that would fail on Ann's name, such as Name to DATE,
    // still report their type. CURRENCY binds as a float and GRAPHIC as bytes.
    for (const auto& c : cases) EXPECT_EQ(Bind(c.expression).Type(), c.type) << c.expression;
}

TEST(ExpressionCaseTest, SearchedAndSimpleWithAndWithoutElse) {
    const std::string ages =
        "CASE WHEN Age < 18 THEN 'minor' WHEN Age < 65 THEN 'adult' WHEN Age < 200 THEN 'senior' END";
    // WHEN 'Ann' appears twice, so the Ann case proves that the first match wins and gives 2, not
    // 3.
    const std::string names = "CASE Name WHEN 'Bob' THEN 1 WHEN 'Ann' THEN 2 WHEN 'Ann' THEN 3 ELSE 0 END";
    const struct {
        std::string expression;
        Person person;
        Value expected;
    } cases[] = {
        {ages, Person().Age(10), Value::String("minor")},
        {ages, Person().Age(25), Value::String("adult")},
        {ages, Person().Age(70), Value::String("senior")},
        {ages, Person().Age(500), Value()},  // no ELSE: null
        {ages, Person(), Value()},           // unknown is not true
        {names, Ann(), Value::Integer(2)},   // the first WHEN that holds
        {names, Person().Name("Bob"), Value::Integer(1)},
        {names, Person().Name("ann"), Value::Integer(0)},  // case-sensitive, as comparisons in queries
        {names, Person(), Value::Integer(0)},              // a null CASE value equals nothing
        {"CASE Score WHEN NULL THEN 'null' ELSE 'other' END", Person(), Value::String("other")},
        {"CASE WHEN Score IS NULL THEN 'none' ELSE 'some' END", Person(), Value::String("none")},
        // A string meets a date as in comparisons.
        {"CASE Born WHEN '1/5/2008' THEN 'yes' ELSE 'no' END", Ann(), Value::String("yes")},
        {"CASE Born WHEN DATE '2008-01-06' THEN 'yes' ELSE 'no' END", Ann(), Value::String("no")},
        // Integers and floats meet as floats; null fits any branch.
        {"CASE WHEN Active THEN 1 ELSE 2.5 END", Ann(), Value::Float(1)},
        {"CASE WHEN Active THEN NULL ELSE 2 END", Ann(), Value()},
        {"CASE WHEN NOT Active THEN NULL ELSE 2 END", Ann(), Value::Integer(2)},
        // Nested, and as an operand of other expressions.
        {"CASE WHEN Age > 20 THEN CASE Name WHEN 'Ann' THEN 'A' END ELSE 'B' END", Ann(), Value::String("A")},
        {"10 * CASE WHEN Age > 20 THEN Age ELSE 0 END", Ann(), Value::Integer(250)},
        {"CASE WHEN Age > 20 AND Active OR Name = 'x' THEN Born END", Ann(), Value::Date(Day(2008, 1, 5))},
    };
    // As in ExpectValues, a throwing case is reported with its expression and does not stop the
    // loop.
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(Evaluate(c.expression, c.person), c.expected) << c.expression;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.expression << ": " << e.what();
        }
    }
    // With the first option on, ann matches the WHEN 'Ann' branch and gives 2 instead of the ELSE
    // value 0.
    EXPECT_EQ(Evaluate(names, Person().Name("ann"), true), Value::Integer(2)) << "the filter's case-insensitive option";
    // One Integer branch and one Float branch give the whole CASE a Float type, which is why the
    // Active case above evaluates to Float(1).
    EXPECT_EQ(Bind("CASE WHEN Active THEN 1 ELSE 2.5 END").Type(), ExpressionType::kFloat);
    // With only a NULL branch and no ELSE, the CASE has the null type.
    EXPECT_EQ(Bind("CASE WHEN Active THEN NULL END").Type(), ExpressionType::kNull);
}

TEST(ExpressionCaseTest, InFilters) {
    EXPECT_EQ(TruthCode(Check("CASE WHEN Age > 20 THEN TRUE ELSE FALSE END", Ann())), 'T');
    // Age 1 matches no WHEN, and with no ELSE the CASE is null, which a filter reads as unknown.
    EXPECT_EQ(TruthCode(Check("CASE WHEN Age > 20 THEN TRUE END", Person().Age(1))), 'U');
    // With both options set, ANN matches Ann, so the CASE gives 1.
    EXPECT_EQ(TruthCode(Check("CASE Name WHEN 'ANN' THEN 1 ELSE 0 END = 1", Ann(), {true, true})), 'T');
    EXPECT_EQ(TruthCode(Check("CAST(Age AS STRING) LIKE '2%'", Ann())), 'T');
    EXPECT_EQ(TruthCode(Check("CAST(Stamp AS DATE) = '1/5/2008'", Ann())), 'T');
}

struct ErrorCase {
    std::string text;
    int code;
    std::string message;
};

void ExpectErrors(const std::vector<ErrorCase>& cases, const Person& person) {
    for (const ErrorCase& c : cases) {
        // Any exception other than EABSException is not caught here and escapes the test. A call
        // that returns normally is counted as a failure.
        try {
            Evaluate(c.text, person);
            ADD_FAILURE() << c.text << ": no error";
        } catch (const EABSException& e) {
            EXPECT_EQ(e.NativeCode(), c.code) << c.text;
            EXPECT_EQ(e.Text(), c.message) << c.text;
        }
    }
}

// Columns are 1-based. Cast conversion errors point at column 1, where CAST starts. CAST(Age AS
// NUMBER) points at column 13, where NUMBER begins. CAST(Age AS has 11 characters, so its missing
// parenthesis is reported at column 12, one past the end.
TEST(ExpressionCastCaseErrorsTest, CompileErrors) {
    ExpectErrors(
        {
            {"CAST(Born AS INTEGER)", native::kSqlCannotCast, "Cannot convert 'DATE' to 'INTEGER' at line 1, column 1"},
            {"CAST(Alarm AS DATE)", native::kSqlCannotCast, "Cannot convert 'TIME' to 'DATE' at line 1, column 1"},
            {"CAST(Age AS TIME)", native::kSqlCannotCast, "Cannot convert 'INTEGER' to 'TIME' at line 1, column 1"},
            {"CAST(Picture AS INT)", native::kSqlCannotCast, "Cannot convert 'BLOB' to 'INT' at line 1, column 1"},
            {"CAST(Age AS BLOB)", native::kSqlCannotCast, "Cannot convert 'INTEGER' to 'BLOB' at line 1, column 1"},
            {"CAST(Age AS NUMBER)", native::kSqlDataTypeExpected,
             "Data type expected, but 'NUMBER' found at line 1, column 13"},
            {"CAST(Age AS 'INTEGER')", native::kSqlDataTypeExpected,
             "Data type expected, but 'INTEGER' found at line 1, column 13"},
            {"CAST(Age AS)", native::kSqlDataTypeExpected, "Data type expected, but ')' found at line 1, column 12"},
            {"CAST(Age AS", native::kSqlMissingRightParenthesis, "Missing symbol ')' at line 1, column 12"},
            {"CAST(Age INTEGER)", native::kSqlTokenExpected,
             "Token 'AS' expected, but 'INTEGER' found at line 1, column 10"},
            {"CAST(AS INTEGER)", native::kSqlArgumentExpected,
             "Argument expected for function 'CAST' at line 1, column 6"},
            {"CAST(Name AS VARCHAR(x))", native::kSqlIntegerExpected,
             "Integer expected, but 'x' found at line 1, column 22"},
            {"CAST(Name AS VARCHAR(10)", native::kSqlMissingRightParenthesis,
             "Missing symbol ')' at line 1, column 25"},
            {"CASE Age END", native::kSqlTokenExpected, "Token 'WHEN' expected, but 'END' found at line 1, column 10"},
            {"CASE END", native::kSqlUnexpectedToken, "Unexpected token 'END' found at line 1, column 6"},
            {"CASE WHEN Age = 1 THEN 1", native::kSqlUnexpectedEnd,
             "Unexpected end of SQL command found at line 1, column 25"},
            {"CASE WHEN Age = 1 1 END", native::kSqlTokenExpected,
             "Token 'THEN' expected, but '1' found at line 1, column 19"},
            {"CASE WHEN THEN 1 END", native::kSqlBooleanExpected,
             "Boolean expression expected, but 'THEN' found at line 1, column 11"},
            {"CASE WHEN Age THEN 1 END", native::kSqlBooleanExpected,
             "Boolean expression expected, but 'Age' found at line 1, column 11"},
            {"CASE WHEN Active THEN 'a' ELSE 1 END", native::kSqlIncompatibleOperands,
             "Incompatible types in expression: 'STRING' and 'INTEGER' at line 1, column 32"},
            {"CASE Age WHEN 1 THEN Born WHEN 2 THEN Alarm END", native::kSqlIncompatibleOperands,
             "Incompatible types in expression: 'DATE' and 'TIME' at line 1, column 39"},
        },
        Ann());
}

// Every conversion failure, including failures on integers, ranges and booleans, carries
// kSqlInvalidDateText. INT is reported under the name INTEGER, and 1e30 is quoted as written out,
// 1e+30. The range cases trace from Ann: Age * 2000 = 50000 is above 32767, and -Age = -25 is
// below WORD's 0.
TEST(ExpressionCastCaseErrorsTest, ConversionErrorsAsTheEngineReportsThem) {
    ExpectErrors(
        {
            {"CAST(Name AS INTEGER)", native::kSqlInvalidDateText, "'Ann' is not a valid integer value"},
            {"CAST('12.5' AS INTEGER)", native::kSqlInvalidDateText, "'12.5' is not a valid integer value"},
            {"CAST('99999999999999999999' AS LARGEINT)", native::kSqlInvalidDateText,
             "'99999999999999999999' is not a valid integer value"},
            {"CAST(1e30 AS LARGEINT)", native::kSqlInvalidDateText, "'1e+30' is not a valid integer value"},
            {"CAST(Name AS FLOAT)", native::kSqlInvalidDateText, "'Ann' is not a valid floating point value"},
            {"CAST(Name AS LOGICAL)", native::kSqlInvalidDateText, "'Ann' is not a valid boolean value"},
            {"CAST(Name AS DATE)", native::kSqlInvalidDateText, "'Ann' is not a valid date"},
            {"CAST('25:00' AS TIME)", native::kSqlInvalidDateText, "'25:00' is not a valid time"},
            {"CAST('2008-02-30' AS DATETIME)", native::kSqlInvalidDateText,
             "'2008-02-30' is not a valid date and time"},
            {"CAST(Age * 2000 AS SMALLINT)", native::kSqlInvalidDateText,
             "50000 is not a valid value for type 'SMALLINT'. The allowed range is -32768 to 32767"},
            {"CAST(-Age AS WORD)", native::kSqlInvalidDateText,
             "-25 is not a valid value for type 'WORD'. The allowed range is 0 to 65535"},
            {"CAST(3000000000 AS INT)", native::kSqlInvalidDateText,
             "3000000000 is not a valid value for type 'INTEGER'. The allowed range is -2147483648 to 2147483647"},
            {"CASE Age WHEN Born THEN 1 END", native::kSqlCannotCompare,
             "Cannot compare Incompatible DataTypes: 'INTEGER' and 'DATE'"},
        },
        Ann());
    // As other evaluation errors, a conversion fails when a value is converted, not before.
    EXPECT_NO_THROW(Bind("CAST('abc' AS INTEGER)"));
    // Age 25 is not above 100, so the branch that would fail is never evaluated. With no ELSE, the
    // result is null.
    EXPECT_EQ(Evaluate("CASE WHEN Age > 100 THEN CAST(Name AS INTEGER) END", Ann()), Value());
}

}  // namespace
}  // namespace quorvane::test
