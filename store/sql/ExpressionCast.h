// CAST(value AS type): the types a value can be cast to and how each value converts.
//
// Type names are the engine's field type names (STRING, INTEGER, LOGICAL, DATETIME, ...), their other
// names (VARCHAR, INT, BOOLEAN, DOUBLE, BIGINT) and the SQL names CHARACTER, REAL, DECIMAL and NUMERIC.
// A cast goes between the families text, number (integers, floats, Booleans), date, time and bytes as
// CastAllowed says; which pairs meet is decided when the expression is bound, and the value converts
// when it is evaluated:
//  - to text: as the language writes values where they meet strings (ValueText); cut to the size;
//  - to an integer type: floats rounded to the nearest (halves to even, as the fields round), texts
//    read as whole numbers, then checked against the type's range;
//  - to a float: texts read as decimal numbers; to a Boolean: numbers are true when not zero, texts
//    "True" or "False" in any letter case;
//  - to a date, time or date-time: texts read as a string meeting that type is read; a date-time's day
//    or time of day; a date's midnight.
// Null stays null. A text that does not convert raises native 30116 with the field conversion texts
// ("'abc' is not a valid integer value", "'x' is not a valid date", "70000 is not a valid value for
// type 'SMALLINT'. The allowed range is -32768 to 32767").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/common/Value.h"
#include "store/file/Schema.h"
#include "store/sql/ExpressionRow.h"

namespace quorvane {

// The declared type of a name written after AS (upper case); nothing for a name that is no type.
std::optional<FieldType> CastTypeFromName(std::string_view upperName);

struct CastTarget {
    FieldType type = FieldType::kString;
    uint32_t size = 0;  // texts and bytes are cut to this many characters; 0: no limit
    ExpressionType result = ExpressionType::kString;
};

CastTarget MakeCastTarget(FieldType type, uint32_t size);

// Whether a value of type `from` can be cast to `to`.
bool CastAllowed(ExpressionType from, ExpressionType to);

// `value` (not null, of a kind CastAllowed admits) converted into `out`.
void CastValue(const Value& value, const CastTarget& target, Value& out);

}  // namespace quorvane
