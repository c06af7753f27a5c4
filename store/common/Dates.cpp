/*
 * Converts between civil dates and engine day numbers by shifting a day count from 1 Jan 1970 by a
 * fixed offset, and checks dates for years 1 to 9999.
 */
#include "store/common/Dates.h"

namespace quorvane {

namespace {
bool IsLeap(int y) {
    // 1900 is divisible by 100 but not 400, so not leap; 2000 is.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Callers must pass a month from 1 to 12 to stay inside the table.
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}
// Days from 1 Jan 1970 for a civil date (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so January and February belong to the year before and the
    // leap day falls at its end.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
// 1 Jan 0001 is day 1; 1 Jan 1970 is day 719163.
constexpr int64_t kDayNumberOfEpoch = 719163;
}  // namespace

bool IsValidCivilDate(int year, int month, int day) {
    // The month is checked before DaysInMonth runs, so the table is never indexed out of range.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

int32_t DayNumberFromCivil(int year, int month, int day) {
    return static_cast<int32_t>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                                kDayNumberOfEpoch);
}

CivilDate CivilFromDayNumber(int32_t dayNumber) {
    // Reverses DaysFromCivil: the day number is brought back to the March-based count before it is
    // split into eras, years and days.
    int64_t z = static_cast<int64_t>(dayNumber) - kDayNumberOfEpoch + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp + (mp < 10 ? 3 : -9);
    // Months 1 and 2 came from the March-based year before, so one is added back to their year.
    return CivilDate{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

}  // namespace quorvane
