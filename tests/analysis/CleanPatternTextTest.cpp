// Cleaning: the worked examples, the ends of the line-break passes, and the same output as the plain
// step-by-step passes on generated texts.
#include <gtest/gtest.h>

#include <random>

#include "analysis/CleanPatternText.h"
#include "tests/analysis/LetterRoutines.h"

namespace hadr {
namespace {

struct CleanCase {
    std::string text;
    std::string cleaned;
};

TEST(CleanPatternTextTest, Examples) {
    const std::vector<CleanCase> cases = {
        {"(abc)", " abc"},
        {"x -- y == z ::: w", "x - y = z : w"},
        {"a\r\nb", "a b"},  // 'a  b' after the line breaks, then the blanks merge
        {"a\r\n", "a "},
        {"ab\n\r", "ab "},
        {"ab\r\r", "ab "},
        {"ab\r", "ab"},
        {"ab\n", "ab"},
        {"\r\nab", "ab"},
        {"\r\n\r\n", " "},
        {"\r", ""},
        {"", ""},
        {"a..", "a "},    // one stop that ends the text is dropped, the other becomes a blank
        {"ab.)", "ab"},   // ")" is dealt with before "."
        {"ab).", "ab "},  // ... so here the bracket is inside when its turn comes
        {"say \"hi\"", "say hi"},
        {"Call (555) 123.", "Call 555 123"},
        {"a***b ++ c__d", "a*b + c_d"},
        {"a-=-b", "a-=-b"},
        {"tab\there", "tab\there"},
        {"caf\xE9 (x)", "caf\xE9 x"},
        {"Mr.  Smith", "Mr Smith"},
    };
    for (const CleanCase& c : cases) EXPECT_EQ(CleanPatternText(c.text), c.cleaned) << "text '" << c.text << "'";
}

TEST(CleanPatternTextTest, SameAsThePlainPassesOnGeneratedTexts) {
    // Texts thick with line breaks and with what ends them, and longer texts of words between them.
    const std::vector<std::string> alphabets = {"\r\n\r\n().\"  ==__::--++**ab\t", "\r\n(.\"", "\r\nabcdefgh ij.()"};
    std::mt19937 random(14);
    for (int i = 0; i < 30000; ++i) {
        const std::string& alphabet = alphabets[i % alphabets.size()];
        std::string text(random() % (i % 2 ? 12 : 60), ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        ASSERT_EQ(CleanPatternText(text), test::LetterCleanPatternText(text)) << "text '" << text << "'";
    }
}

TEST(CleanPatternTextTest, LongRunsOfLineBreaksAndSigns) {
    std::string breaks;
    for (int i = 0; i < 3000; ++i) breaks += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "x\n" : "\r";
    EXPECT_EQ(CleanPatternText(breaks), test::LetterCleanPatternText(breaks));
    EXPECT_EQ(CleanPatternText(std::string(2000000, '\n')), "");
    EXPECT_EQ(CleanPatternText("a" + std::string(100000, '=') + "b"), "a=b");
}

}  // namespace
}  // namespace hadr
