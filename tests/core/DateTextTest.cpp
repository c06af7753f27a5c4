/*
 * ParseDateText accepts three forms: slash, "Month day, year", and compact day-month-year. It
 * returns a MM/DD/YYYY text and sets the month name and the MMDDYYYY compact date in the outputs
 * it is given. Text of ten or more characters in no form comes back upper-cased, and a form with
 * an impossible day or non-numeric month throws DateConversionError. DateCode turns a day number
 * into a day, month and two-digit year code and sets the month name as well.
 */
#include <gtest/gtest.h>

#include "core/DateText.h"
#include "store/common/Dates.h"

namespace hadr {
namespace {

// The input, the expected return, and the expected outputs after the call.
struct ParseCase {
    std::string text;
    std::string result;
    std::string monthName;    // "March" stands for "left as it was"
    std::string compactDate;  // "" when the case does not check it
};

class ParseDateTextTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDateTextTest, ParsesAndLeavesMonthNameAndCompactDate) {
    const ParseCase& c = GetParam();
    // The outputs are preset so an untouched month name stays visible as "March". A real March
    // date cannot be told apart from "left as it was".
    DateTextOutputs outputs{"March", "old"};
    EXPECT_EQ(ParseDateText(c.text, outputs), c.result);
    EXPECT_EQ(outputs.monthName, c.monthName);
    // The compact date is compared only where the case gives one.
    if (!c.compactDate.empty()) {
        EXPECT_EQ(outputs.compactDate, c.compactDate);
    }
}

// Worked example: "1/5/2008" pads month and day to two digits, giving "01/05/2008" and the compact
// "01052008". Month 13 keeps its number and raises no error, but sets no name.
INSTANTIATE_TEST_SUITE_P(Forms, ParseDateTextTest,
                         ::testing::Values(
                             // Slash form.
                             ParseCase{"12/11/2008", "12/11/2008", "December", "12112008"},
                             ParseCase{"1/5/2008", "01/05/2008", "January", "01052008"},
                             ParseCase{"10/5/2008", "10/05/2008", "October", "10052008"},
                             ParseCase{"3/25/2009", "03/25/2009", "March", "03252009"},
                             ParseCase{"9/30/1999", "09/30/1999", "September", "09301999"},
                             // A month number outside 1..12 leaves the month name.
                             ParseCase{"13/5/2008", "13/05/2008", "March", "13052008"},
                             // Comma form, any letter case, blanks around the year.
                             ParseCase{"December 11, 2008", "12/11/2008", "December", "12112008"},
                             ParseCase{"november 30,   2008 ", "11/30/2008", "November", "11302008"},
                             ParseCase{"Feb 03, 2009", "02/03/2009", "February", "02032009"},
                             ParseCase{"JUL 04, 1976", "07/04/1976", "July", "07041976"},
                             // Compact form, two- or four-digit year.
                             ParseCase{"11DEC08", "12/11/2008", "December", "12112008"},
                             ParseCase{"11dec2008", "12/11/2008", "December", "12112008"},
                             ParseCase{"5jan08", "01/05/2008", "January", "01052008"},
                             ParseCase{"29FEB2008", "02/29/2008", "February", "02292008"},
                             // Ten or more characters in no form: upper case, month unchanged.
                             ParseCase{"hello world!", "HELLO WORLD!", "March", ""},
                             ParseCase{"2008-12-11xx", "2008-12-11XX", "March", ""},
                             // Letters that are no month key: not recognised.
                             ParseCase{"11XYZ2008ab", "11XYZ2008AB", "March", ""},
                             ParseCase{"xxDEC08xxxx", "XXDEC08XXXX", "March", ""}));

// An input that must throw, with the reason shown on failure.
struct FailCase {
    std::string text;
    std::string why;
};

class ParseDateTextFailureTest : public ::testing::TestWithParam<FailCase> {};

TEST_P(ParseDateTextFailureTest, RaisesTheConversionError) {
    DateTextOutputs outputs;
    EXPECT_THROW(ParseDateText(GetParam().text, outputs), DateConversionError) << GetParam().why;
}

// In the comma form, a one-digit day is taken together with its comma, so the rebuilt date is
// invalid. Two-digit days such as "03" parse.
INSTANTIATE_TEST_SUITE_P(Invalid, ParseDateTextFailureTest,
                         ::testing::Values(FailCase{"December 1, 2008", "the day is taken as \"1,\""},
                                           FailCase{"Feb 30, 2009", "no such day"}, FailCase{"31FEB08", "no such day"},
                                           FailCase{"0DEC08", "day 0"},
                                           FailCase{"X/5/2008", "the month of a slash form is no number"},
                                           FailCase{"/5/2008", "the month of a slash form is empty"}));

TEST(ParseDateTextTest, ErrorTextNamesTheDate) {
    DateTextOutputs outputs;
    try {
        ParseDateText("December 1, 2008", outputs);
        ADD_FAILURE();
    } catch (const DateConversionError& e) {
        // The message quotes the slash form that was built, with the comma still inside the day.
        EXPECT_STREQ(e.what(), "'12/1,/2008' is not a valid date");
    }
}

struct CodeCase {
    int year, month, day;
    std::string code;
    std::string monthName;
};

class DateCodeTest : public ::testing::TestWithParam<CodeCase> {};

// The code is a two-digit day, a three-letter month with a capital first letter, and a two-digit
// year; day 1 becomes "01".
TEST_P(DateCodeTest, IsDayMonthAbbreviationAndTwoDigitYear) {
    const CodeCase& c = GetParam();
    DateTextOutputs outputs;
    EXPECT_EQ(DateCode(quorvane::DayNumberFromCivil(c.year, c.month, c.day), outputs), c.code);
    EXPECT_EQ(outputs.monthName, c.monthName);
}

INSTANTIATE_TEST_SUITE_P(Days, DateCodeTest,
                         ::testing::Values(CodeCase{2008, 12, 11, "11Dec08", "December"},
                                           CodeCase{2008, 2, 24, "24Feb08", "February"},
                                           CodeCase{2010, 1, 1, "01Jan10", "January"},
                                           CodeCase{2031, 9, 5, "05Sep31", "September"},
                                           CodeCase{1999, 11, 30, "30Nov99", "November"}));

}  // namespace
}  // namespace hadr
