/*
 * Formats engine day numbers, millisecond times and date-times as month-first text and parses
 * those forms back, returning nothing instead of throwing on bad text. Parsing runs through Trim,
 * then DigitGroups to split on a separator and refuse non-digits, ToInt to read each group, and
 * DayOf to check the date before converting it. ParseDateTime splits its text at the first blank
 * and hands the halves to ParseShortDate and ParseTime. FormatDateTime splits its value by
 * kMillisecondsPerDay and joins FormatShortDate and FormatLongTime.
 */
#include "store/components/FieldText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "store/common/Dates.h"

namespace quorvane {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Splits "12/31/2008" into its digit groups; nothing when a group is empty or holds a non-digit.
std::optional<std::vector<std::string_view>> DigitGroups(std::string_view text, char separator) {
    std::vector<std::string_view> groups;
    size_t start = 0;
    // Running i up to text.size() lets the end of the text close the last group as a separator
    // would. An empty text, a doubled separator or a trailing one makes an empty group, which
    // yields nothing.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            std::string_view group = text.substr(start, i - start);
            if (group.empty()) return std::nullopt;
            groups.push_back(group);
            start = i + 1;
        } else if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return std::nullopt;
        }
    }
    return groups;
}

int ToInt(std::string_view digits) {
    int value = 0;
    // Only digit groups reach here, so each character is '0'..'9'; "08" gives 8.
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

std::optional<int32_t> DayOf(int year, int month, int day) {
    if (!IsValidCivilDate(year, month, day)) return std::nullopt;
    return DayNumberFromCivil(year, month, day);
}

}  // namespace

std::string FormatShortDate(int32_t dayNumber) {
    CivilDate date = CivilFromDayNumber(dayNumber);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d/%d/%04d", date.month, date.day, date.year);
    return buf;
}

std::string FormatLongTime(int32_t milliseconds) {
    int seconds = milliseconds / 1000;
    int hour = seconds / 3600;
    const char* half = hour < 12 ? "AM" : "PM";
    // Noon and midnight both show as 12. For example, 47109000 ms is 47109 s, which is hour 13, so
    // it shows as "1:05:09 PM".
    int shownHour = hour % 12 == 0 ? 12 : hour % 12;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", shownHour, seconds / 60 % 60, seconds % 60, half);
    return buf;
}

std::string FormatDateTime(int64_t dateTime) {
    int64_t day = dateTime / kMillisecondsPerDay;
    int64_t ms = dateTime % kMillisecondsPerDay;
    std::string text = FormatShortDate(static_cast<int32_t>(day));
    if (ms != 0) text += " " + FormatLongTime(static_cast<int32_t>(ms));
    return text;
}

std::string FormatFloat(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return buf;
}

std::optional<int32_t> ParseShortDate(std::string_view text) {
    text = Trim(text);
    // Text whose first '-' group has four digits is taken as yyyy-mm-dd, and that answer is final:
    // "2008-02-30" gives nothing rather than falling through to the slash form.
    if (auto iso = DigitGroups(text, '-'); iso && iso->size() == 3 && (*iso)[0].size() == 4) {
        return DayOf(ToInt((*iso)[0]), ToInt((*iso)[1]), ToInt((*iso)[2]));
    }
    auto groups = DigitGroups(text, '/');
    if (!groups || groups->size() != 3) return std::nullopt;
    const auto& g = *groups;
    if (g[0].size() > 2 || g[1].size() > 2 || g[2].size() > 4 || g[2].size() == 3) return std::nullopt;
    int year = ToInt(g[2]);
    // A two-digit year maps into 1950..2049: "1/5/49" reads as 2049 and "1/5/50" as 1950. A
    // three-digit year was refused above.
    if (g[2].size() <= 2) year += year < 50 ? 2000 : 1900;
    return DayOf(year, ToInt(g[0]), ToInt(g[1]));
}

std::optional<int32_t> ParseTime(std::string_view text) {
    text = Trim(text);
    int halfOffset = -1;  // -1: 24-hour clock; 0: AM; 12: PM
    if (text.size() >= 2) {
        std::string suffix{text.substr(text.size() - 2)};
        for (char& c : suffix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (suffix == "AM" || suffix == "PM") {
            halfOffset = suffix == "AM" ? 0 : 12;
            text = Trim(text.substr(0, text.size() - 2));
        }
    }
    auto groups = DigitGroups(text, ':');
    if (!groups || groups->size() < 2 || groups->size() > 3) return std::nullopt;
    for (std::string_view g : *groups) {
        if (g.size() > 2) return std::nullopt;
    }
    int hour = ToInt((*groups)[0]);
    int minute = ToInt((*groups)[1]);
    int second = groups->size() == 3 ? ToInt((*groups)[2]) : 0;
    if (halfOffset >= 0) {
        if (hour < 1 || hour > 12) return std::nullopt;
        // hour % 12 turns 12 AM into 0 and 12 PM into 12. "1:05:09 PM" becomes hour 13, and the
        // function returns 47109000.
        hour = hour % 12 + halfOffset;
    }
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return (hour * 3600 + minute * 60 + second) * 1000;
}

std::optional<int64_t> ParseDateTime(std::string_view text) {
    text = Trim(text);
    // Only the first blank splits the text, and ParseTime trims, so extra blanks before the time
    // are accepted. When there is no blank (npos), the whole text is the date.
    size_t blank = text.find(' ');
    auto date = ParseShortDate(text.substr(0, blank));
    if (!date) return std::nullopt;
    int64_t value = static_cast<int64_t>(*date) * kMillisecondsPerDay;
    if (blank == std::string_view::npos) return value;
    auto time = ParseTime(text.substr(blank + 1));
    if (!time) return std::nullopt;
    return value + *time;
}

}  // namespace quorvane
