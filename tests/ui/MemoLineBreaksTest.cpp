/*
 * Checks the two memo conversions: MemoDisplayText shows every stored break, CR LF, LF CR, lone LF
 * or lone CR, as one LF, and MemoStoredText maps edited text back, keeping the stored bytes of
 * breaks the user left alone and writing CR LF for new ones.
 */
#include <gtest/gtest.h>

#include "ui/MemoLineBreaks.h"

namespace hadr::ui {
namespace {

TEST(MemoLineBreaksTest, EveryStoredBreakShowsAsOne) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"a\r\nb", "a\nb"},       {"a\n\rb", "a\nb"},   {"a\nb", "a\nb"},         {"a\rb", "a\nb"},
        {"a\r\n\r\nb", "a\n\nb"}, {"s\n\n\r", "s\n\n"}, {"\n\r  raw", "\n  raw"}, {"", ""},
        {"a\r\rb", "a\n\nb"},     {"a\n\nb", "a\n\nb"},
    };
    // Pairs are taken left to right: in "s\n\n\r" the first LF stands alone and LF CR makes the
    // second break.
    for (const auto& c : cases) EXPECT_EQ(MemoDisplayText(c.stored), c.shown) << c.stored;
}

// What the user did not touch keeps its bytes; what they typed gets CR LF breaks.
TEST(MemoLineBreaksTest, EditsKeepTheUntouchedBytes) {
    const std::string banner = "[00123-SEC-08]  * CONTINUED from primary: Vessel\n\r";
    const struct {
        std::string stored;
        std::string edited;
        std::string expected;
    } cases[] = {
        {banner, MemoDisplayText(banner), banner},  // unchanged
        {banner, MemoDisplayText(banner) + "more raw data", banner + "more raw data"},
        {banner, MemoDisplayText(banner) + "line\nnext", banner + "line\r\nnext"},
        {"a\n\rb", "aX\nb", "aX\n\rb"},
        {"a\n\rb", "a\nXb", "a\n\rXb"},
        {"a\n\rb", "ab", "ab"},
        {"a\n\rb", "a\n\nb", "a\n\r\r\nb"},
        {"a\r\nb", "", ""},
        {"", "x\ny", "x\r\ny"},
        {"abc", "abc\n", "abc\r\n"},
        {"aaa", "aa", "aa"},
        {"x\n\ry\n\rz", "x\nQ\nz", "x\n\rQ\n\rz"},
    };
    // Stored "a\n\rb" edited to "a\n\nb" keeps LF CR for the old break and writes CR LF for the
    // typed one, giving "a\n\r\r\nb".
    for (const auto& c : cases)
        EXPECT_EQ(MemoStoredText(c.stored, c.edited), c.expected) << c.stored << " | " << c.edited;
}

}  // namespace
}  // namespace hadr::ui
