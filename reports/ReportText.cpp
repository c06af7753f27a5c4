/*
 * Turns stored values into report text: ReportValueText picks a form by the value's kind, using
 * BooleanText for two-word Boolean formats and FormatDatePattern for date patterns, and the
 * quorvane formatters otherwise.
 */
#include "reports/ReportText.h"

#include "core/DateText.h"
#include "store/common/Dates.h"
#include "store/components/FieldText.h"

namespace hadr {

// Only bytes 'a' to 'z' change, so UTF-8 multibyte sequences pass through untouched.
std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

namespace {

std::string TwoDigits(int value) {
    std::string text = std::to_string(value);
    // 5 gives "05"; 12 stays "12".
    if (value < 10) text.insert(text.begin(), '0');
    return text;
}

std::string BooleanText(bool flag, const std::string& format) {
    const size_t comma = format.find(',');
    // Without a comma the format is ignored; with "No,Yes", false gives "No" and true gives "Yes".
    if (comma == std::string::npos) return flag ? "True" : "False";
    return flag ? format.substr(comma + 1) : format.substr(0, comma);
}

}  // namespace

std::string FormatDatePattern(int32_t dayNumber, const std::string& pattern) {
    const quorvane::CivilDate date = quorvane::CivilFromDayNumber(dayNumber);
    std::string out;
    size_t i = 0;
    auto run = [&](char letter) {
        size_t n = 0;
        while (i + n < pattern.size() && (pattern[i + n] | 0x20) == letter) ++n;
        return n;
    };
    // "mmmm dd, yyyy" on 5 January 2008: the run of four m gives "January", the space is copied,
    // "dd" gives "05", ", " is copied, "yyyy" gives "2008"; "yy" would give "08".
    while (i < pattern.size()) {
        const char lower = static_cast<char>(pattern[i] | 0x20);
        if (lower == 'm') {
            const size_t n = run('m');
            if (n >= 4)
                out += MonthName(date.month);
            else if (n == 3)
                out += MonthName(date.month).substr(0, 3);
            else if (n == 2)
                out += TwoDigits(date.month);
            else
                out += std::to_string(date.month);
            i += n;
        } else if (lower == 'd') {
            const size_t n = run('d');
            out += n >= 2 ? TwoDigits(date.day) : std::to_string(date.day);
            i += n;
        } else if (lower == 'y') {
            const size_t n = run('y');
            out += n >= 3 ? std::to_string(date.year) : TwoDigits(date.year % 100);
            i += n;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

std::string ReportValueText(const quorvane::Value& value, const std::string& format) {
    using Kind = quorvane::Value::Kind;
    switch (value.kind) {
        // A null prints as empty text whatever the format.
        case Kind::kNull:
            return {};
        case Kind::kBoolean:
            return BooleanText(value.AsBool(), format);
        case Kind::kDate:
            // The search is case-sensitive and only for m or d, so a format such as "yyyy" alone,
            // or "MM/DD", falls to the short date.
            if (format.find_first_of("md") != std::string::npos)
                return FormatDatePattern(static_cast<int32_t>(value.i), format);
            return quorvane::FormatShortDate(static_cast<int32_t>(value.i));
        case Kind::kDateTime:
            return quorvane::FormatDateTime(value.i);
        case Kind::kTime:
            return quorvane::FormatLongTime(static_cast<int32_t>(value.i));
        case Kind::kInteger:
            return std::to_string(value.i);
        case Kind::kFloat:
            return quorvane::FormatFloat(value.f);
        case Kind::kString:
        case Kind::kBytes:
            return value.s;
    }
    return {};
}

}  // namespace hadr
