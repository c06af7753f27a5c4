/*
 * Converts text between the engine's single-byte code page and Unicode. A byte maps to a UTF-16
 * unit through the 32-entry table for 0x80-0x9F and by identity elsewhere, and is then written as
 * UTF-8 of at most three bytes. The way back decodes UTF-8 strictly, maps each character by range
 * or by a scan of the same table, and writes '?' for anything without a byte.
 */
#include "store/platform/Windows1252.h"

#include <array>
#include <cstdint>
#include <utility>

namespace quorvane {

namespace {

// 0x80-0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Only the one- to three-byte forms are written, which covers any UTF-16 unit a byte maps to; byte
// 0xE9 becomes U+00E9, written as 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[pos]; returns its length and the character, or
// length 1 and -1 for a malformed one (overlong forms, surrogates and values past U+10FFFF included).
std::pair<size_t, int32_t> DecodeUtf8(std::string_view text, size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        return {1, lead};
    }
    size_t length;
    char32_t cp;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return {1, -1};
    }
    // A sequence cut off by the end of the text counts as malformed, so each of its bytes later
    // yields its own '?'.
    if (pos + length > text.size()) {
        return {1, -1};
    }
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return {1, -1};
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 builds 0, which is below 0x80, so it fails.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return {1, -1};
    }
    return {length, static_cast<int32_t>(cp)};
}

}  // namespace

char16_t Windows1252ToUnicode(unsigned char byte) {
    return (byte >= 0x80 && byte < 0xA0) ? kHighControls[byte - 0x80] : char16_t{byte};
}

int UnicodeToWindows1252(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<int>(codePoint);
    }
    // Any code point in 0x80-0x9F or above 0xFF reaches this linear scan; one that is not in the
    // table has no byte.
    for (size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == codePoint) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    // Each byte yields one to three output bytes, so the input size is only a lower bound.
    out.reserve(text.size());
    for (const char c : text) {
        AppendUtf8(out, Windows1252ToUnicode(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string Utf8ToWindows1252(std::string_view text, bool* lossy) {
    std::string out;
    out.reserve(text.size());
    bool lost = false;
    for (size_t pos = 0; pos < text.size();) {
        // A malformed sequence advances one byte, so a truncated E2 82 at the end turns into two
        // '?'.
        const auto [length, cp] = DecodeUtf8(text, pos);
        const int byte = cp < 0 ? -1 : UnicodeToWindows1252(static_cast<char32_t>(cp));
        if (byte < 0) {
            lost = true;
        }
        out += byte < 0 ? '?' : static_cast<char>(byte);
        pos += length;
    }
    if (lossy != nullptr) {
        *lossy = lost;
    }
    return out;
}

}  // namespace quorvane
