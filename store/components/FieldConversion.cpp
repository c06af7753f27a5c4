/*
 * Coerces values between kinds and into a field's stored kind. ToFieldValue picks the target kind
 * from the field type and hands the value to one ValueTo* converter; text is parsed by the Parse*
 * helpers, and every rejection is thrown through ConvertError. The converters read null as zero,
 * false or empty. ToFieldValue instead keeps null as null and turns empty text into null for every
 * target kind.
 */
#include "store/components/FieldConversion.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/components/FieldText.h"

namespace quorvane {

namespace {

// Every parse and range failure in this file ends here, so all of them surface as EDatabaseError.
[[noreturn]] void ConvertError(const std::string& message) {
    throw EDatabaseError("", message);
}

// The cast to unsigned char matters: Windows-1252 bytes above 127 are negative chars, and passing
// those to isspace is undefined.
std::string Trimmed(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

// errno is cleared because strtoll sets it only on overflow. Requiring *end to be the terminator
// rejects "12a", and the empty check rejects "  ", which strtoll would otherwise read as 0.
int64_t ParseInteger(const std::string& text) {
    std::string t = Trimmed(text);
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    if (t.empty() || *end != '\0' || errno == ERANGE) ConvertError("'" + text + "' is not a valid integer value");
    return v;
}

// isfinite rejects text such as "1e400", which overflows to infinity, as well as "inf" and "nan".
// The message quotes the untrimmed input.
double ParseFloat(const std::string& text) {
    std::string t = Trimmed(text);
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (t.empty() || *end != '\0' || !std::isfinite(v)) {
        ConvertError("'" + text + "' is not a valid floating point value");
    }
    return v;
}

// Only "true" or "false" are accepted, in any case and with surrounding space; "1" and "yes"
// throw. ValueToText's "True"/"False" round-trips through here.
bool ParseBoolean(const std::string& text) {
    std::string t = Trimmed(text);
    if (strcasecmp(t.c_str(), "true") == 0) return true;
    if (strcasecmp(t.c_str(), "false") == 0) return false;
    ConvertError("'" + text + "' is not a valid boolean value");
}

// Only integer-kind types with known facts are checked; unknown types pass unchanged. With a range
// of 0 to 255, 255 passes and 300 throws.
int64_t CheckRange(int64_t v, TFieldType type, const std::string& fieldName) {
    const FieldTypeFacts* facts = FindFieldTypeFacts(type);
    if (facts != nullptr && facts->kind == Value::Kind::kInteger && (v < facts->range.min || v > facts->range.max)) {
        ConvertError(Format("%lld is not a valid value for field '%s'. The allowed range is %lld to %lld",
                            static_cast<long long>(v), fieldName.c_str(), static_cast<long long>(facts->range.min),
                            static_cast<long long>(facts->range.max)));
    }
    return v;
}

// A size of 0 means no limit. Cutting is by bytes, so "Hello" with size 3 becomes "Hel".
Value ToText(const Value& value, uint32_t size) {
    std::string text = ValueToText(value);
    // The store keeps at most `size` bytes; cut here so the field reads back what will be stored.
    if (size > 0 && text.size() > size) text.resize(size);
    if (text.empty()) return Value::Null();  // an empty string and null are one and the same
    return Value::String(std::move(text));
}

}  // namespace

std::string ValueToText(const Value& value) {
    switch (value.kind) {
        case Value::Kind::kNull:
            return {};
        case Value::Kind::kInteger:
            return std::to_string(value.i);
        case Value::Kind::kFloat:
            return FormatFloat(value.f);
        case Value::Kind::kString:
        case Value::Kind::kBytes:
            return value.s;
        case Value::Kind::kBoolean:
            return value.i != 0 ? "True" : "False";
        case Value::Kind::kDate:
            return FormatShortDate(static_cast<int32_t>(value.i));
        case Value::Kind::kTime:
            return FormatLongTime(static_cast<int32_t>(value.i));
        case Value::Kind::kDateTime:
            return FormatDateTime(value.i);
    }
    return {};
}

int64_t ValueToInteger(const Value& value) {
    switch (value.kind) {
        case Value::Kind::kNull:
            return 0;
        case Value::Kind::kFloat: {
            double r = std::nearbyint(value.f);
            if (!(r >= -9.2e18 && r <= 9.2e18))
                ConvertError("'" + FormatFloat(value.f) + "' is not a valid integer value");
            return static_cast<int64_t>(r);
        }
        case Value::Kind::kString:
        case Value::Kind::kBytes:
            return ParseInteger(value.s);
        default:
            return value.i;
    }
}

// Kinds stored in i come back as that raw number, so a date gives its day number.
double ValueToFloat(const Value& value) {
    switch (value.kind) {
        case Value::Kind::kNull:
            return 0;
        case Value::Kind::kFloat:
            return value.f;
        case Value::Kind::kString:
        case Value::Kind::kBytes:
            return ParseFloat(value.s);
        default:
            return static_cast<double>(value.i);
    }
}

bool ValueToBoolean(const Value& value) {
    switch (value.kind) {
        case Value::Kind::kNull:
            return false;
        case Value::Kind::kFloat:
            return value.f != 0;
        case Value::Kind::kString:
        case Value::Kind::kBytes:
            return ParseBoolean(value.s);
        default:
            return value.i != 0;
    }
}

// Dividing truncates, so day 5 at 01:00 (5*86400000 + 3600000) gives 5. Text is tried as a short
// date, then as a full date-time. A float is floored, so 5.75 gives 5 and -0.5 gives -1.
int32_t ValueToDate(const Value& value) {
    switch (value.kind) {
        case Value::Kind::kNull:
            return 0;
        case Value::Kind::kDateTime:
            return static_cast<int32_t>(value.i / kMillisecondsPerDay);
        case Value::Kind::kString:
        case Value::Kind::kBytes: {
            if (auto day = ParseShortDate(value.s)) return *day;
            if (auto dt = ParseDateTime(value.s)) return static_cast<int32_t>(*dt / kMillisecondsPerDay);
            ConvertError("'" + value.s + "' is not a valid date");
        }
        case Value::Kind::kFloat:
            return static_cast<int32_t>(std::floor(value.f));
        default:
            return static_cast<int32_t>(value.i);
    }
}

// A date becomes midnight of that day. A float counts days, so 2.5 gives 2*86400000 + 43200000 =
// 216000000, truncated toward zero.
int64_t ValueToDateTime(const Value& value) {
    switch (value.kind) {
        case Value::Kind::kNull:
            return 0;
        case Value::Kind::kDate:
            return value.i * kMillisecondsPerDay;
        case Value::Kind::kString:
        case Value::Kind::kBytes: {
            if (auto dt = ParseDateTime(value.s)) return *dt;
            ConvertError("'" + value.s + "' is not a valid date and time");
        }
        case Value::Kind::kFloat:
            return static_cast<int64_t>(value.f * kMillisecondsPerDay);
        default:
            return value.i;
    }
}

// The remainder of a date-time is its time of day, so 5*86400000 + 3600000 gives 3600000.
int32_t ValueToTime(const Value& value) {
    switch (value.kind) {
        case Value::Kind::kNull:
            return 0;
        case Value::Kind::kDateTime:
            return static_cast<int32_t>(value.i % kMillisecondsPerDay);
        case Value::Kind::kString:
        case Value::Kind::kBytes: {
            if (auto t = ParseTime(value.s)) return *t;
            ConvertError("'" + value.s + "' is not a valid time");
        }
        default:
            return static_cast<int32_t>(value.i);
    }
}

Value ToFieldValue(const Value& value, TFieldType type, uint32_t size, const std::string& fieldName) {
    if (value.IsNull()) return Value::Null();
    // Empty text becomes null for non-text targets rather than a parse error. Without this, ""
    // into an integer field would throw in ParseInteger.
    bool emptyText = (value.kind == Value::Kind::kString || value.kind == Value::Kind::kBytes) && value.s.empty();
    switch (ValueKindOf(type)) {
        case Value::Kind::kString:
            // Blob types pass size 0, so they are never cut.
            return ToText(value, IsBlobType(type) ? 0 : size);
        case Value::Kind::kBytes: {
            if (value.kind != Value::Kind::kBytes && value.kind != Value::Kind::kString) {
                // The recursion ends at once: Value::String has kind kString, so the second pass
                // takes the text path below.
                return ToFieldValue(Value::String(ValueToText(value)), type, size, fieldName);
            }
            if (value.s.empty()) return Value::Null();
            std::string bytes = value.s;
            // Fixed-size byte fields are cut to size; blob types keep every byte.
            if (!IsBlobType(type) && size > 0 && bytes.size() > size) bytes.resize(size);
            return Value::Bytes(std::move(bytes));
        }
        case Value::Kind::kInteger:
            if (emptyText) return Value::Null();
            return Value::Integer(CheckRange(ValueToInteger(value), type, fieldName));
        case Value::Kind::kFloat:
            if (emptyText) return Value::Null();
            return Value::Float(ValueToFloat(value));
        case Value::Kind::kBoolean:
            if (emptyText) return Value::Null();
            return Value::Boolean(ValueToBoolean(value));
        case Value::Kind::kDate:
            if (emptyText) return Value::Null();
            return Value::Date(ValueToDate(value));
        case Value::Kind::kTime:
            if (emptyText) return Value::Null();
            return Value::Time(ValueToTime(value));
        case Value::Kind::kDateTime:
            if (emptyText) return Value::Null();
            return Value::DateTime(ValueToDateTime(value));
        case Value::Kind::kNull:
            break;
    }
    // Reached when the field type maps to kNull or to a kind not handled above.
    throw EABSException(native::kInvalidFieldValue, Format("Field '%s' has an unknown type", fieldName.c_str()));
}

}  // namespace quorvane
