// Conversions between values of different kinds as the dataset's fields make them: reading a field
// "as" another type, and turning an assigned value into what the field stores.
//
// Failures throw EDatabaseError with the framework's conversion texts ("'abc' is not a valid integer
// value", "'x' is not a valid date", "70000 is not a valid value for field 'N'. The allowed range is
// -32768 to 32767"). A null value reads as "", 0, false.
#pragma once

#include <cstdint>
#include <string>

#include "store/common/Value.h"
#include "store/components/FieldTypes.h"

namespace quorvane {

// The value as a field of `type` (with `size` characters for strings) stores it: strings are cut to the
// size and the empty string becomes null; numbers are range-checked; texts are parsed.
Value ToFieldValue(const Value& value, TFieldType type, uint32_t size, const std::string& fieldName);

std::string ValueToText(const Value& value);
int64_t ValueToInteger(const Value& value);
double ValueToFloat(const Value& value);
bool ValueToBoolean(const Value& value);
int32_t ValueToDate(const Value& value);      // day number
int64_t ValueToDateTime(const Value& value);  // day number * 86400000 + milliseconds
int32_t ValueToTime(const Value& value);      // milliseconds since midnight

}  // namespace quorvane
