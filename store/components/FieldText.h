// Text forms of dates, times and numbers as the dataset framework shows and reads them: the short date
// "M/d/yyyy" (1/31/2008) and the long time "h:mm:ss AM" (1:05:09 PM), the month-first forms the whole
// system assumes. Dates are engine day numbers (store/common/Dates.h); times are milliseconds since
// midnight; a date-time is day number * 86400000 + milliseconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

inline constexpr int64_t kMillisecondsPerDay = 86'400'000;

std::string FormatShortDate(int32_t dayNumber);
std::string FormatLongTime(int32_t milliseconds);
// The date, then a blank and the time unless the time is midnight.
std::string FormatDateTime(int64_t dateTime);
// 15 significant digits, no exponent for ordinary magnitudes ("2.5", "100", "0.1").
std::string FormatFloat(double value);

// M/d/yyyy (one- or two-digit month and day; a two-digit year means 1950..2049) or yyyy-mm-dd;
// surrounding blanks are ignored. Nothing for any other text or an impossible date.
std::optional<int32_t> ParseShortDate(std::string_view text);
// h:mm[:ss] with an optional AM/PM (any letter case), or HH:MM:SS.
std::optional<int32_t> ParseTime(std::string_view text);
// A date, optionally followed by blanks and a time.
std::optional<int64_t> ParseDateTime(std::string_view text);

}  // namespace quorvane
