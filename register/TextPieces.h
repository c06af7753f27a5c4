// The small text rules record entry and the text tools are written in: positions count from 1, and a
// piece of a text is clamped to the text (a piece out of range is empty), so that no rule throws on a
// short or odd text.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hadr {

// A text that should have been a number: "'x7' is not a valid integer value".
class NumberConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `count` characters of `text` from position `from` (1-based); clamped to the text, empty when out of
// range or when count < 1. A position below 1 counts as 1.
std::string Characters(std::string_view text, int64_t from, int64_t count);
// The last `count` characters (the whole text when shorter).
std::string LastCharacters(std::string_view text, int64_t count);
// Position (1-based) of the first occurrence of `needle` in `text`; 0 when absent or empty.
int64_t PositionOf(std::string_view needle, std::string_view text);
// `value` in decimal, left-padded with "0" to at least `digits` digits ("-" before the digits).
std::string PadNumber(int64_t value, int digits);
// `text` left-padded with "0" to at least `width` characters.
std::string PadText(const std::string& text, size_t width);
// Whether the text is one or more of the digits 0 to 9 and nothing else.
bool AllDigits(std::string_view text);

}  // namespace hadr
