// Coding: the classes, the runs, the literal, and the characters a key takes over.
#include <gtest/gtest.h>

#include "analysis/CodePatternText.h"

namespace hadr {
namespace {

struct CodeCase {
    std::string text;
    std::string key;
    std::string coded;
};

TEST(CodePatternTextTest, Examples) {
    const std::vector<CodeCase> cases = {
        {"Call 555-1234", "(((-((((", "><^^ (((-(((("},
        {"Meet at Main Street", ">*Street", "><^^ <^ ><^^ Street"},
        {"Abc", ">^^", "><^"},
        {"ABC DEF", ">>>", ">^^ >^^"},
        {"DRUG@ and Alpha@", "><*@", ">^^^@ <^^ ><^^^@"},
        // A typed ">" stays, and the capital after it continues "its" run.
        {"A>B", "><", ">>^"},
        {"a<b", ">*", "<<^"},
        // A key with letters: digits of the text are digits, whatever the key holds.
        {"A4 B4", "A4*", "A( >("},
        // A key without letters: its own characters stand for themselves, digits too.
        {"5-6 x-5", "5-*", "5-( <-5"},
        // The literal is written where the text spells it; the class after it looks at its first letter.
        {"Mrs Brown", "Mr*><", "Mr< ><^^^"},
        {"MrMr Mr", "Mr*", "MrMr Mr"},
        {"Mister", "Mr*", "><^^^^"},
        // Accented letters are no letters here.
        {"\xC9mile caf\xE9", ">*", "\xC9<^^^ <^^\xE9"},
        {"", ">*", ""},
    };
    for (const CodeCase& c : cases) {
        EXPECT_EQ(CodePatternText(c.text, c.key).text, c.coded) << "text '" << c.text << "', key '" << c.key << "'";
    }
}

TEST(CodePatternTextTest, TheLiteralIsTheKeysLettersInKeyOrder) {
    EXPECT_EQ(PatternLiteral(">*Street"), "Street");
    EXPECT_EQ(PatternLiteral("A*b>"), "Ab");
    EXPECT_EQ(PatternLiteral("(((-(((("), "");
    EXPECT_EQ(PatternLiteral("\xC9*x"), "x");

    const CodedPattern withLetters = CodePatternText("anything", "DRUG*@");
    EXPECT_TRUE(withLetters.hasLiteral);
    EXPECT_EQ(withLetters.literal, "DRUG");
    const CodedPattern withoutLetters = CodePatternText("anything", "(((-((((");
    EXPECT_FALSE(withoutLetters.hasLiteral);
    EXPECT_EQ(withoutLetters.literal, "");
}

}  // namespace
}  // namespace hadr
