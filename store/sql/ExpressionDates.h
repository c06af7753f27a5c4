// Dates, times and date-times written as text, as the language reads them.
//
// Literals (DATE 'YYYY-MM-DD', TIME 'HH:MM:SS', TIMESTAMP 'YYYY-MM-DD HH:MM:SS') take digit groups of
// exactly these widths, each separated from the next by at most one "-", blank or ":".
// A string compared with a date converts by the first form that fits the whole string: six groups
// 4,2,2,2,2,2 (date and time), three groups 4,2,2 (date), else the short date M/d/yyyy (a one- or
// two-digit year means 1950..2049). Times: groups 2,2,2, else h:mm[:ss] with an optional AM/PM.
// Date-times: the date forms, the short date optionally followed by a time.
//
// Dates are engine day numbers, times milliseconds since midnight, date-times day * 86400000 + ms.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "store/common/Value.h"
#include "store/sql/ExpressionRow.h"

namespace quorvane {

std::optional<int32_t> DateLiteralValue(std::string_view text);
std::optional<int32_t> TimeLiteralValue(std::string_view text);
std::optional<int64_t> TimestampLiteralValue(std::string_view text);

std::optional<int32_t> DateFromText(std::string_view text);
std::optional<int32_t> TimeFromText(std::string_view text);
std::optional<int64_t> DateTimeFromText(std::string_view text);

// The string converted to a date, time or date-time value (`type` is one of those three); raises
// "'%s' is not a valid date" (or "time", "date and time"), native 30116, when no form fits.
Value ConvertTextToDate(std::string_view text, ExpressionType type);

}  // namespace quorvane
