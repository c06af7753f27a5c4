// Conditions evaluated on records: (filter, record, expected truth) tables per area of the language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/common/Errors.h"
#include "tests/store/sql/ExpressionFixture.h"

namespace quorvane::test {
namespace {

// One table row: a filter text, the record it is tested on, and the expected truth code.
struct Case {
    std::string filter;
    Person person;
    char expected;  // 'T', 'F' or 'U' (unknown)
};

// Each case runs on its own. An exception becomes a non-fatal failure tagged with the filter text,
// so the remaining cases still run.
void ExpectCases(const std::vector<Case>& cases, FilterOptions options = {}) {
    for (const Case& c : cases) {
        try {
            EXPECT_EQ(TruthCode(Check(c.filter, c.person, options)), c.expected) << c.filter;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.filter << ": " << e.what();
        }
    }
}

// Ann's values are chosen to relate to each other. Born and Stamp fall on the same day, Stamp and
// Alarm share 10:20:30, and Other differs from Name only in letter case. Score * 2 = 5 = Age - 20,
// and Notes holds a literal star.
Person Ann() {
    return Person()
        .Name("Ann")
        .Age(25)
        .Born(2008, 1, 5)
        .Active(true)
        .Score(2.5)
        .Notes("has a * star")
        .Stamp(2008, 1, 5, 10, 20, 30)
        .Alarm(10, 20, 30)
        .Position("pos")
        .Other("ann");
}

// Every field is left null.
Person Nobody() {
    return Person();
}

// Only Born is set, so any other field in a filter is null.
Person BornOn(int y, int m, int d) {
    return Person().Born(y, m, d);
}

// Only Other is set, for LIKE and string-function cases.
Person WithOther(const std::string& other) {
    return Person().Other(other);
}

TEST(ExpressionTest, DateRangesAgainstShortDateStrings) {
    // Both bounds are inclusive and written as month/day/year.
    const std::string range = "Born >= '1/5/2008' AND Born <= '3/31/2008'";
    // A null Born fails ">=" but passes "<=" and "<", because the simple rule puts null below
    // every value. Against constants, the results are therefore true or false, never unknown.
    ExpectCases({
        {range, BornOn(2008, 1, 4), 'F'},
        {range, BornOn(2008, 1, 5), 'T'},
        {range, BornOn(2008, 3, 31), 'T'},
        {range, BornOn(2008, 4, 1), 'F'},
        {range, Nobody(), 'F'},  // a null date fails ">=" under the simple rule
        {"Born <= '3/31/2008'", Nobody(), 'T'},
        {"Born < '1/1/2008'", Nobody(), 'T'},
        {"Born > '1/1/2008'", Nobody(), 'F'},
        {"Born = '1/1/2008'", Nobody(), 'F'},
        {"Born <= '3/31/2008'", BornOn(2008, 4, 1), 'F'},
        // The application writes no blank between the closing quote and AND.
        {"Born >= '1/1/2008'AND Born <= '1/31/2008'", BornOn(2008, 1, 31), 'T'},
        {"Born >= '1/1/2008'AND Born <= '1/31/2008'", BornOn(2008, 2, 1), 'F'},
        // The fixed forms come first, whatever the short date form.
        {"Born = '2008-03-31'", BornOn(2008, 3, 31), 'T'},
        {"Born = '2008 03 31'", BornOn(2008, 3, 31), 'T'},
        {"Born = '20080331'", BornOn(2008, 3, 31), 'T'},
        {"Born = '2008-03-31 23:59:59'", BornOn(2008, 3, 31), 'T'},
        {"Born = '03/31/2008'", BornOn(2008, 3, 31), 'T'},
        {"Born = '3/31/08'", BornOn(2008, 3, 31), 'T'},
        {"'3/31/2008' = Born", BornOn(2008, 3, 31), 'T'},
        {"Born = DATE '2008-03-31'", BornOn(2008, 3, 31), 'T'},
        {"Born > DATE '2008-03-31'", Nobody(), 'F'},
        {"Born = NULL", Nobody(), 'T'},
        {"Born <> ''", BornOn(2008, 3, 31), 'T'},
        {"Born + 1 = '1/6/2008'", Ann(), 'T'},
        {"Born - DATE '2008-01-01' = 4", Ann(), 'T'},
        {"Born IN ('1/5/2008', '1/6/2008')", Ann(), 'T'},
        {"Born BETWEEN '1/1/2008' AND '12/31/2008'", Ann(), 'T'},
    });
}

// Date-times compared with strings. A date-only string stands for midnight, so 10:20:30 on the
// same day is greater. PM adds twelve hours, making 22:20:30, which no longer equals Stamp.
// Comparing two fields uses the SQL rule, so a null Stamp gives 'U'.
TEST(ExpressionTest, TimesAndDateTimes) {
    ExpectCases({
        {"Stamp = '2008-01-05 10:20:30'", Ann(), 'T'},
        {"Stamp > '2008-01-05'", Ann(), 'T'},
        {"Stamp >= TIMESTAMP '2008-01-05 10:20:31'", Ann(), 'F'},
        {"Stamp < '1/6/2008'", Ann(), 'T'},
        {"Stamp = '1/5/2008 10:20:30 AM'", Ann(), 'T'},
        {"Stamp = '1/5/2008 10:20:30 PM'", Ann(), 'F'},
        {"Alarm = '10:20:30'", Ann(), 'T'},
        {"Alarm = TIME '10:20:30'", Ann(), 'T'},
        {"Alarm < '10:20:31 AM'", Ann(), 'T'},
        {"Alarm > '1:00 PM'", Ann(), 'F'},
        {"Born < Stamp", Ann(), 'T'},  // a date meets a date-time as its midnight
        {"Born = Stamp", Person().Born(2008, 1, 5), 'U'},
    });
}

// Comparing with a boolean constant follows the SQL rule, so a null Active gives 'U'. The string
// 'True' counts as a string constant, so the simple rule gives 'F'.
TEST(ExpressionTest, BooleansFollowTheSqlNullRuleAgainstBooleanConstants) {
    ExpectCases({
        {"Active = True", Ann(), 'T'},
        {"Active = True", Person().Active(false), 'F'},
        {"Active = True", Nobody(), 'U'},
        {"Active = False", Nobody(), 'U'},
        {"Active=true", Ann(), 'T'},
        {" Active = TRUE ", Ann(), 'T'},
        {"Active = TRUE AND ( Active=True)", Ann(), 'T'},
        {"Active", Ann(), 'T'},
        {"Active", Nobody(), 'U'},
        {"NOT Active", Person().Active(false), 'T'},
        {"Active = 1", Ann(), 'T'},
        {"Active = 'True'", Ann(), 'T'},
        {"Active = 'True'", Nobody(), 'F'},  // a string constant: the simple rule
        {"Active IS TRUE", Nobody(), 'U'},
    });
}

// Names are matched without regard to case, with or without the table prefix, and with brackets or
// double quotes. Values compare case-sensitively by default. The star rule applies only to a
// constant on the right: 'An*' = Name compares literally and fails, while 'Am*' sorts below "Ann".
TEST(ExpressionTest, StringComparisonsNullsAndPartialCompare) {
    ExpectCases({
        {"Name = 'Ann'", Ann(), 'T'},
        {"Name = 'ann'", Ann(), 'F'},
        {"name = \"Ann\"", Ann(), 'T'},
        {"NAME = 'Ann'", Ann(), 'T'},
        {"People.Name = 'Ann'", Ann(), 'T'},
        {"people.[Name] = 'Ann'", Ann(), 'T'},
        {"[POSITION] = 'pos'", Ann(), 'T'},
        {"Name = 'O''Neil'", Person().Name("O'Neil"), 'T'},
        // '' is null: = '' and <> '' are IS NULL and IS NOT NULL.
        {"Name = ''", Nobody(), 'T'},
        {"Name = ''", Ann(), 'F'},
        {"Name <> ''", Nobody(), 'F'},
        {"Name <> ''", Ann(), 'T'},
        {"'' = Name", Nobody(), 'T'},
        {"Name = NULL", Nobody(), 'T'},
        {"Name <> NULL", Ann(), 'T'},
        // Null is lower than every value under the simple rule.
        {"Name > ''", Ann(), 'T'},
        {"Name > ''", Nobody(), 'F'},
        {"Name >= ''", Nobody(), 'T'},
        {"Name < 'A'", Nobody(), 'T'},
        // A trailing star on the right compares a prefix.
        {"Name = 'An*'", Ann(), 'T'},
        {"Name = 'Ann*'", Ann(), 'T'},
        {"Name = 'Anne*'", Ann(), 'F'},
        {"Name = '*'", Ann(), 'T'},
        {"Name = '*'", Nobody(), 'F'},
        {"Name > 'Am*'", Ann(), 'T'},
        {"Name <> 'An*'", Ann(), 'F'},
        {"'An*' = Name", Ann(), 'F'},
        {"Name = 'An*'", Person().Name("An*"), 'T'},
        // Two fields, or an expression: the SQL rule.
        {"Name = Other", Ann(), 'F'},
        {"Name = Other", Person().Name("Ann"), 'U'},
        {"UPPER(Name) = ''", Nobody(), 'U'},
        {"UPPER(Name) = 'ANN'", Ann(), 'T'},
        {"Notes = 'has a * star'", Ann(), 'T'},
        {"Picture = 'abc'", Person().Picture("abc"), 'T'},
    });
}

TEST(ExpressionTest, OptionsChangeCaseAndPartialCompare) {
    // Positional order is {caseInsensitive, partialCompare}.
    const FilterOptions caseInsensitive{true, true};
    const FilterOptions noPartial{false, false};
    // With case ignored, "Ann" equals Ann's Other ("ann"). The pattern 'AN*' and the LIKE patterns
    // also match regardless of letter case.
    ExpectCases(
        {
            {"Name = 'ann'", Ann(), 'T'},
            {"Name = Other", Ann(), 'T'},
            {"Name = 'AN*'", Ann(), 'T'},
            {"Name LIKE 'a%'", Ann(), 'T'},
            {"Other Like '%WORD%'", WithOther("some word"), 'T'},
            {"Other Like UPPER('%word%')", WithOther("some word"), 'T'},
        },
        caseInsensitive);
    // With partial compare off, a star is literal. "Ann" > "An*" because 'n' sorts after '*' in
    // byte order.
    ExpectCases(
        {
            {"Name = 'An*'", Ann(), 'F'},
            {"Name = 'An*'", Person().Name("An*"), 'T'},
            {"Name > 'An*'", Ann(), 'T'},
        },
        noPartial);
}

// Numbers of mixed integer and float type compare by value. A number meeting a string compares as
// text. Integer overflow and over-long literals continue as floats, so the comparisons still
// decide.
TEST(ExpressionTest, NumbersAndArithmetic) {
    ExpectCases({
        {"Age = 25", Ann(), 'T'},
        {"Age = 25.0", Ann(), 'T'},
        {"Age > 24.5", Ann(), 'T'},
        {"Age = '25'", Ann(), 'T'},  // a number meeting a string compares as text
        {"Age > '3'", Ann(), 'F'},   // "25" sorts before "3"
        {"Age = 123", Nobody(), 'U'},
        {"Age <> 123", Nobody(), 'U'},
        {"Age + 1 = 26", Ann(), 'T'},
        {"Age * 2 - 1 = 49", Ann(), 'T'},
        {"Age / 2 = 12.5", Ann(), 'T'},
        {"-Age = -25", Ann(), 'T'},
        {"Age - -5 = 30", Ann(), 'T'},
        {"2 + 3 * 4 = 14", Nobody(), 'T'},
        {"(2 + 3) * 4 = 20", Nobody(), 'T'},
        {"10 - 2 - 3 = 5", Nobody(), 'T'},
        {"Age + NULL IS NULL", Ann(), 'T'},
        {"Score = 2.5", Ann(), 'T'},
        {"Score > 2", Ann(), 'T'},
        {"Score * 2 = Age - 20", Ann(), 'T'},
        {"9223372036854775807 + 1 > 9223372036854775807", Nobody(), 'T'},  // goes on as a float
        {"99999999999999999999 > 1", Nobody(), 'T'},
        {"1E3 = 1000", Nobody(), 'T'},
        {".5 + .5 = 1", Nobody(), 'T'},
    });
}

// String functions on null input return null. TRIM of only blanks also gives null, in line with ''
// meaning null. Out-of-range SUBSTRING starts and lengths, including the largest int64, give null
// or a clipped result rather than failing.
TEST(ExpressionTest, StringFunctionsAndConcatenation) {
    ExpectCases({
        {"LOWER(Name) = 'ann'", Ann(), 'T'},
        {"UPPER(Name) = 'ANN'", Ann(), 'T'},
        {"UPPER('\xE9t\xE9') = '\xC9T\xC9'", Nobody(), 'T'},  // Windows-1252 letters
        {"LOWER('\x8A\x9F') = '\x9A\xFF'", Nobody(), 'T'},
        {"UPPER(Name) IS NULL", Nobody(), 'T'},
        {"TRIM(Other) = 'x'", WithOther("  x \t"), 'T'},
        {"LTRIM(Other) = 'x  '", WithOther("  x  "), 'T'},
        {"RTRIM(Other) = '  x'", WithOther("  x  "), 'T'},
        {"TRIM(Other) IS NULL", WithOther("   "), 'T'},
        {"SUBSTRING(Name FROM 2 FOR 1) = 'n'", Ann(), 'T'},
        {"SUBSTRING(Name, 2) = 'nn'", Ann(), 'T'},
        {"SUBSTRING(Name, 2, 5) = 'nn'", Ann(), 'T'},
        {"SUBSTRING(Name FROM 0 FOR 2) = 'A'", Ann(), 'T'},
        {"SUBSTRING(Name FROM 5) IS NULL", Ann(), 'T'},
        {"SUBSTRING(Name FROM 1 FOR -1) IS NULL", Ann(), 'T'},
        {"SUBSTRING(Name FROM 9223372036854775807 FOR 9223372036854775807) IS NULL", Ann(), 'T'},
        {"POSITION('n' IN Name) = 2", Ann(), 'T'},
        {"POS('x', Name) = 0", Ann(), 'T'},
        {"LENGTH(Name) = 3", Ann(), 'T'},
        {"LENGTH(Name) IS NULL", Nobody(), 'T'},
        {"Name || '!' = 'Ann!'", Ann(), 'T'},
        {"Name + '!' = 'Ann!'", Ann(), 'T'},
        {"'<' || Name || '>' = '<>'", Nobody(), 'T'},
        {"Name || Age = 'Ann25'", Ann(), 'T'},
        {"Name || Score + 1 = 'Ann3.5'", Ann(), 'T'},
        {"UPPER(LOWER(UPPER(Name))) = 'ANN'", Ann(), 'T'},
    });
}

// LIKE is case-sensitive by default: '%WORD%' misses "some word" but matches "SOME WORD". A null
// value matches as the empty string, while a NULL pattern gives 'U'. ESCAPE '!' makes the
// following % or _ literal. A number is matched through its text, so Age 25 matches '2%'.
TEST(ExpressionTest, LikeMatching) {
    ExpectCases({
        {"Name Like '%nn%'", Ann(), 'T'},
        {"Name LIKE 'A_n'", Ann(), 'T'},
        {"Name LIKE 'a%'", Ann(), 'F'},
        {"Notes Like '%*%'", Ann(), 'T'},
        {"Notes Like '%*%'", Nobody(), 'F'},
        {"Notes Like '%x%'", Ann(), 'F'},
        {"Other LIKE 'A_B%'", WithOther("AxBc"), 'T'},
        {"Other LIKE 'A_B%'", WithOther("AxB"), 'T'},
        {"Other LIKE 'A_B%'", WithOther("AB"), 'F'},
        {"Other LIKE 'ab%'", Nobody(), 'F'},
        {"Other LIKE '%'", Nobody(), 'T'},  // a null value matches as the empty string
        {"Other NOT LIKE '%'", Nobody(), 'F'},
        {"Other LIKE NULL", WithOther("a"), 'U'},
        {"Other NOT LIKE NULL", WithOther("a"), 'U'},
        {"Other LIKE 'a%%'", WithOther("a"), 'F'},
        {"Other LIKE 'a%%'", WithOther("ab"), 'T'},
        {"Other Like '%WORD%'", WithOther("some word"), 'F'},
        {"Other Like '%WORD%'", WithOther("SOME WORD"), 'T'},
        {"Other Like UPPER('%word%')", WithOther("SOME WORD"), 'T'},
        {"Other Like UPPER('%word%')", WithOther("some word"), 'F'},
        {"Other LIKE 'a!%%' ESCAPE '!'", WithOther("a%b"), 'T'},
        {"Other LIKE 'a!%%' ESCAPE '!'", WithOther("ab"), 'F'},
        {"Other LIKE '%!_' ESCAPE '!'", WithOther("x_"), 'T'},
        {"Other LIKE '%!_' ESCAPE '!'", WithOther("xy"), 'F'},
        {"Age LIKE '2%'", Ann(), 'T'},
        {"Other NOT LIKE '%a%'", WithOther("bcd"), 'T'},
        {"Other LIKE Name || '%'", Person().Name("ab").Other("abc"), 'T'},
        // The search filter: fields as stored, patterns in capitals.
        {" (Name Like '%SMITH%' AND Name like '%JONES%' ) OR (Notes Like '%SMITH%' AND Notes Like '%JONES%' )",
         Person().Name("SMITH").Notes("JONES SMITH"), 'T'},
        {"Name Like UPPER('%smith%') OR Notes Like UPPER('%smith%')", Person().Name("Smith"), 'F'},
    });
}

// IN and BETWEEN return 'U' for a null tested value or a null bound. The expectation for "Age =
// 123 IS NOT TRUE" shows it reads as (Age = 123) IS NOT TRUE, which is false for age 123.
TEST(ExpressionTest, InBetweenAndIsTests) {
    ExpectCases({
        {"Name IN ('ann', 'bob')", Ann(), 'T'},  // IN ignores letter case
        {"Name IN ('ann', 'bob')", Nobody(), 'U'},
        {"Name NOT IN ('bob')", Ann(), 'T'},
        {"Name NOT IN ('bob')", Nobody(), 'U'},
        {"Name IN ('bob', NULL)", Ann(), 'F'},
        {"Age IN (1, 25)", Ann(), 'T'},
        {"Age IN (1, 2)", Ann(), 'F'},
        {"Age BETWEEN 20 AND 30", Ann(), 'T'},
        {"Age BETWEEN 25 AND 25", Ann(), 'T'},
        {"Age NOT BETWEEN 20 AND 30", Ann(), 'F'},
        {"Age BETWEEN 20 AND 30", Nobody(), 'U'},
        {"Age BETWEEN NULL AND 30", Ann(), 'U'},
        {"Name BETWEEN 'a' AND 'b'", Ann(), 'T'},
        {"Age BETWEEN 1 AND 2 OR Age BETWEEN 20 AND 30", Ann(), 'T'},
        {"Name IS NULL", Nobody(), 'T'},
        {"Name IS NOT NULL", Ann(), 'T'},
        {"Name is not null", Nobody(), 'F'},
        {"(Age = 123) IS TRUE", Nobody(), 'U'},
        {"(Age = 123) IS NOT TRUE", Nobody(), 'U'},
        {"Age = 123 IS NOT TRUE", Person().Age(123), 'F'},
        {"(Age = 1) IS FALSE", Ann(), 'T'},
        {"(Age = 1) IS NOT FALSE", Ann(), 'F'},
        {"(Age = 1) IS UNKNOWN", Nobody(), 'T'},
        {"(Age = 1) IS UNKNOWN", Ann(), 'F'},
        {"(Age = 1) IS NOT UNKNOWN", Ann(), 'T'},
    });
}

// Three-valued AND and OR: F AND U is F, T AND U is U, T OR U is T, F OR U is U. NOT Age = 1
// negates the whole comparison, so Ann gives NOT F = T.
TEST(ExpressionTest, ThreeValuedLogicAndPrecedence) {
    const Person unknownAgeTrue = Person().Active(true);
    const Person unknownAgeFalse = Person().Active(false);
    ExpectCases({
        {"Age = 1 AND Active", unknownAgeFalse, 'F'},
        {"Age = 1 AND Active", unknownAgeTrue, 'U'},
        {"Active AND Age = 1", unknownAgeFalse, 'F'},
        {"Age = 1 OR Active", unknownAgeTrue, 'T'},
        {"Age = 1 OR Active", unknownAgeFalse, 'U'},
        {"NOT (Age = 1)", Nobody(), 'U'},
        {"NOT Age = 1", Ann(), 'T'},
        {"TRUE", Nobody(), 'T'},
        {"FALSE", Nobody(), 'F'},
        {"NULL", Nobody(), 'U'},
        {"1 = 1", Nobody(), 'T'},
        {"TRUE AND NOT FALSE", Nobody(), 'T'},
        {"TRUE IS NOT FALSE", Nobody(), 'T'},
        // No parentheses: AND binds tighter than OR.
        {"Other = 'A' AND Name = 'X' OR Name = 'Y'", Person().Other("B").Name("Y"), 'T'},
        {"Name = 'X' OR Name = 'Y' AND Other = 'A'", Person().Other("B").Name("X"), 'T'},
        {"Name = 'X' OR Name = 'Y' AND Other = 'A'", Person().Other("B").Name("Y"), 'F'},
        {"(Name = 'X' OR Name = 'Y') AND Other = 'A'", Person().Other("B").Name("X"), 'F'},
        {"Name = 'Ann' And Age = 25 aNd Active = True", Ann(), 'T'},
        {"((((Name = 'Ann'))))", Ann(), 'T'},
        {"((Name) = 'Ann')", Ann(), 'T'},
        {"(Age + 1) * 2 = 52 AND ((Age) = 25 OR FALSE)", Ann(), 'T'},
    });
}

// Comparing Born with 5 throws EABSException. Age = 1 is false for Ann, so AND stops before it.
// Age = 25 is true, so OR stops before it. Only the third filter has to reach it.
TEST(ExpressionTest, TheDecisiveOperandStopsEvaluation) {
    // The second operand would raise; AND and OR stop before it.
    EXPECT_EQ(Check("Age = 1 AND Born = 5", Ann()), Truth::kFalse);
    EXPECT_EQ(Check("Age = 25 OR Born = 5", Ann()), Truth::kTrue);
    EXPECT_THROW(Check("Age = 25 AND Born = 5", Ann()), EABSException);
}

// Name and name resolve to the same field, so the slots list it once, in the order the fields are
// first read. The slots equal the enumerators because the schema follows their order.
TEST(ExpressionTest, FieldSlotsListTheFieldsReadOnce) {
    const TableSchema schema = PeopleSchema();
    const SchemaFieldResolver resolver(schema, PeopleTableName());
    const TABSExpression expression =
        TABSExpression::CompileFilter("Name = 'a' AND Notes LIKE '%x%' OR name = 'b'", resolver, {});
    EXPECT_EQ(expression.FieldSlots(), (std::vector<int>{kName, kNotes}));
    EXPECT_EQ(expression.Type(), ExpressionType::kBoolean);
}

// A value parsed from a shared token stream stops before the first token that cannot continue it,
// leaving that token for the caller.
TEST(ExpressionTest, ValuesParseFromAStreamAndStopWhereTheyEnd) {
    const TableSchema schema = PeopleSchema();
    const SchemaFieldResolver resolver(schema, PeopleTableName());
    TABSLexer lexer("Name || '!' AS x FROM People");
    TokenStream tokens(lexer.Statement(0));
    TABSExpressionParser parser(tokens);
    const ExpressionSyntaxPtr syntax = parser.TryParseValue();
    ASSERT_NE(syntax, nullptr);
    // The parser has consumed Name, || and '!', so AS is the next token.
    EXPECT_TRUE(tokens.PeekKeyword("AS"));
    const TABSExpression value = TABSExpression::BindValue(*syntax, resolver, {});
    EXPECT_EQ(value.Type(), ExpressionType::kString);
    const Person ann = Ann();
    EXPECT_EQ(value.Evaluate(RecordRow(&ann.Values())).s, "Ann!");

    // The tokens are Name (0), || (1), '!' (2) and AS (3).
    tokens.SetPosition(3);  // AS: no value here, and the position stays
    EXPECT_EQ(parser.TryParseValue(), nullptr);
    // A failed TryParseValue returns nullptr and consumes nothing.
    EXPECT_EQ(tokens.Position(), 3u);
}

TEST(ExpressionTest, ParametersBecomeConstants) {
    const TableSchema schema = PeopleSchema();
    const SchemaFieldResolver resolver(schema, PeopleTableName());
    // The text holds a named parameter and a positional one.
    TABSLexer lexer("Name = :who AND Age > ?");
    // The callback gets the parameter's name. Every name other than "who", including whatever the
    // positional marker is given, yields 20, so the condition reads Name = 'Ann' AND Age > 20.
    lexer.BindParameters([](const std::string& name) {
        return std::optional<Value>(name == "who" ? Value::String("Ann") : Value::Integer(20));
    });
    TokenStream tokens(lexer.Statement(0));
    TABSExpressionParser parser(tokens);
    const TABSExpression condition = TABSExpression::BindCondition(*parser.ParseCondition(), resolver, {});
    const Person ann = Ann();
    EXPECT_EQ(condition.Test(RecordRow(&ann.Values())), Truth::kTrue);
}

}  // namespace
}  // namespace quorvane::test
