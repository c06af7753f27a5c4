// The text forms of bytes and page numbers that hadr-cli pages prints.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/ByteText.h"

namespace hadr::cli {
namespace {

// Ranges folds consecutive pages into "a-b" runs joined by ", " and prints "none" for an empty
// list. Escaped keeps printable bytes except the backslash and writes the rest as "\xHH". Hex32
// pads to eight uppercase digits.
TEST(ByteTextTest, RangesEscapesAndHex) {
    const std::vector<std::pair<std::vector<uint32_t>, std::string>> ranges = {
        {{}, "none"}, {{7}, "7"}, {{0, 1, 2, 5, 7, 8}, "0-2, 5, 7-8"}, {{3, 5}, "3, 5"}};
    for (const auto& [pages, text] : ranges) EXPECT_EQ(Ranges(pages), text);

    const uint8_t bytes[] = {'A', 0, '\\', 0xE9, '~', 0x7F};
    EXPECT_EQ(Escaped(bytes, sizeof bytes), "A\\x00\\x5C\\xE9~\\x7F");
    EXPECT_EQ(HexBytes(bytes, sizeof bytes), "41005CE97E7F");
    EXPECT_EQ(Hex32(0xABCD), "0x0000ABCD");
}

// Each dump line shows the offset, 16 hex bytes and the characters, with "." for bytes that are
// not printable. The summary counts from the last nonzero byte at index 17, so 40 − 18 = 22 bytes,
// including the 14 zeros already shown in row 0010.
TEST(ByteTextTest, HexDumpSumsUpTheZerosAtTheEnd) {
    std::vector<uint8_t> data(40, 0);
    for (uint8_t i = 0; i < 18; ++i) data[i] = static_cast<uint8_t>('a' + i);
    data[1] = 0x01;
    std::ostringstream out;
    HexDump(data.data(), data.size(), out);
    EXPECT_EQ(out.str(),
              "  0000  61 01 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70  a.cdefghijklmnop\n"
              "  0010  71 72 00 00 00 00 00 00 00 00 00 00 00 00 00 00  qr..............\n"
              "  the last 22 bytes are zero\n");
    std::ostringstream zeros;
    HexDump(data.data() + 20, 20, zeros);
    // A buffer that is all zero prints only the one summary line.
    EXPECT_EQ(zeros.str(), "  all 20 bytes are zero\n");
}

}  // namespace
}  // namespace hadr::cli
