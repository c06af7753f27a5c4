/*
 * Implements CAST in two stages. At bind time a type name is resolved to a field type, turned into
 * a CastTarget that carries the result family and a size limit, and checked with CastAllowed. At
 * evaluation CastValue dispatches on the target family and converts through the text readers, the
 * field type's range check, or day and millisecond arithmetic. A text that fails to convert raises
 * the same native error through NotValid.
 */
#include "store/sql/ExpressionCast.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/file/FieldTypeFacts.h"
#include "store/sql/ExpressionCompare.h"
#include "store/sql/ExpressionDates.h"
#include "store/sql/ExpressionRow.h"

namespace quorvane {

namespace {

using K = Value::Kind;
using T = ExpressionType;

constexpr int64_t kMsPerDay = 86'400'000;

struct SqlTypeName {
    std::string_view name;
    FieldType type;
};

// SQL's names for types the engine knows under other names.
constexpr SqlTypeName kSqlTypeNames[] = {
    {"CHARACTER", FieldType::kString}, {"REAL", FieldType::kFloat}, {"DECIMAL", FieldType::kFloat},
    {"NUMERIC", FieldType::kFloat},    {"DEC", FieldType::kFloat},
};

[[noreturn]] void NotValid(std::string_view text, const char* what) {
    throw EABSException(native::kSqlInvalidDateText, Format("'%s' is not a valid %s", std::string(text).c_str(), what));
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Letters compare by toupper on single bytes, so "TRUE", "True" and "true" all match.
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

int64_t TextToInteger(const std::string& text) {
    const std::string trimmed(Trimmed(text));
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(trimmed.c_str(), &end, 10);
    // The message quotes the original, untrimmed text; "  42 " reads as 42, while "", "4x" and
    // values beyond 64 bits fail.
    if (trimmed.empty() || *end != '\0' || errno == ERANGE) NotValid(text, "integer value");
    return value;
}

double TextToFloat(const std::string& text) {
    const std::string trimmed(Trimmed(text));
    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    // strtod reads "inf" and "nan" and gives infinity on overflow; the finiteness test turns all
    // of these into errors.
    if (trimmed.empty() || *end != '\0' || !std::isfinite(value)) NotValid(text, "floating point value");
    return value;
}

bool TextToBoolean(const std::string& text) {
    const std::string_view trimmed = Trimmed(text);
    if (SameLetters(trimmed, "true")) return true;
    if (SameLetters(trimmed, "false")) return false;
    NotValid(text, "boolean value");
}

int64_t ToInteger(const Value& value) {
    switch (value.kind) {
        case K::kFloat: {
            // Rounds in the current rounding mode, halves to even by default: 2.5 gives 2 and 3.5
            // gives 4.
            const double rounded = std::nearbyint(value.f);
            // Within the 64-bit range, where the conversion is defined.
            if (!(rounded >= -9.2e18 && rounded <= 9.2e18)) {
                std::string text;
                ValueText(value, text);
                NotValid(text, "integer value");
            }
            return static_cast<int64_t>(rounded);
        }
        case K::kString:
            return TextToInteger(value.s);
        default:
            // Integers, Booleans, dates, times and date-times pass their integer payload through
            // unchanged.
            return value.i;
    }
}

int64_t InRange(int64_t value, FieldType type) {
    const FieldTypeFacts& facts = FieldTypeFactsOf(type);
    // Only types whose values are integers have their range checked; with a range of -32768 to
    // 32767, 40000 throws.
    if (facts.kind == K::kInteger && (value < facts.range.min || value > facts.range.max)) {
        throw EABSException(native::kSqlInvalidDateText,
                            Format("%lld is not a valid value for type '%s'. The allowed range is %lld to %lld",
                                   static_cast<long long>(value), FieldTypeName(type),
                                   static_cast<long long>(facts.range.min), static_cast<long long>(facts.range.max)));
    }
    return value;
}

void SetText(Value& out, std::string_view text, uint32_t size, K kind) {
    // The cut counts bytes of the text. A size of 0 leaves the text whole, and an empty result,
    // such as casting '', becomes null.
    if (size > 0 && text.size() > size) text = text.substr(0, size);
    if (text.empty()) {
        out = Value::Null();
        return;
    }
    out.kind = kind;
    out.s.assign(text.data(), text.size());
}

}  // namespace

std::optional<FieldType> CastTypeFromName(std::string_view upperName) {
    // SQL aliases are tried first with an exact match, so the name must already be upper case
    // before the engine's names are looked up.
    for (const SqlTypeName& sql : kSqlTypeNames) {
        if (sql.name == upperName) return sql.type;
    }
    return FieldTypeFromName(std::string(upperName));
}

CastTarget MakeCastTarget(FieldType type, uint32_t size) {
    CastTarget target;
    target.type = type;
    const FieldTypeFacts* facts = FindFieldTypeFacts(type);
    // A type without facts keeps the defaults: a string result and no size limit.
    if (facts == nullptr) return target;
    // A GUID keeps its whole text.
    target.size = facts->Sized() && type != FieldType::kGuid ? size : 0;
    target.result = ExpressionTypeOf(facts->kind);
    return target;
}

bool CastAllowed(ExpressionType from, ExpressionType to) {
    // Text converts to and from every family and null casts to anything; other pairs must share a
    // family or be one of the date conversions below.
    if (from == T::kNull || from == to || from == T::kString || to == T::kString) return true;
    const auto isNumber = [](T t) { return t == T::kInteger || t == T::kFloat || t == T::kBoolean; };
    if (isNumber(from) && isNumber(to)) return true;
    switch (to) {
        case T::kDate:
            return from == T::kDateTime;
        case T::kTime:
            return from == T::kDateTime;
        case T::kDateTime:
            // Only a date becomes a date-time; a time does not.
            return from == T::kDate;
        default:
            return false;
    }
}

void CastValue(const Value& value, const CastTarget& target, Value& out) {
    switch (target.result) {
        case T::kString:
            // Text and bytes go in as they are; other kinds are first written out by ValueText.
            if (value.kind == K::kString || value.kind == K::kBytes) {
                SetText(out, value.s, target.size, K::kString);
            } else {
                std::string text;
                ValueText(value, text);
                SetText(out, text, target.size, K::kString);
            }
            return;
        case T::kBytes:
            // Bytes take the string payload, whatever the source kind.
            SetText(out, value.s, target.size, K::kBytes);
            return;
        case T::kInteger:
            out = Value::Integer(InRange(ToInteger(value), target.type));
            return;
        case T::kFloat:
            // Sources that are neither float nor text, Booleans included, are read from the
            // integer payload.
            out = Value::Float(value.kind == K::kFloat    ? value.f
                               : value.kind == K::kString ? TextToFloat(value.s)
                                                          : static_cast<double>(value.i));
            return;
        case T::kBoolean:
            out = Value::Boolean(value.kind == K::kFloat    ? value.f != 0
                                 : value.kind == K::kString ? TextToBoolean(value.s)
                                                            : value.i != 0);
            return;
        case T::kDate:
        case T::kTime:
        case T::kDateTime:
            break;
        case T::kNull:
            out = Value::Null();
            return;
    }
    // Text is parsed into the target type; otherwise the conversion works on milliseconds.
    if (value.kind == K::kString) {
        out = ConvertTextToDate(value.s, target.result);
    } else if (target.result == T::kDate) {
        // Example: a date-time of 129,600,000 ms, a day and a half, yields date 1 here and time
        // 43,200,000 below.
        out = Value::Date(static_cast<int32_t>(value.kind == K::kDateTime ? value.i / kMsPerDay : value.i));
    } else if (target.result == T::kTime) {
        out = Value::Time(static_cast<int32_t>(value.kind == K::kDateTime ? value.i % kMsPerDay : value.i));
    } else {
        // A date becomes its midnight: date 2 gives 172,800,000 ms.
        out = Value::DateTime(value.kind == K::kDate ? value.i * kMsPerDay : value.i);
    }
}

}  // namespace quorvane
