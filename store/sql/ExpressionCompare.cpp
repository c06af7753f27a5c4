/*
 * Compares expression values and writes them out as text. CompareValues handles equal kinds
 * directly, then lets text meet any kind by reading the text as a date or writing the other side
 * as text. It mixes integers, floats and Booleans by numeric value and dates with date-times as
 * milliseconds, and any other pairing throws the cannot-compare error. Comparable gives the same
 * answer from types alone when an expression is bound.
 */
#include "store/sql/ExpressionCompare.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "store/common/Dates.h"
#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/platform/Collation.h"
#include "store/sql/ExpressionDates.h"

namespace quorvane {

namespace {

constexpr int64_t kMsPerDay = 86'400'000;

template <typename T>
int Order(T a, T b) {
    // Uses only <, so a NaN against anything orders as equal.
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool IsText(Value::Kind kind) {
    return kind == Value::Kind::kString;
}

bool IsNumber(Value::Kind kind) {
    return kind == Value::Kind::kInteger || kind == Value::Kind::kFloat;
}

bool IsDateKind(Value::Kind kind) {
    return kind == Value::Kind::kDate || kind == Value::Kind::kTime || kind == Value::Kind::kDateTime;
}

// An integer against a float, exactly: converting a large integer to a float would round it.
int CompareIntegerWithFloat(int64_t i, double d) {
    constexpr double kTwoTo63 = 9223372036854775808.0;
    // A NaN counts as equal to every integer; floats at or beyond ±2^63 lie outside every int64
    // except -2^63 itself, which converts exactly.
    if (std::isnan(d)) return 0;
    if (d >= kTwoTo63) return -1;
    if (d < -kTwoTo63) return 1;
    const double whole = std::trunc(d);
    const int64_t w = static_cast<int64_t>(whole);
    // Example: i = 9007199254740993 against 9007199254740992.0 would be equal as doubles, but here
    // the whole parts differ and i is larger.
    if (i != w) return i < w ? -1 : 1;
    const double fraction = d - whole;
    // Equal whole parts leave the fraction to decide: 3 against 3.5 is smaller, and -3 against
    // -3.5 is larger.
    return fraction > 0 ? -1 : (fraction < 0 ? 1 : 0);
}

int CompareNumbers(const Value& a, const Value& b) {
    const bool floatA = a.kind == Value::Kind::kFloat;
    const bool floatB = b.kind == Value::Kind::kFloat;
    if (floatA && floatB) return Order(a.f, b.f);
    // Swapping the arguments and negating keeps the result from a's point of view.
    if (floatA) return -CompareIntegerWithFloat(b.i, a.f);
    if (floatB) return CompareIntegerWithFloat(a.i, b.f);
    return Order(a.i, b.i);
}

int CompareText(std::string_view a, std::string_view b, const CompareMode& mode) {
    // Only the left text is cut to the prefix length; identical bytes return 0 before the locale
    // comparison runs.
    if (mode.prefixLength != std::string_view::npos && a.size() > mode.prefixLength) a = a.substr(0, mode.prefixLength);
    if (a == b) return 0;
    return CompareLocale(a, b, mode.caseInsensitive);
}

int CompareBytes(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    // The guard skips memcmp when either side is empty; when the common bytes are equal, the
    // shorter value sorts first.
    const int result = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
    if (result != 0) return result < 0 ? -1 : 1;
    return Order(a.size(), b.size());
}

// Dates and date-times meet as date-times.
int64_t AsDateTime(const Value& v) {
    return v.kind == Value::Kind::kDate ? v.i * kMsPerDay : v.i;
}

int CompareDates(const Value& a, const Value& b) {
    if (a.kind == b.kind) return Order(a.i, b.i);
    // A time meets only another time; against a date or date-time it throws.
    if (a.kind == Value::Kind::kTime || b.kind == Value::Kind::kTime) {
        ThrowCannotCompare(ExpressionTypeOf(a.kind), ExpressionTypeOf(b.kind));
    }
    return Order(AsDateTime(a), AsDateTime(b));
}

std::string ShortDateText(int64_t dayNumber) {
    const CivilDate date = CivilFromDayNumber(static_cast<int32_t>(dayNumber));
    // Month and day are unpadded; the year is padded to four digits.
    return Format("%d/%d/%04d", date.month, date.day, date.year);
}

std::string LongTimeText(int64_t ms) {
    const int64_t seconds = ms / 1000;
    const int64_t hour = seconds / 3600;
    // Uses a 12-hour clock: 0 ms gives 12:00:00 AM and 47,109,000 ms gives 1:05:09 PM;
    // milliseconds are dropped.
    const int64_t shownHour = hour % 12 == 0 ? 12 : hour % 12;
    return Format("%d:%02d:%02d %s", static_cast<int>(shownHour), static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60), hour < 12 ? "AM" : "PM");
}

}  // namespace

void ThrowCannotCompare(ExpressionType a, ExpressionType b) {
    throw EABSException(native::kSqlCannotCompare, Format("Cannot compare Incompatible DataTypes: '%s' and '%s'",
                                                          ExpressionTypeName(a), ExpressionTypeName(b)));
}

void ValueText(const Value& value, std::string& out) {
    switch (value.kind) {
        case Value::Kind::kNull:
            out.clear();
            return;
        case Value::Kind::kString:
        case Value::Kind::kBytes:
            out.assign(value.s);
            return;
        case Value::Kind::kInteger: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value.i));
            out.assign(buf);
            return;
        }
        case Value::Kind::kFloat: {
            char buf[64];
            // Prints fifteen significant digits: 0.1 prints as 0.1 and 1e20 as 1e+20.
            std::snprintf(buf, sizeof buf, "%.15g", value.f);
            out.assign(buf);
            return;
        }
        case Value::Kind::kBoolean:
            out.assign(value.i != 0 ? "True" : "False");
            return;
        case Value::Kind::kDate:
            out = ShortDateText(value.i);
            return;
        case Value::Kind::kTime:
            out = LongTimeText(value.i);
            return;
        case Value::Kind::kDateTime: {
            const int64_t day = value.i / kMsPerDay;
            const int64_t ms = value.i % kMsPerDay;
            out = ShortDateText(day);
            // A date-time at exactly midnight prints as its date alone.
            if (ms != 0) {
                out += ' ';
                out += LongTimeText(ms);
            }
            return;
        }
    }
}

bool Comparable(ExpressionType a, ExpressionType b) {
    using T = ExpressionType;
    // Null meets every type; numbers and Booleans meet each other, dates meet date-times, and a
    // string meets anything; a time meets only times and strings.
    if (a == T::kNull || b == T::kNull || a == b) return true;
    const auto isNumber = [](T t) { return t == T::kInteger || t == T::kFloat || t == T::kBoolean; };
    const auto isDate = [](T t) { return t == T::kDate || t == T::kDateTime; };
    if (isNumber(a) && isNumber(b)) return true;
    if (isDate(a) && isDate(b)) return true;
    if (a == T::kString || b == T::kString) {
        const T other = a == T::kString ? b : a;
        return other != T::kNull;  // every type meets a string
    }
    return false;
}

int CompareValues(const Value& a, const Value& b, const CompareMode& mode, std::string& scratch) {
    using K = Value::Kind;
    // Equal kinds compare directly; only strings use the mode.
    if (a.kind == b.kind) {
        switch (a.kind) {
            case K::kString:
                return CompareText(a.s, b.s, mode);
            case K::kInteger:
            case K::kBoolean:
            case K::kDate:
            case K::kTime:
            case K::kDateTime:
                return Order(a.i, b.i);
            case K::kFloat:
                return Order(a.f, b.f);
            case K::kBytes:
                return CompareBytes(a.s, b.s);
            case K::kNull:
                return 0;
        }
    }
    if (IsText(a.kind) || IsText(b.kind)) {
        const bool textLeft = IsText(a.kind);
        const Value& other = textLeft ? b : a;
        const Value& text = textLeft ? a : b;
        if (IsDateKind(other.kind)) {
            // The text is parsed as the other operand's type, and the two are then compared as
            // dates in their original left-right order.
            const Value converted = ConvertTextToDate(text.s, ExpressionTypeOf(other.kind));
            return textLeft ? CompareDates(converted, other) : CompareDates(other, converted);
        }
        if (other.kind == K::kBytes) return textLeft ? CompareBytes(a.s, b.s) : CompareBytes(a.s, b.s);
        // Any other kind is written as text into the caller's scratch buffer, overwriting it, and
        // compared under the mode.
        ValueText(other, scratch);
        return textLeft ? CompareText(a.s, scratch, mode) : CompareText(scratch, b.s, mode);
    }
    // Booleans join the numbers through their integer payload.
    if ((IsNumber(a.kind) || a.kind == K::kBoolean) && (IsNumber(b.kind) || b.kind == K::kBoolean)) {
        return CompareNumbers(a, b);
    }
    if (IsDateKind(a.kind) && IsDateKind(b.kind)) return CompareDates(a, b);
    ThrowCannotCompare(ExpressionTypeOf(a.kind), ExpressionTypeOf(b.kind));
}

}  // namespace quorvane
