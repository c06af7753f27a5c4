/*
 * Converts field values to and from CSV cell text. Each field type is mapped, through its type
 * facts, to a text kind that picks both the writer and the reader. ValueToText and TextToValue
 * share RuleOf, so a type without a kind is refused in both directions through Unsupported. The
 * parsing helpers consume a string_view from its front, and the readers throw FieldTextError
 * naming the expected form. Dates are engine day numbers, times are milliseconds since midnight,
 * and a date-time is the day number times kMsPerDay plus the milliseconds in the day.
 */
#include "cli/FieldText.h"

#include <charconv>
#include <cstdint>

#include "store/common/Dates.h"
#include "store/common/Format.h"
#include "store/file/FieldTypeFacts.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

using quorvane::FieldDef;
using quorvane::FieldType;
using quorvane::Format;
using quorvane::Value;

namespace {

enum class TextKind { kText, kInteger, kFloat, kDate, kTime, kDateTime, kBoolean, kBinary, kUnsupported };

// A default TypeRule is kUnsupported, so returning {} means the type has no text form.
struct TypeRule {
    TextKind kind = TextKind::kUnsupported;
    quorvane::IntegerRange range;  // of an integer type
    bool sized = false;            // a text longer than the field's size does not fit
};

// How a value of the type is written as text, from what the type holds. Wide texts have none here.
TypeRule RuleOf(FieldType type) {
    const quorvane::FieldTypeFacts* facts = quorvane::FindFieldTypeFacts(type);
    // An unknown type and a wide text type both give the unsupported rule.
    if (facts == nullptr || facts->Wide()) return {};
    // The kind starts out unsupported; only the null value kind leaves it that way.
    TypeRule rule{TextKind::kUnsupported, facts->range, facts->Sized()};
    switch (facts->kind) {
        case Value::Kind::kString:
            rule.kind = TextKind::kText;
            break;
        case Value::Kind::kInteger:
            rule.kind = TextKind::kInteger;
            break;
        case Value::Kind::kFloat:
            rule.kind = TextKind::kFloat;
            break;
        case Value::Kind::kDate:
            rule.kind = TextKind::kDate;
            break;
        case Value::Kind::kTime:
            rule.kind = TextKind::kTime;
            break;
        case Value::Kind::kDateTime:
            rule.kind = TextKind::kDateTime;
            break;
        case Value::Kind::kBoolean:
            rule.kind = TextKind::kBoolean;
            break;
        case Value::Kind::kBytes:
            rule.kind = TextKind::kBinary;
            break;
        case Value::Kind::kNull:
            break;
    }
    return rule;
}

// The milliseconds in a day, used to split and join date-time values.
constexpr int64_t kMsPerDay = 86400000;

// Trims only blanks and tabs, not other whitespace.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Folds ASCII A–Z only; every other byte is compared as it is.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Reads 1..maxDigits decimal digits at the front of text; -1 when there are none.
int TakeNumber(std::string_view& text, size_t maxDigits) {
    size_t n = 0;
    int value = 0;
    while (n < text.size() && n < maxDigits && text[n] >= '0' && text[n] <= '9') value = value * 10 + (text[n++] - '0');
    if (n == 0) return -1;
    text.remove_prefix(n);
    return value;
}

bool TakeChar(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

// For example, 49500000 ms gives hour 13, so hour12 is 1, the minutes are 45 and the seconds 0:
// "1:45:00 PM". Hour 0 shows as 12 AM. The milliseconds part is added only when it is nonzero.
std::string TimeToText(int64_t ms) {
    const int64_t hour = ms / 3600000;
    const int64_t hour12 = hour % 12 == 0 ? 12 : hour % 12;
    std::string text = Format("%lld:%02lld:%02lld", static_cast<long long>(hour12),
                              static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60));
    if (ms % 1000) text += Format(".%03lld", static_cast<long long>(ms % 1000));
    return text + (hour < 12 ? " AM" : " PM");
}

// h:mm[:ss[.zzz]] followed by AM or PM, or the same on a 24-hour clock without them.
int64_t TextToTime(std::string_view text) {
    const std::string_view original = text;
    const auto fail = [&]() { return FieldTextError("'" + std::string(original) + "' is not a time (h:mm:ss AM)"); };
    // A missing minute or second gives -1 from TakeNumber, which the range check below rejects.
    int hour = TakeNumber(text, 2);
    if (hour < 0 || !TakeChar(text, ':')) throw fail();
    const int minute = TakeNumber(text, 2);
    int second = 0, ms = 0;
    if (TakeChar(text, ':')) second = TakeNumber(text, 2);
    if (TakeChar(text, '.')) ms = TakeNumber(text, 3);
    // The suffix is trimmed and compared without case, so "1:05 pm" reads as PM.
    text = Trim(text);
    if (!text.empty()) {
        const bool pm = EqualsNoCase(text, "PM");
        if (!pm && !EqualsNoCase(text, "AM")) throw fail();
        // With AM or PM the hour must be 1–12: 12 AM becomes 0, 12 PM becomes 12, and 1 PM becomes
        // 13. Without a suffix the hour is read on a 24-hour clock.
        if (hour < 1 || hour > 12) throw fail();
        hour = hour % 12 + (pm ? 12 : 0);
    }
    if (minute < 0 || minute > 59 || second < 0 || second > 59 || ms < 0 || hour > 23) throw fail();
    return ((hour * 60 + minute) * 60 + second) * 1000LL + ms;
}

// Writes two upper-case hex digits per byte, high nibble first.
std::string ToHex(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// Accepts hex digits in either case. Text of odd length, or with a pair holding any non-hex
// character, is refused.
std::string FromHex(std::string_view text) {
    const auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    if (text.size() % 2) throw FieldTextError("binary values are written as pairs of hexadecimal digits");
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = digit(text[i]), lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0) throw FieldTextError("binary values are written as pairs of hexadecimal digits");
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

// Converts to Windows-1252 first, so the size check counts store bytes rather than UTF-8 bytes:
// "é" is two UTF-8 bytes but one stored byte. A field size of 0 skips the check.
Value TextValue(const FieldDef& field, const TypeRule& rule, std::string_view text) {
    bool lossy = false;
    std::string bytes = quorvane::Utf8ToWindows1252(text, &lossy);
    if (lossy) throw FieldTextError("the text holds characters outside Windows-1252 (or is not UTF-8)");
    // Stores keep at most `size` characters; a longer text would be cut without a word.
    if (rule.sized && field.size && bytes.size() > field.size) {
        throw FieldTextError(Format("the text has %zu characters; the field holds %u", bytes.size(), field.size));
    }
    return Value::String(std::move(bytes));
}

// The whole text must parse as one integer (std::from_chars takes no leading '+' and no trailing
// characters), and it must lie in the type's range.
Value IntegerValue(const TypeRule& rule, std::string_view text) {
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        throw FieldTextError("'" + std::string(text) + "' is not a whole number");
    }
    if (value < rule.range.min || value > rule.range.max) {
        throw FieldTextError(Format("%lld is outside %lld..%lld", static_cast<long long>(value),
                                    static_cast<long long>(rule.range.min), static_cast<long long>(rule.range.max)));
    }
    return Value::Integer(value);
}

// As with integers, std::from_chars must consume the whole text.
Value FloatValue(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        throw FieldTextError("'" + std::string(text) + "' is not a number");
    }
    return Value::Float(value);
}

// The date is the text before the first blank; the trimmed rest is the time. Without a blank the
// time is midnight.
Value DateTimeValue(std::string_view text) {
    const size_t blank = text.find(' ');
    const int32_t day = TextToDate(text.substr(0, blank));
    const int64_t ms = blank == std::string_view::npos ? 0 : TextToTime(Trim(text.substr(blank + 1)));
    return Value::DateTime(day * kMsPerDay + ms);
}

// Accepts True and False in any ASCII letter case.
Value BooleanValue(std::string_view text) {
    if (EqualsNoCase(text, "True")) return Value::Boolean(true);
    if (EqualsNoCase(text, "False")) return Value::Boolean(false);
    throw FieldTextError("'" + std::string(text) + "' is not True or False");
}

// std::to_chars gives the shortest text that reads back as the same double; %.17g is used only if
// it reports an error.
std::string FloatText(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : Format("%.17g", value);
}

// Being [[noreturn]] lets the value-returning functions below end with this call.
[[noreturn]] void Unsupported(const FieldDef& field) {
    throw FieldTextError(Format("field '%s' of type %s cannot be written as text", field.name.c_str(),
                                quorvane::FieldTypeName(field.type)));
}

}  // namespace

void RequireTextForm(const FieldDef& field) {
    if (RuleOf(field.type).kind == TextKind::kUnsupported) Unsupported(field);
}

// Month and day are written without leading zeros.
std::string DateToText(int32_t dayNumber) {
    const quorvane::CivilDate d = quorvane::CivilFromDayNumber(dayNumber);
    return Format("%d/%d/%d", d.month, d.day, d.year);
}

// Month and day take one or two digits, and the year exactly four. The length of rest is measured
// before the year is read, so "1/2/20200" fails. The validity check rejects combinations such as
// month 2, day 30.
int32_t TextToDate(std::string_view text) {
    std::string_view rest = text;
    const int month = TakeNumber(rest, 2);
    const bool slash1 = TakeChar(rest, '/');
    const int day = TakeNumber(rest, 2);
    const bool slash2 = TakeChar(rest, '/');
    const size_t yearDigits = rest.size();
    const int year = TakeNumber(rest, 4);
    if (!slash1 || !slash2 || yearDigits != 4 || !rest.empty() || !quorvane::IsValidCivilDate(year, month, day)) {
        throw FieldTextError("'" + std::string(text) + "' is not a date (M/d/yyyy)");
    }
    return quorvane::DayNumberFromCivil(year, month, day);
}

std::string ValueToText(const FieldDef& field, const Value& value) {
    // Null gives the empty text whatever the field type.
    if (value.IsNull()) return {};
    switch (RuleOf(field.type).kind) {
        case TextKind::kText:
            return quorvane::Windows1252ToUtf8(value.s);
        case TextKind::kInteger:
            return std::to_string(value.i);
        case TextKind::kFloat:
            // A float-kind field may hold an integer value; it is widened to double before
            // formatting.
            return FloatText(value.kind == Value::Kind::kFloat ? value.f : static_cast<double>(value.i));
        case TextKind::kDate:
            return DateToText(static_cast<int32_t>(value.i));
        case TextKind::kTime:
            return TimeToText(value.i);
        case TextKind::kDateTime: {
            // The value is split into whole days and the milliseconds left in the day, and each
            // part is formatted separately.
            const int64_t day = value.i / kMsPerDay;
            return DateToText(static_cast<int32_t>(day)) + " " + TimeToText(value.i - day * kMsPerDay);
        }
        case TextKind::kBoolean:
            return value.AsBool() ? "True" : "False";
        case TextKind::kBinary:
            return ToHex(value.s);
        case TextKind::kUnsupported:
            break;
    }
    Unsupported(field);
}

Value TextToValue(const FieldDef& field, std::string_view text) {
    const TypeRule rule = RuleOf(field.type);
    if (rule.kind == TextKind::kUnsupported) Unsupported(field);
    // Empty text is null for every kind.
    if (text.empty()) return Value::Null();
    // Texts keep their blanks; other values may come padded from a spreadsheet.
    if (rule.kind != TextKind::kText) {
        text = Trim(text);
        if (text.empty()) return Value::Null();
    }
    switch (rule.kind) {
        case TextKind::kText:
            return TextValue(field, rule, text);
        case TextKind::kInteger:
            return IntegerValue(rule, text);
        case TextKind::kFloat:
            return FloatValue(text);
        case TextKind::kDate:
            return Value::Date(TextToDate(text));
        case TextKind::kTime:
            // A time of day is below kMsPerDay, so it fits in int32.
            return Value::Time(static_cast<int32_t>(TextToTime(text)));
        case TextKind::kDateTime:
            return DateTimeValue(text);
        case TextKind::kBoolean:
            return BooleanValue(text);
        case TextKind::kBinary:
            return Value::Bytes(FromHex(text));
        case TextKind::kUnsupported:
            break;
    }
    Unsupported(field);
}

}  // namespace hadr::cli
