// The date text parser and today's date code.
//
// ParseDateText reads a date typed in one of three forms — slash (12/11/2008, 1/5/2008), comma
// (December 11, 2008) or compact (11DEC08) — and returns it as mm/dd/yyyy; any other text comes back
// upper-cased. It leaves the full English month name and the compact date (mmddyyyy) of what it parsed
// in the side outputs.
//
// Throws DateConversionError for a comma or compact form that is not a valid date and for a slash form
// whose month is not a number; the side outputs may then hold the values of the partial parse.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace hadr {

class DateConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DateTextOutputs {
    std::string monthName;    // unchanged when no month was recognised
    std::string compactDate;  // mmddyyyy of the result
};

inline constexpr const char* kMonthKeys = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

std::string ParseDateText(const std::string& text, DateTextOutputs& outputs);

// "January" .. "December" for 1..12; empty otherwise.
std::string MonthName(int month);

// Today's date code: the day, the first three letters of the month name and the two-digit year of
// the short-date form of `dayNumber` passed through ParseDateText (11 December 2008 gives "11Dec08").
// The parse's side outputs are left in `outputs`.
std::string DateCode(int32_t dayNumber, DateTextOutputs& outputs);

}  // namespace hadr
