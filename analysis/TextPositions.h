// Positions in the texts of the pattern and word routines: Windows-1252 bytes, one character a byte,
// counted from 1. A position outside 1..length holds no character; a piece that starts below 1 starts at
// 1, and a piece of zero or negative length is empty. Nothing here reads outside the text.
#pragma once

#include <cstddef>
#include <string_view>

namespace hadr {

using TextPos = std::ptrdiff_t;

// What a position holding no character reads as: equal to no character of a text.
inline constexpr int kNoCharacter = -1;

inline TextPos Length(std::string_view text) {
    return static_cast<TextPos>(text.size());
}

// The character at position p as 0..255, or kNoCharacter.
inline int CharAt(std::string_view text, TextPos p) {
    return p >= 1 && p <= Length(text) ? static_cast<unsigned char>(text[p - 1]) : kNoCharacter;
}

// `count` characters from position `start` (fewer at the end of the text).
inline std::string_view CopyText(std::string_view text, TextPos start, TextPos count) {
    if (start < 1) start = 1;
    if (count <= 0 || start > Length(text)) return {};
    return text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
}

// The text from position p to its end.
inline std::string_view TextFrom(std::string_view text, TextPos p) {
    return CopyText(text, p, Length(text));
}

// Position of the first occurrence of `piece` at or after position `from`, else 0. An empty piece
// occurs nowhere.
inline TextPos FindText(std::string_view text, std::string_view piece, TextPos from = 1) {
    if (piece.empty()) return 0;
    if (from < 1) from = 1;
    if (from > Length(text)) return 0;
    const size_t found = text.find(piece, static_cast<size_t>(from - 1));
    return found == std::string_view::npos ? 0 : static_cast<TextPos>(found) + 1;
}

// Blanks and control characters (every byte up to 32), which trimming removes at both ends.
inline bool IsTrimmedCharacter(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

inline std::string_view TrimText(std::string_view text) {
    while (!text.empty() && IsTrimmedCharacter(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsTrimmedCharacter(text.back())) text.remove_suffix(1);
    return text;
}

inline bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace hadr
