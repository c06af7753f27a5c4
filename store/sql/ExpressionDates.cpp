/*
 * Turns date, time and date-time text into engine values: day numbers, milliseconds since
 * midnight, and day * 86,400,000 + milliseconds. Each entry point tries its forms in a fixed order
 * and takes the first that fits the whole text, with strict fixed-width digit groups first and the
 * looser short forms after. FixedGroups reads the fixed-width groups, while SeparatedGroups splits
 * the short date and time at one separator character. Day and Milliseconds then check the ranges
 * before any value is built, so an impossible date or time gives no value rather than a wrapped
 * one.
 */
#include "store/sql/ExpressionDates.h"

#include <array>
#include <cctype>
#include <string>

#include "store/common/Dates.h"
#include "store/common/Errors.h"
#include "store/common/Format.h"

namespace quorvane {

namespace {

// Milliseconds in one day, which joins a day number and a time of day into one date-time value.
constexpr int64_t kMsPerDay = 86'400'000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsGroupSeparator(char c) {
    return c == '-' || c == ' ' || c == ':';
}

// Reads groups of exactly the given widths from the whole text, at most one separator between two
// groups; fills `values` and answers whether the text fits.
template <size_t N>
bool FixedGroups(std::string_view text, const std::array<int, N>& widths, std::array<int, N>& values) {
    // No trimming is done here, so a leading or trailing blank makes the text fail this form and
    // fall through to the short forms.
    size_t pos = 0;
    for (size_t g = 0; g < N; ++g) {
        // The separator is optional, so "20080131" and "2008-01-31" both fit widths 4,2,2, while
        // "2008--01-31" fails because only one separator is skipped.
        if (g > 0 && pos < text.size() && IsGroupSeparator(text[pos])) ++pos;
        int value = 0;
        for (int i = 0; i < widths[g]; ++i, ++pos) {
            if (pos >= text.size() || !IsDigit(text[pos])) return false;
            value = value * 10 + (text[pos] - '0');
        }
        values[g] = value;
    }
    // Text left over after the last group rejects the form, so "2008-01-31x" fits no fixed form.
    return pos == text.size();
}

// The date is checked before it is converted, so an impossible one such as 2/30/2008 gives no
// value rather than a day in March.
std::optional<int32_t> Day(int year, int month, int day) {
    if (!IsValidCivilDate(year, month, day)) return std::nullopt;
    return DayNumberFromCivil(year, month, day);
}

// The groups are built from digits only, so no part can be negative. The largest time, 23:59:59,
// gives 86,399,000, which fits in 32 bits.
std::optional<int32_t> Milliseconds(int hour, int minute, int second) {
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return (hour * 3600 + minute * 60 + second) * 1000;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Splits "1/31/2008" at the separator into digit groups of 1..maxWidth digits.
template <size_t N>
bool SeparatedGroups(std::string_view text, char separator, size_t maxWidth, std::array<int, N>& values,
                     std::array<size_t, N>& widths) {
    size_t g = 0;
    size_t width = 0;
    int value = 0;
    // Running to text.size() inclusive treats the end of the text as a last separator, so the
    // final group is stored in the same way as the others.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            // An empty group ("1//2008", a leading or trailing separator) or more than N groups
            // rejects the text.
            if (width == 0 || g >= N) return false;
            values[g] = value;
            widths[g] = width;
            ++g;
            width = 0;
            value = 0;
        } else if (IsDigit(text[i]) && width < maxWidth) {
            value = value * 10 + (text[i] - '0');
            ++width;
        } else {
            return false;
        }
    }
    // Too few groups also fail, so "1/31" is not a short date.
    return g == N;
}

// The short date form M/d/yyyy.
std::optional<int32_t> ShortDate(std::string_view text) {
    std::array<int, 3> values{};
    std::array<size_t, 3> widths{};
    if (!SeparatedGroups(TrimBlanks(text), '/', 4, values, widths)) return std::nullopt;
    // The month and day take at most two digits and the year one, two or four. For example
    // "1/31/08" gives 2008 and "1/31/75" gives 1975.
    if (widths[0] > 2 || widths[1] > 2 || widths[2] == 3) return std::nullopt;
    int year = values[2];
    if (widths[2] <= 2) year += year < 50 ? 2000 : 1900;
    return Day(year, values[0], values[1]);
}

// h:mm[:ss] with an optional AM or PM.
std::optional<int32_t> ShortTime(std::string_view text) {
    text = TrimBlanks(text);
    // A value of -1 means no AM or PM was given. Otherwise it holds the hours to add: 0 for AM, 12
    // for PM.
    int halfOffset = -1;
    if (text.size() >= 2) {
        const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(text[text.size() - 2])));
        const char m = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
        if ((a == 'A' || a == 'P') && m == 'M') {
            halfOffset = a == 'A' ? 0 : 12;
            text = TrimBlanks(text.substr(0, text.size() - 2));
        }
    }
    std::array<int, 3> values{};
    std::array<size_t, 3> widths{};
    // The three-group split fails on "h:mm", so the two-group split is tried next, with the
    // seconds set to 0.
    if (!SeparatedGroups(text, ':', 2, values, widths)) {
        std::array<int, 2> hm{};
        std::array<size_t, 2> hmWidths{};
        if (!SeparatedGroups(text, ':', 2, hm, hmWidths)) return std::nullopt;
        values = {hm[0], hm[1], 0};
    }
    int hour = values[0];
    if (halfOffset >= 0) {
        // A 12-hour clock needs an hour from 1 to 12. "12:30 AM" becomes hour 0, "12:30 PM" hour
        // 12 and "1:05 PM" hour 13.
        if (hour < 1 || hour > 12) return std::nullopt;
        hour = hour % 12 + halfOffset;
    }
    return Milliseconds(hour, values[1], values[2]);
}

}  // namespace

std::optional<int32_t> DateLiteralValue(std::string_view text) {
    std::array<int, 3> v{};
    if (!FixedGroups<3>(text, {4, 2, 2}, v)) return std::nullopt;
    return Day(v[0], v[1], v[2]);
}

std::optional<int32_t> TimeLiteralValue(std::string_view text) {
    std::array<int, 3> v{};
    if (!FixedGroups<3>(text, {2, 2, 2}, v)) return std::nullopt;
    return Milliseconds(v[0], v[1], v[2]);
}

std::optional<int64_t> TimestampLiteralValue(std::string_view text) {
    std::array<int, 6> v{};
    if (!FixedGroups<6>(text, {4, 2, 2, 2, 2, 2}, v)) return std::nullopt;
    const std::optional<int32_t> day = Day(v[0], v[1], v[2]);
    const std::optional<int32_t> ms = Milliseconds(v[3], v[4], v[5]);
    if (!day || !ms) return std::nullopt;
    return int64_t{*day} * kMsPerDay + *ms;
}

std::optional<int64_t> DateTimeFromText(std::string_view text) {
    std::array<int, 6> full{};
    // The six-group form is read twice, once here as a test and once more inside
    // TimestampLiteralValue to check and build the value.
    if (FixedGroups<6>(text, {4, 2, 2, 2, 2, 2}, full)) return TimestampLiteralValue(text);
    std::array<int, 3> date{};
    if (FixedGroups<3>(text, {4, 2, 2}, date)) {
        const std::optional<int32_t> day = Day(date[0], date[1], date[2]);
        if (!day) return std::nullopt;
        return int64_t{*day} * kMsPerDay;
    }
    // The short form is the date, optionally followed by a time after the first blank. "1/31/2008
    // 1:05 PM" gives that day * 86,400,000 + 47,100,000.
    const std::string_view trimmed = TrimBlanks(text);
    const size_t blank = trimmed.find(' ');
    const std::optional<int32_t> day = ShortDate(trimmed.substr(0, blank));
    if (!day) return std::nullopt;
    int64_t value = int64_t{*day} * kMsPerDay;
    if (blank == std::string_view::npos) return value;
    const std::optional<int32_t> ms = ShortTime(trimmed.substr(blank + 1));
    if (!ms) return std::nullopt;
    return value + *ms;
}

std::optional<int32_t> DateFromText(std::string_view text) {
    std::array<int, 6> full{};
    // A date with a time is accepted here. Its combined value is divided by the milliseconds in a
    // day to give a day number.
    if (FixedGroups<6>(text, {4, 2, 2, 2, 2, 2}, full)) {
        const std::optional<int64_t> dateTime = TimestampLiteralValue(text);
        if (!dateTime) return std::nullopt;
        return static_cast<int32_t>(*dateTime / kMsPerDay);
    }
    std::array<int, 3> date{};
    if (FixedGroups<3>(text, {4, 2, 2}, date)) return Day(date[0], date[1], date[2]);
    // ShortDate has no time part, so "1/31/2008 1:05" fails as a date even though it is valid as a
    // date-time.
    return ShortDate(text);
}

std::optional<int32_t> TimeFromText(std::string_view text) {
    std::array<int, 3> v{};
    // "130500" and "13:05:00" fit the fixed groups, while "1:05" or "1:05 PM" fall to the short
    // form.
    if (FixedGroups<3>(text, {2, 2, 2}, v)) return Milliseconds(v[0], v[1], v[2]);
    return ShortTime(text);
}

Value ConvertTextToDate(std::string_view text, ExpressionType type) {
    switch (type) {
        case ExpressionType::kDate:
            if (const std::optional<int32_t> day = DateFromText(text)) return Value::Date(*day);
            break;
        case ExpressionType::kTime:
            if (const std::optional<int32_t> ms = TimeFromText(text)) return Value::Time(*ms);
            break;
        // Any type other than date or time is read as a date-time.
        default:
            if (const std::optional<int64_t> dateTime = DateTimeFromText(text)) return Value::DateTime(*dateTime);
            break;
    }
    const char* what = type == ExpressionType::kDate   ? "date"
                       : type == ExpressionType::kTime ? "time"
                                                       : "date and time";
    throw EABSException(native::kSqlInvalidDateText, Format("'%s' is not a valid %s", std::string(text).c_str(), what));
}

}  // namespace quorvane
