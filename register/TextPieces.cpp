/*
 * Text helpers that the register rules share: 1-based, clamped slicing and searching, zero padding
 * for numbers and texts, and a digits-only test. Each one turns out-of-range input into an empty
 * or unchanged result instead of throwing.
 */
#include "register/TextPieces.h"

namespace hadr {

std::string Characters(std::string_view text, int64_t from, int64_t count) {
    if (from < 1) from = 1;
    const int64_t length = static_cast<int64_t>(text.size());
    if (count < 1 || from > length) return {};
    // Clamps the piece to the end of the text: for "abcdef", from 5 and count 10 give count 2, so
    // the result is "ef".
    if (count > length - from + 1) count = length - from + 1;
    return std::string(text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count)));
}

std::string LastCharacters(std::string_view text, int64_t count) {
    if (count < 1) return {};
    if (static_cast<size_t>(count) >= text.size()) return std::string(text);
    return std::string(text.substr(text.size() - static_cast<size_t>(count)));
}

int64_t PositionOf(std::string_view needle, std::string_view text) {
    if (needle.empty()) return 0;
    const size_t at = text.find(needle);
    // The 0-based index from find becomes 1-based: "cd" in "abcd" is at index 2, so the result is
    // 3.
    return at == std::string_view::npos ? 0 : static_cast<int64_t>(at) + 1;
}

std::string PadNumber(int64_t value, int digits) {
    // Negating in unsigned arithmetic keeps the lowest int64 value from overflowing; -7 with 3
    // digits gives "007", then "-007".
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string text = std::to_string(magnitude);
    if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

std::string PadText(const std::string& text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), '0') + text;
}

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace hadr
