// Bounds that a condition puts on fields, so that a search can read an index range instead of every
// record.
//
// The leading conditions of a condition's top-level AND (the whole condition when it is no AND) that
// compare a number, date, time or date-time field with a constant ("Day >= '1/5/2025'", "No = 3",
// "Day BETWEEN DATE '2025-01-01' AND DATE '2025-03-31'") each bound their field; the run stops at the
// first condition of any other kind. Those conditions never raise, and each is false for a non-null
// value outside its bound, so for every record outside the bounds of a field the AND is decided false
// (left to right) before any later operand is evaluated: such a record neither passes the condition
// nor makes it raise. Records whose field is null are not bounded (under the SQL null rule the AND
// goes on past an unknown comparison).
//
// A string field is bounded by an equality with a text ("Source = 'Harbor'") or a prefix test ("Source
// LIKE 'Har%'", a partial compare "Source = 'Har*'"): a value can pass only when its letters as such
// (its primary weights under the collation, case and accents aside) are those of the text, or begin with
// them; those values lie together in any index led by the field (PrimaryRelation in Collation.h). Only
// plain texts bound (Collation.h), and only while the store's collation is the one in force.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "store/common/Value.h"
#include "store/sql/ExpressionRow.h"

namespace quorvane {

enum class CompareOp : uint8_t { kEqual, kNotEqual, kLess, kGreater, kLessEqual, kGreaterEqual };

struct ValueBound {
    Value value;  // of the field's own kind
    bool inclusive = true;
};

// The text a string field's primary weights must equal, or begin with (`prefix`).
struct TextBound {
    std::string text;  // plain, not empty
    bool prefix = false;
};

struct ValueRange {
    std::optional<ValueBound> low, high;
    std::optional<TextBound> text;  // string fields only; low and high stay empty

    // For a non-null value of the field's kind: lies below the low bound / above the high bound.
    bool Below(const Value& value) const;
    bool Above(const Value& value) const;
};

class ValueRanges {
public:
    // The constant as a bound on a field of `fieldType`: numbers for number fields, dates, times and
    // date-times (or texts that convert to them) for those fields; nothing for any other pair, a
    // null, or a text that does not convert.
    static std::optional<Value> BoundValue(ExpressionType fieldType, const Value& constant);

    // Narrows the field's range by "field op bound" (bound from BoundValue); false for <>, which
    // bounds nothing.
    bool Narrow(int slot, CompareOp op, const Value& bound);
    // Bounds a string field by a text (TextBound); false, bounding nothing, for a text that is not
    // plain or empty, or while a test's own comparison is in force. The first text bound of a field
    // stays: either one serves.
    bool NarrowText(int slot, const std::string& text, bool prefix);

    const ValueRange* Find(int slot) const;
    bool Empty() const { return m_ranges.empty(); }

private:
    std::map<int, ValueRange> m_ranges;
};

// <0, 0, >0 for two non-null values of one field kind.
int CompareBoundValues(const Value& a, const Value& b);

}  // namespace quorvane
