/*
 * Formats bytes and page numbers as text, writing with snprintf into small fixed buffers sized for
 * each format.
 */
#include "cli/ByteText.h"

#include <cstdio>

namespace hadr::cli {

std::string Hex32(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

std::string Ranges(const std::vector<uint32_t>& pages) {
    std::string text;
    // Each pass extends j over a run of consecutive numbers starting at i; for example {0,1,2,5}
    // gives "0-2, 5", and the duplicates {3,3} give "3, 3".
    for (size_t i = 0; i < pages.size();) {
        size_t j = i;
        while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        text += std::to_string(pages[i]);
        if (j > i) text += "-" + std::to_string(pages[j]);
        i = j + 1;
    }
    return text.empty() ? "none" : text;
}

std::string Escaped(const uint8_t* bytes, size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = bytes[i];
        // The backslash is escaped too, so every backslash in the output starts an escape.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            text += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            text += escape;
        }
    }
    return text;
}

std::string HexBytes(const uint8_t* bytes, size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        text += hex;
    }
    return text;
}

void HexDump(const uint8_t* bytes, size_t n, std::ostream& out) {
    size_t end = n;
    while (end > 0 && bytes[end - 1] == 0) --end;
    for (size_t at = 0; at < end; at += 16) {
        char line[96];
        // The 96 bytes hold the offset and sixteen 3-character hex fields; positions past n are
        // padded with spaces so the character column lines up.
        int used = std::snprintf(line, sizeof line, "  %04zX ", at);
        std::string text;
        for (size_t i = at; i < at + 16; ++i) {
            if (i < n) {
                used += std::snprintf(line + used, sizeof line - size_t(used), " %02X", bytes[i]);
                text += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.';
            } else {
                used += std::snprintf(line + used, sizeof line - size_t(used), "   ");
            }
        }
        out << line << "  " << text << "\n";
    }
    // When every byte is zero no line prints and the note reads "all N bytes are zero"; with n of
    // zero nothing prints at all.
    if (end < n) out << "  " << (end == 0 ? "all " : "the last ") << (n - end) << " bytes are zero\n";
}

}  // namespace hadr::cli
