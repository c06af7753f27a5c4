/*
 * Orders result values and sort-key records for ORDER BY. Each value is first put in a family.
 * Values of different families order by the family's place in the enum: null, number, moment,
 * text, binary. Within a family a rule of its own applies. ResultOrder::Compare walks the key
 * columns left to right, stops at the first difference and negates it for a descending column.
 */
#include "store/sql/ResultOrder.h"

#include <cstring>

#include "store/platform/Collation.h"

namespace quorvane {

namespace {

// Families of kinds that compare with one another.
enum class Family { kNull, kNumber, kMoment, kText, kBinary };

Family FamilyOf(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::kNull:
            return Family::kNull;
        case Value::Kind::kInteger:
        case Value::Kind::kFloat:
        case Value::Kind::kBoolean:
            return Family::kNumber;
        case Value::Kind::kDate:
        case Value::Kind::kTime:
        case Value::Kind::kDateTime:
            return Family::kMoment;
        case Value::Kind::kString:
            return Family::kText;
        case Value::Kind::kBytes:
            return Family::kBinary;
    }
    // A kind not listed above orders with the binary values.
    return Family::kBinary;
}

template <typename T>
int Sign(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareNumbers(const Value& a, const Value& b) {
    // Integers and Booleans compare on their integer field without conversion, so 64-bit values
    // keep full precision; only when either side is a float do both become doubles.
    if (a.kind != Value::Kind::kFloat && b.kind != Value::Kind::kFloat) return Sign(a.i, b.i);
    double x = a.kind == Value::Kind::kFloat ? a.f : static_cast<double>(a.i);
    double y = b.kind == Value::Kind::kFloat ? b.f : static_cast<double>(b.i);
    return Sign(x, y);
}

// A date is the midnight that begins its day; a time alone counts from day 0.
int64_t Moment(const Value& v) {
    // Example: a date value of 2 becomes 172800000, so it sorts after a time value of 1000.
    constexpr int64_t kMsPerDay = 86400000;
    return v.kind == Value::Kind::kDate ? v.i * kMsPerDay : v.i;
}

int CompareBytes(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    // With equal shared bytes the shorter string sorts first, e.g. "ab" before "abc".
    int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
    return c != 0 ? (c < 0 ? -1 : 1) : Sign(a.size(), b.size());
}

}  // namespace

int CompareResultValues(const Value& a, const Value& b) {
    Family fa = FamilyOf(a.kind);
    Family fb = FamilyOf(b.kind);
    if (fa != fb) return Sign(static_cast<int>(fa), static_cast<int>(fb));
    switch (fa) {
        case Family::kNull:
            return 0;
        case Family::kNumber:
            return CompareNumbers(a, b);
        case Family::kMoment:
            return Sign(Moment(a), Moment(b));
        case Family::kText: {
            // Case-sensitive; the locale result is clamped to -1, 0 or 1.
            int c = CompareLocale(a.s, b.s, false);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case Family::kBinary:
            return CompareBytes(a.s, b.s);
    }
    return 0;
}

int ResultOrder::Compare(const Record& a, const Record& b) const {
    for (size_t i = 0; i < m_descending.size(); ++i) {
        // Both records must hold at least ColumnCount() values; values past that count are
        // ignored.
        int c = CompareResultValues(a[i], b[i]);
        if (c != 0) return m_descending[i] ? -c : c;
    }
    return 0;
}

}  // namespace quorvane
