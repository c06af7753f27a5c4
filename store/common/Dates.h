// Engine day numbers: day 1 is 1 Jan of year 1 in the proleptic Gregorian calendar.
// The framework's date value (days since 30 Dec 1899) plus 693594 gives the day number.
#pragma once

#include <cstdint>

namespace quorvane {

constexpr int32_t kDayNumberOffset = 693594;  // day number of 30 Dec 1899

struct CivilDate {
    int year = 1;
    int month = 1;
    int day = 1;
};

bool IsValidCivilDate(int year, int month, int day);
int32_t DayNumberFromCivil(int year, int month, int day);
CivilDate CivilFromDayNumber(int32_t dayNumber);

}  // namespace quorvane
