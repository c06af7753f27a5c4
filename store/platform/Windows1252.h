// Conversions between the engine's 8-bit strings (Windows-1252 bytes) and Unicode.
// Bytes 0x80-0x9F are the Windows characters (0x80 is the euro sign); the five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of the same value, as
// Windows' own conversion has it, so every byte survives a round trip through Unicode.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// The Unicode character of one byte.
char16_t Windows1252ToUnicode(unsigned char byte);
// The byte of a Unicode character, or -1 when the code page has none.
int UnicodeToWindows1252(char32_t codePoint);

std::string Windows1252ToUtf8(std::string_view text);
// Characters outside the code page and malformed UTF-8 sequences become '?'; *lossy (when given)
// tells whether that happened.
std::string Utf8ToWindows1252(std::string_view text, bool* lossy = nullptr);

}  // namespace quorvane
