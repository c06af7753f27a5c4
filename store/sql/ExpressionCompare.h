// Comparison of two non-null values under the language's common-type rules:
//  - equal kinds compare directly: strings with the locale comparison (case-insensitive on request),
//    numbers, dates, times and booleans by value, bytes byte by byte;
//  - a string meeting a date, time or date-time is converted to that type (ConvertTextToDate);
//    a date meeting a date-time counts as its midnight;
//  - a number or boolean meeting a string is written as text and the two compare as strings;
//  - integers and floats compare as floats; a boolean meeting a number compares as 0 or 1;
//  - bytes meeting a string compare byte by byte.
// Any other pair raises "Cannot compare Incompatible DataTypes: '%s' and '%s'" (native 30044).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "store/common/Value.h"
#include "store/sql/ExpressionRow.h"

namespace quorvane {

struct CompareMode {
    bool caseInsensitive = false;
    // Partial compare: when set, the left string is cut to this many characters first.
    size_t prefixLength = std::string_view::npos;
};

// <0, 0 or >0. Neither value may be null. `scratch` holds texts made on the way (no allocation once
// it has grown).
int CompareValues(const Value& a, const Value& b, const CompareMode& mode, std::string& scratch);

// Whether two types can meet in a comparison (null meets everything).
bool Comparable(ExpressionType a, ExpressionType b);

// The text of a number or boolean where it meets a string: integers in decimal, floats with up to 15
// significant digits, booleans "True" or "False". Strings and bytes as they are. Dates M/d/yyyy, times
// h:mm:ss AM, date-times both.
void ValueText(const Value& value, std::string& out);

[[noreturn]] void ThrowCannotCompare(ExpressionType a, ExpressionType b);

}  // namespace quorvane
