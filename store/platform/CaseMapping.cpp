/*
 * Builds two 256-entry tables once, on first use, by taking each byte through Unicode and ICU's
 * simple case mapping and back; every public function then maps text byte by byte through one
 * table, so a string always keeps its length.
 */
#include "store/platform/CaseMapping.h"

#include <unicode/uchar.h>

#include <array>

#include "store/platform/Windows1252.h"

namespace quorvane {

namespace {

using CaseTable = std::array<unsigned char, 256>;

// ICU's simple case mapping of each code-page character, kept only when the result is in the code page.
CaseTable MakeTable(UChar32 (*map)(UChar32)) {
    CaseTable table{};
    for (int byte = 0; byte < 256; ++byte) {
        const int mapped =
            UnicodeToWindows1252(static_cast<char32_t>(map(Windows1252ToUnicode(static_cast<unsigned char>(byte)))));
        // A negative result means the mapped character has no byte in the code page, and the byte
        // is kept: µ upper-cases to Greek capital mu, which is absent, so µ stays.
        table[static_cast<size_t>(byte)] = static_cast<unsigned char>(mapped >= 0 ? mapped : byte);
    }
    return table;
}

const CaseTable& UpperTable() {
    // A function-local static is initialized once even when several threads call at the same time.
    static const CaseTable table = MakeTable(u_toupper);
    return table;
}

const CaseTable& LowerTable() {
    static const CaseTable table = MakeTable(u_tolower);
    return table;
}

void MapInPlace(std::string& text, const CaseTable& table) {
    for (char& c : text) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
}

}  // namespace

char UpperCaseChar(char c) {
    return static_cast<char>(UpperTable()[static_cast<unsigned char>(c)]);
}

char LowerCaseChar(char c) {
    return static_cast<char>(LowerTable()[static_cast<unsigned char>(c)]);
}

std::string UpperCase(std::string_view text) {
    std::string result(text);
    MapInPlace(result, UpperTable());
    return result;
}

std::string LowerCase(std::string_view text) {
    std::string result(text);
    MapInPlace(result, LowerTable());
    return result;
}

void ToUpperCase(std::string& text) {
    MapInPlace(text, UpperTable());
}

void ToLowerCase(std::string& text) {
    MapInPlace(text, LowerTable());
}

}  // namespace quorvane
