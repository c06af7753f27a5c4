/*
 * Checks the text forms of dates, times and floats. Short dates are month/day/year with a
 * zero-padded four-digit year, and long times are 12-hour. A date-time with a midnight time prints
 * as the date alone. Parsing returns std::nullopt for any text it refuses, and floats print
 * without trailing zeros.
 */
#include <gtest/gtest.h>

#include "store/common/Dates.h"
#include "store/components/FieldText.h"

namespace quorvane {
namespace {

// Gives the day number that the formatting and parsing functions work with.
int32_t Day(int y, int m, int d) {
    return DayNumberFromCivil(y, m, d);
}

TEST(FieldText, ShortDateAndLongTimeForms) {
    EXPECT_EQ(FormatShortDate(Day(2008, 1, 31)), "1/31/2008");
    EXPECT_EQ(FormatShortDate(Day(2008, 12, 5)), "12/5/2008");
    EXPECT_EQ(FormatShortDate(Day(999, 3, 4)), "3/4/0999");
    // Times are milliseconds since midnight: 13:05:09 is 47109000 and prints as "1:05:09 PM". 0 is
    // 12 AM and 43200000 is 12 PM.
    EXPECT_EQ(FormatLongTime((13 * 3600 + 5 * 60 + 9) * 1000), "1:05:09 PM");
    EXPECT_EQ(FormatLongTime(0), "12:00:00 AM");
    EXPECT_EQ(FormatLongTime(12 * 3600 * 1000), "12:00:00 PM");
    EXPECT_EQ(FormatDateTime(int64_t(Day(2008, 2, 24)) * kMillisecondsPerDay), "2/24/2008");
    // 3723000 ms is 1 h 2 min 3 s past midnight.
    EXPECT_EQ(FormatDateTime(int64_t(Day(2008, 2, 24)) * kMillisecondsPerDay + 3723000), "2/24/2008 1:02:03 AM");
}

TEST(FieldText, ParsesDates) {
    struct Case {
        const char* text;
        std::optional<int32_t> day;
    };
    // A two-digit year 08 reads as 2008 and 75 as 1975. A three-digit year, a missing year, dashes
    // in month/day/year form, and impossible dates such as 2/29 in a non-leap year are all
    // refused.
    const Case cases[] = {
        {"1/31/2008", Day(2008, 1, 31)},
        {" 01/05/2008 ", Day(2008, 1, 5)},
        {"3/31/08", Day(2008, 3, 31)},
        {"3/31/75", Day(1975, 3, 31)},
        {"2008-03-31", Day(2008, 3, 31)},
        {"2/29/2008", Day(2008, 2, 29)},
        {"2/29/2007", std::nullopt},
        {"13/1/2008", std::nullopt},
        {"1/31", std::nullopt},
        {"1/31/200", std::nullopt},
        {"1-31-2008", std::nullopt},
        {"a/b/c", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseShortDate(c.text), c.day) << c.text;
}

TEST(FieldText, ParsesTimesAndDateTimes) {
    // Seconds and the AM/PM suffix are optional. An hour above 12 with PM is refused, as is
    // 24:00:00.
    EXPECT_EQ(ParseTime("1:05:09 PM"), (13 * 3600 + 5 * 60 + 9) * 1000);
    EXPECT_EQ(ParseTime("12:00:00 am"), 0);
    EXPECT_EQ(ParseTime("23:59:59"), (23 * 3600 + 59 * 60 + 59) * 1000);
    EXPECT_EQ(ParseTime("7:30"), (7 * 3600 + 30 * 60) * 1000);
    EXPECT_EQ(ParseTime("13:00 PM"), std::nullopt);
    EXPECT_EQ(ParseTime("24:00:00"), std::nullopt);
    EXPECT_EQ(ParseDateTime("2/24/2008 1:02:03 AM"), int64_t(Day(2008, 2, 24)) * kMillisecondsPerDay + 3723000);
    EXPECT_EQ(ParseDateTime("2/24/2008"), int64_t(Day(2008, 2, 24)) * kMillisecondsPerDay);
    EXPECT_EQ(ParseDateTime("2/24/2008 noon"), std::nullopt);
}

TEST(FieldText, FloatsWithoutNeedlessDigits) {
    EXPECT_EQ(FormatFloat(2.5), "2.5");
    EXPECT_EQ(FormatFloat(100), "100");
    EXPECT_EQ(FormatFloat(0.1), "0.1");
    EXPECT_EQ(FormatFloat(-1.25), "-1.25");
}

}  // namespace
}  // namespace quorvane
