// Letter case of Windows-1252 text.
#include <gtest/gtest.h>

#include "store/platform/CaseMapping.h"

namespace quorvane {
namespace {

TEST(CaseMappingTest, MapsTheCodePagesLettersAndLeavesTheRest) {
    EXPECT_EQ(UpperCase("abc xyz 123 %_*"), "ABC XYZ 123 %_*");
    EXPECT_EQ(LowerCase("ABC XYZ"), "abc xyz");
    // Accented letters and the Windows letters at 0x8A..0x9F.
    EXPECT_EQ(UpperCase("\xE0\xE9\xF6\xFE\x9A\x9C\x9E\xFF"), "\xC0\xC9\xD6\xDE\x8A\x8C\x8E\x9F");
    EXPECT_EQ(LowerCase("\xC0\xC9\xD6\xDE\x8A\x8C\x8E\x9F"), "\xE0\xE9\xF6\xFE\x9A\x9C\x9E\xFF");
    // Sharp s and micro have no capital in the code page; the signs among the letters are no letters.
    EXPECT_EQ(UpperCase("\xDF\xB5\xF7"), "\xDF\xB5\xF7");
    EXPECT_EQ(LowerCase("\xD7"), "\xD7");
    // Undefined bytes stay as they are.
    EXPECT_EQ(UpperCase(std::string("\x81\x8D\x8F\x90\x9D\0", 6)), std::string("\x81\x8D\x8F\x90\x9D\0", 6));
    std::string inPlace = "Mixed Case";
    ToUpperCase(inPlace);
    EXPECT_EQ(inPlace, "MIXED CASE");
    ToLowerCase(inPlace);
    EXPECT_EQ(inPlace, "mixed case");
    EXPECT_EQ(UpperCaseChar('q'), 'Q');
    EXPECT_EQ(LowerCaseChar('Q'), 'q');
}

}  // namespace
}  // namespace quorvane
