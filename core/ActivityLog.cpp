/*
 * Writes activity-log lines. ActivityLogLine puts the formatted date-time in front of the event
 * text. Cp1252ToUtf8 turns that line's bytes into UTF-8 through the 0x80..0x9F table.
 * AppendActivityLog then adds CR LF and appends the line to the log file, opening and closing the
 * file on each call.
 */
#include "core/ActivityLog.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "store/components/FieldText.h"

namespace hadr {

namespace {
// The characters 0x80..0x9F of Windows-1252 (0 where the code page has none: kept as U+FFFD).
constexpr char16_t kHighControls[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes one, two or three bytes. That is enough because every code Cp1252ToUtf8 passes fits in 16
// bits. For example, 0xE9 gives 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
}  // namespace

std::string Cp1252ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        char32_t code = c;
        // Only bytes 0x80..0x9F go through the table. Every other byte keeps its own value as the
        // code point.
        if (c >= 0x80 && c < 0xA0) code = kHighControls[c - 0x80] ? kHighControls[c - 0x80] : 0xFFFD;
        AppendUtf8(out, code);
    }
    return out;
}

std::string ActivityLogLine(const LocalDateTime& now, const std::string& eventText) {
    return quorvane::FormatDateTime(now.DateTime()) + eventText;
}

void AppendActivityLog(const std::string& logPath, const Clock& clock, const std::string& eventText) {
    // The line end is added after conversion, and "ab" mode means each write lands at the end of
    // the file with no newline translation.
    std::string line = Cp1252ToUtf8(ActivityLogLine(clock.Now(), eventText)) + "\r\n";
    // The unique_ptr closes the file on every path, including the throws below.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(logPath.c_str(), "ab"), &std::fclose);
    if (!file) throw std::system_error(errno, std::generic_category(), "Cannot open file \"" + logPath + "\"");
    // Flushing here reports a failed write as a system_error now, instead of losing it when the
    // file is closed.
    if (std::fwrite(line.data(), 1, line.size(), file.get()) != line.size() || std::fflush(file.get()) != 0)
        throw std::system_error(errno, std::generic_category(), "Cannot write file \"" + logPath + "\"");
}

}  // namespace hadr
