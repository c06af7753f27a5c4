#include "core/DateText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "store/common/Dates.h"
#include "store/components/FieldText.h"

namespace hadr {

namespace {

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Like the platform's substring: the part of `text` from 0-based `start`, at most `count` long, empty
// past the end.
std::string Copy(const std::string& text, size_t start, size_t count = std::string::npos) {
    return start >= text.size() ? std::string() : text.substr(start, count);
}

std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

[[noreturn]] void NotADate(const std::string& text) {
    throw DateConversionError("'" + text + "' is not a valid date");
}

int IntegerOrThrow(const std::string& text) {
    std::string digits = Trim(text);
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw DateConversionError("'" + text + "' is not a valid integer value");
    return value;
}

// The month of a three-letter key found in the key text; 0 when the key is not there. A key found at
// position k (from 1) is month k div 3 + 1, wherever in the text it lies.
int MonthOfKey(const std::string& key) {
    if (key.empty()) return 0;
    size_t at = std::string_view(kMonthKeys).find(key);
    return at == std::string_view::npos ? 0 : static_cast<int>((at + 1) / 3 + 1);
}

void RequireShortDate(const std::string& text) {
    if (!quorvane::ParseShortDate(text)) NotADate(text);
}

bool SlashForm(const std::string& s, DateTextOutputs& outputs) {
    size_t slash = s.find('/');
    if (slash == std::string::npos) return false;
    std::string rest = Copy(s, slash + 1, 25);
    if (rest.find('/') == std::string::npos) return false;
    int month = IntegerOrThrow(s.substr(0, slash));
    // A month number outside 1..12 leaves the month name as it was.
    if (month >= 1 && month <= 12) outputs.monthName = MonthName(month);
    return true;
}

bool CommaForm(std::string& s, DateTextOutputs& outputs) {
    size_t comma = s.find(',');
    if (comma == std::string::npos) return false;
    std::string year = Trim(Copy(s, comma + 1, 7));
    std::string words = s.substr(0, comma);
    int month = MonthOfKey(words.substr(0, 3));
    if (month == 0) return false;
    outputs.monthName = MonthName(month);
    // The day is read from the text itself, so "December 1, 2008" gives the day "1,".
    size_t blank = words.find(' ');
    std::string day = Copy(s, blank == std::string::npos ? 0 : blank + 1, 2);
    s = std::to_string(month) + "/" + day + "/" + year;
    RequireShortDate(s);
    return true;
}

bool CompactForm(std::string& s, DateTextOutputs& outputs) {
    if (s.size() <= 3) return false;
    std::string letters;
    size_t first = std::string::npos;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] < 'A' || s[i] > 'Z') continue;
        if (first == std::string::npos) first = i;
        letters += s[i];
    }
    int month = MonthOfKey(letters);
    if (month == 0) return false;
    std::string day = s.substr(0, first);
    std::string year = Copy(s, first + letters.size(), 4);
    if (year.size() <= 2) year = "20" + year;
    outputs.monthName = MonthName(month);
    s = std::to_string(month) + "/" + day + "/" + year;
    RequireShortDate(s);
    return true;
}

// Two digits from a part that is either two characters long (its end marked by "/" at the third
// place) or one character with a "0" put in front.
std::string TwoDigits(const std::string& text, size_t slash) {
    return slash == 2 ? text.substr(0, 2) : "0" + Copy(text, 0, 1);
}

void Normalise(std::string& s, DateTextOutputs& outputs) {
    size_t p = s.find('/');
    size_t afterP = p == std::string::npos ? 0 : p + 1;
    std::string mm = TwoDigits(s, p);
    std::string rest = Copy(s, afterP, 8);
    size_t q = rest.find('/');
    std::string dd = TwoDigits(rest, q);
    std::string yyyy = Copy(rest, q == std::string::npos ? 0 : q + 1, 4);
    outputs.compactDate = mm + dd + yyyy;
    if (s.size() < 10) s = mm + "/" + dd + "/" + (s.size() > 4 ? s.substr(s.size() - 4) : s);
}

}  // namespace

std::string MonthName(int month) {
    return month >= 1 && month <= 12 ? kMonthNames[month - 1] : std::string();
}

std::string ParseDateText(const std::string& text, DateTextOutputs& outputs) {
    std::string s = Upper(text);
    if (!SlashForm(s, outputs) && !CommaForm(s, outputs)) CompactForm(s, outputs);
    Normalise(s, outputs);
    return s;
}

std::string DateCode(int32_t dayNumber, DateTextOutputs& outputs) {
    std::string date = ParseDateText(quorvane::FormatShortDate(dayNumber), outputs);
    std::string year = date.size() >= 2 ? date.substr(date.size() - 2) : date;
    return Copy(date, 3, 2) + outputs.monthName.substr(0, 3) + year;
}

}  // namespace hadr
