// How report values read as text, shared by the report layer, the statistics and the dissemination text:
// dates in the short-date form (1/31/2008), Booleans "True"/"False", and the two display formats the
// templates use: "No,Yes" (the first word for false, the second for true) and "mmmm dd, yyyy" (January
// 05, 2008). A null prints as empty text, except a Boolean, which is false.
#pragma once

#include <string>

#include "store/common/Value.h"

namespace hadr {

// Upper case of the ASCII letters; other bytes unchanged.
std::string UpperAscii(std::string text);

// The value as a report prints it. `format` is empty or a display format: two words joined by a comma
// for Booleans, "mmmm dd, yyyy" (and its parts mmmm, mmm, mm, m, dd, d, yyyy, yy) for dates. A format
// that does not suit the value is ignored.
std::string ReportValueText(const quorvane::Value& value, const std::string& format = {});

// A date with a date format ("mmmm dd, yyyy").
std::string FormatDatePattern(int32_t dayNumber, const std::string& pattern);

}  // namespace hadr
