// Every error of compiling and evaluating a condition: native code and exact text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/common/Errors.h"
#include "tests/store/sql/ExpressionFixture.h"

namespace quorvane::test {
namespace {

// Compiles filters with Check against a Person and expects each bad one to throw an EABSException
// with a given native code and exact text. Errors fall into three groups: compile-time errors that
// the lexer, parser and binder find in the text, evaluation errors that appear only when a record
// is checked, and limits on nesting depth. The last test shows that long flat chains of OR and +
// stay within those limits. Messages give 1-based line and column positions, and an end-of-text
// error points one column past the last character.
struct ErrorCase {
    std::string filter;
    int code;
    std::string text;
};

// If Check returns instead of throwing, the failure message shows the truth it gave, which helps
// spot a filter that compiled when it should not.
void ExpectErrors(const std::vector<ErrorCase>& cases, const Person& person) {
    for (const ErrorCase& c : cases) {
        try {
            const Truth result = Check(c.filter, person);
            ADD_FAILURE() << c.filter << ": no error, result " << TruthCode(result);
        } catch (const EABSException& e) {
            EXPECT_EQ(e.NativeCode(), c.code) << c.filter;
            EXPECT_EQ(e.Text(), c.text) << c.filter;
        }
    }
}

// Score and Picture are left unset. Ann is 25, which the division case relies on.
Person Ann() {
    return Person().Name("Ann").Age(25).Born(2008, 1, 5).Active(true).Alarm(10, 0, 0).Stamp(2008, 1, 5, 1, 2, 3);
}

TEST(ExpressionErrorsTest, CompileErrors) {
    ExpectErrors(
        {
            {"", native::kSqlBlankCommand, "Blank SQL command"},
            {"  -- nothing\r\n /* at all */ ", native::kSqlBlankCommand, "Blank SQL command"},
            {";", native::kSqlBlankCommand, "Blank SQL command"},
            {"Name =", native::kSqlUnexpectedEnd, "Unexpected end of SQL command found at line 1, column 7"},
            {"Name = 'a' AND", native::kSqlUnexpectedEnd, "Unexpected end of SQL command found at line 1, column 15"},
            {"NOT", native::kSqlUnexpectedEnd, "Unexpected end of SQL command found at line 1, column 4"},
            {"Name LIKE", native::kSqlUnexpectedEnd, "Unexpected end of SQL command found at line 1, column 10"},
            {"Age + ", native::kSqlUnexpectedEnd, "Unexpected end of SQL command found at line 1, column 7"},
            {"= 1", native::kSqlBooleanExpected, "Boolean expression expected, but '=' found at line 1, column 1"},
            {"AND Age = 1", native::kSqlBooleanExpected,
             "Boolean expression expected, but 'AND' found at line 1, column 1"},
            {"Name", native::kSqlBooleanExpected, "Boolean expression expected, but 'Name' found at line 1, column 1"},
            {"NOT Name", native::kSqlBooleanExpected,
             "Boolean expression expected, but 'Name' found at line 1, column 5"},
            {"Name IS TRUE", native::kSqlBooleanExpected,
             "Boolean expression expected, but 'Name' found at line 1, column 1"},
            {"Age + 1", native::kSqlBooleanExpected,
             "Boolean expression expected, but 'Age' found at line 1, column 1"},
            {"Name = 'a' AND = 1", native::kSqlBooleanExpectedAfterAnd,
             "Boolean expression expected, but '=' found at line 1, column 16"},
            {"Name = 'a' AND Other", native::kSqlBooleanExpectedAfterAnd,
             "Boolean expression expected, but 'Other' found at line 1, column 16"},
            {"Name = 'a'\nAND\n = 1", native::kSqlBooleanExpectedAfterAnd,
             "Boolean expression expected, but '=' found at line 3, column 2"},
            {"Name = 'a' OR = 1", native::kSqlBooleanExpectedAfterOr,
             "Boolean expression expected, but '=' found at line 1, column 15"},
            {"Name = 'a' OR Age + 1", native::kSqlBooleanExpectedAfterOr,
             "Boolean expression expected, but 'Age' found at line 1, column 15"},
            {"Name = 'a' b", native::kSqlUnexpectedToken, "Unexpected token 'b' found at line 1, column 12"},
            {"Name = 'a';Age = 1", native::kSqlUnexpectedToken, "Unexpected token 'Age' found at line 1, column 12"},
            {"Name = AND", native::kSqlUnexpectedToken, "Unexpected token 'AND' found at line 1, column 8"},
            {"TRUE = Active", native::kSqlUnexpectedToken, "Unexpected token '=' found at line 1, column 6"},
            {"Nope = 1", native::kSqlFieldNotFound, "Field 'Nope' not found"},
            {"Other.Name = 'a'", native::kSqlFieldNotFound, "Field 'Name' not found"},
            {"At = '10:00:00'", native::kSqlBooleanExpected,
             "Boolean expression expected, but 'At' found at line 1, column 1"},
            {"POSITION = 'x'", native::kSqlTokenExpected, "Token '(' expected, but '=' found at line 1, column 10"},
            {"Name IN 'a'", native::kSqlTokenExpected, "Token '(' expected, but 'a' found at line 1, column 9"},
            {"Name IN ('a' 'b')", native::kSqlTokenExpected, "Token ')' expected, but 'b' found at line 1, column 14"},
            {"Age BETWEEN 1 OR 2", native::kSqlTokenExpected,
             "Token 'AND' expected, but 'OR' found at line 1, column 15"},
            {"(Name = 'a' b)", native::kSqlTokenExpected, "Token ')' expected, but 'b' found at line 1, column 13"},
            {"(Age = 1) IS NULL", native::kSqlTokenExpected,
             "Token 'TRUE' expected, but 'NULL' found at line 1, column 14"},
            {"SUBSTRING(Name 2) = 'x'", native::kSqlTokenExpected,
             "Token 'FROM' expected, but '2' found at line 1, column 16"},
            {"POS('a' Name) = 1", native::kSqlTokenExpected,
             "Token 'IN' expected, but 'Name' found at line 1, column 9"},
            {"Name LIKE 'a' ESCAPE 1", native::kSqlTokenExpected,
             "Token 'string' expected, but '1' found at line 1, column 22"},
            {"Born = DATE 5", native::kSqlTokenExpected, "Token 'string' expected, but '5' found at line 1, column 13"},
            {"Name LIKE 'a' ESCAPE 'ab'", native::kSqlInvalidEscapeLength,
             "Invalid escape character length (should be a single character) at line 1, column 22"},
            {"Name LIKE 'a' ESCAPE ''", native::kSqlInvalidEscapeLength,
             "Invalid escape character length (should be a single character) at line 1, column 22"},
            {"Born = DATE '2008-1-5'", native::kSqlDateStringExpected,
             "Date string expected \"YYYY-MM-DD\", but found \"2008-1-5\" at line 1, column 13"},
            {"Born = DATE '2008-02-30'", native::kSqlDateStringExpected,
             "Date string expected \"YYYY-MM-DD\", but found \"2008-02-30\" at line 1, column 13"},
            {"Born = DATE '1/5/2008'", native::kSqlDateStringExpected,
             "Date string expected \"YYYY-MM-DD\", but found \"1/5/2008\" at line 1, column 13"},
            {"Alarm = TIME '1:2:3'", native::kSqlTimeStringExpected,
             "Time string expected \"HH:MM:SS\", but found \"1:2:3\" at line 1, column 14"},
            {"Alarm = TIME '24:00:00'", native::kSqlTimeStringExpected,
             "Time string expected \"HH:MM:SS\", but found \"24:00:00\" at line 1, column 14"},
            {"Stamp = TIMESTAMP '2008-01-05'", native::kSqlTimestampStringExpected,
             "Timestamp string expected \"YYYY-MM-DD HH:MM:SS\", but found \"2008-01-05\" at line 1, column 19"},
            {"UPPER() = 'a'", native::kSqlArgumentExpected,
             "Argument expected for function 'UPPER' at line 1, column 7"},
            {"Lower(AND) = 'a'", native::kSqlArgumentExpected,
             "Argument expected for function 'Lower' at line 1, column 7"},
            {"upper(Age) = 'a'", native::kSqlStringArgumentExpected,
             "String argument expected for function 'UPPER', but 'Age' found at line 1, column 7"},
            {"TRIM(Born) = 'a'", native::kSqlStringArgumentExpected,
             "String argument expected for function 'TRIM', but 'Born' found at line 1, column 6"},
            {"SUBSTRING(Name FROM 'a') = 'x'", native::kSqlIntegerArgumentExpected,
             "Integer argument expected for function 'SUBSTRING', but 'a' found at line 1, column 21"},
            {"COUNT(Name) = 1", native::kSqlAggregateNotAllowed,
             "Aggregate function 'COUNT' is not allowed in a filter at line 1, column 1"},
            {"Age > 1 AND max(Age) = 1", native::kSqlAggregateNotAllowed,
             "Aggregate function 'MAX' is not allowed in a filter at line 1, column 13"},
            {"COUNT(*) = 1", native::kSqlAggregateNotAllowed,
             "Aggregate function 'COUNT' is not allowed in a filter at line 1, column 1"},
            {"Foo(1) = 1", native::kSqlFunctionNotSupported, "Function 'Foo' is not supported at line 1, column 1"},
            {"Age = ANY (1)", native::kSqlFunctionNotSupported, "Function 'ANY' is not supported at line 1, column 7"},
            {"EXISTS (1)", native::kSqlFunctionNotSupported, "Function 'EXISTS' is not supported at line 1, column 1"},
            {"Age IN (SELECT 1)", native::kSqlFunctionNotSupported,
             "Function 'SELECT' is not supported at line 1, column 9"},
            {"Name = ?", native::kSqlParameterNotFound, "Value for parameter 'Param1' not found"},
            {"Name = :who", native::kSqlParameterNotFound, "Value for parameter 'who' not found"},
            {"-Name = 'a'", native::kSqlIncompatibleOperands,
             "Incompatible types in expression: 'INTEGER' and 'STRING' at line 1, column 1"},
            {"Age - Name = 1", native::kSqlIncompatibleOperands,
             "Incompatible types in expression: 'INTEGER' and 'STRING' at line 1, column 7"},
            {"Born * 2 = 1", native::kSqlIncompatibleOperands,
             "Incompatible types in expression: 'DATE' and 'INTEGER' at line 1, column 8"},
            {"Name = 'abc", native::kSqlUnterminatedString, "Unterminated string at line 1, column 8"},
            {"Age = 1)", native::kSqlUnexpectedRightParenthesis, "Unexpected symbol ')' found at line 1, column 8"},
        },
        Ann());
}

TEST(ExpressionErrorsTest, EvaluationErrors) {
    // These all compile and fail only on Ann's values. For example, Age - 25 is 0 for Ann, so Age
    // / (Age - 25) divides by zero.
    ExpectErrors(
        {
            {"Born = 5", native::kSqlCannotCompare, "Cannot compare Incompatible DataTypes: 'DATE' and 'INTEGER'"},
            {"Alarm = Born", native::kSqlCannotCompare, "Cannot compare Incompatible DataTypes: 'TIME' and 'DATE'"},
            {"Active = Born", native::kSqlCannotCompare, "Cannot compare Incompatible DataTypes: 'LOGICAL' and 'DATE'"},
            {"Age IN (Born)", native::kSqlCannotCompare, "Cannot compare Incompatible DataTypes: 'INTEGER' and 'DATE'"},
            {"Age LIKE 5", native::kSqlNotStringArgument, "Not string argument in function 'LIKE'"},
            {"Born LIKE '1%'", native::kSqlNotStringArgument, "Not string argument in function 'LIKE'"},
            {"Born = 'abc'", native::kSqlInvalidDateText, "'abc' is not a valid date"},
            {"Born = '2/30/2008'", native::kSqlInvalidDateText, "'2/30/2008' is not a valid date"},
            {"Born = '1/5/2008*'", native::kSqlInvalidDateText, "'1/5/2008*' is not a valid date"},
            {"Alarm = 'noon'", native::kSqlInvalidDateText, "'noon' is not a valid time"},
            {"Stamp = 'x'", native::kSqlInvalidDateText, "'x' is not a valid date and time"},
            {"Born = Name", native::kSqlInvalidDateText, "'Ann' is not a valid date"},
            {"Age / 0 = 1", native::kSqlDivisionByZero, "Division by zero"},
            {"Age / (Age - 25) = 1", native::kSqlDivisionByZero, "Division by zero"},
        },
        Ann());
}

TEST(ExpressionErrorsTest, EvaluationErrorsWaitForARecord) {
    // A type error shows only when a record is evaluated: a filter over no records compiles.
    const TableSchema schema = PeopleSchema();
    const SchemaFieldResolver resolver(schema, PeopleTableName());
    // Empty options are passed, and the filter is compiled only; no record is evaluated, so none
    // of its type errors shows.
    EXPECT_NO_THROW(TABSExpression::CompileFilter("Born = 5 OR Born = 'abc' OR Age LIKE 5", resolver, {}));
}

TEST(ExpressionErrorsTest, NestingIsLimitedWithAClearError) {
    // This wraps Age = 1 in the given number of parenthesis pairs; nested(2) gives ((Age = 1)).
    const auto nested = [](int depth) {
        return std::string(static_cast<size_t>(depth), '(') + "Age = 1" + std::string(static_cast<size_t>(depth), ')');
    };
    // One level below the limit still compiles and evaluates to true for Age 1.
    EXPECT_EQ(Check(nested(TABSExpressionParser::kMaxNesting - 1), Person().Age(1)), Truth::kTrue);
    try {
        Check(nested(TABSExpressionParser::kMaxNesting + 1), Person());
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kSqlNestingTooDeep);
        // Only the start of the text is checked, because the reported column depends on where the
        // limit is crossed.
        EXPECT_EQ(e.Text().rfind("Expression nested too deeply at line 1, column ", 0), 0u) << e.Text();
    }
    // Deep nesting of values and calls is caught the same way.
    std::string calls = "Name = ";
    // This builds 10000 nested UPPER calls around 'a', which must fail with an EABSException
    // rather than being compiled.
    for (int i = 0; i < 10000; ++i) calls += "UPPER(";
    calls += "'a'" + std::string(10000, ')');
    EXPECT_THROW(Check(calls, Person()), EABSException);
    // One hundred thousand parenthesis pairs around a value must also fail with an EABSException.
    EXPECT_THROW(Check("Age = " + std::string(100000, '(') + "1" + std::string(100000, ')'), Person()), EABSException);
}

TEST(ExpressionErrorsTest, LongFlatTextsNeedNoDeepRecursion) {
    std::string ors = "Age = 0";
    std::string sum = "Age";
    // This builds 20001 OR terms for the ages 0 to 20000 and a chain of 20000 additions. Both stay
    // at one level of parentheses.
    for (int i = 1; i <= 20000; ++i) {
        ors += " OR Age = " + std::to_string(i);
        sum += " + 1";
    }
    // Age 19999 matches one of the OR terms, so the filter is true.
    EXPECT_EQ(Check(ors, Person().Age(19999)), Truth::kTrue);
    // Age 1 plus 20000 ones gives 20001, so the filter is true.
    EXPECT_EQ(Check(sum + " = 20001", Person().Age(1)), Truth::kTrue);
}

}  // namespace
}  // namespace quorvane::test
