// The position steps, including starts outside the text, which hold no character.
#include <gtest/gtest.h>

#include "analysis/PatternSteps.h"

namespace hadr {
namespace {

struct StepCase {
    TextPos p;
    std::string coded;
    char k;
    TextPos result;
};

TEST(PatternStepsTest, Back) {
    const std::vector<StepCase> cases = {
        {5, "><^^ ><^", '?', 4},   {0, "><^^ ><^", '?', -1}, {6, "><^^ ><^", '>', 6},  // the start holds k
        {8, "><^^ ><^", '>', 6},                                                       // the nearest lower one
        {8, "><^^ ><^", '*', 6},                                                       // "*" as ">"
        {4, "><^^ ><^", '>', 1},    // down to 1, which is where the walk stops
        {8, "><^^ ><^", '(', 1},    // none: the walk stops at 1
        {4, "(<^^", '(', 1},        //
        {1, "><^^ ><^", '<', 0},    // from 1 without k
        {1, "><^^ ><^", '>', 1},    //
        {0, "><^^ ><^", '>', -1},   // below the text: nothing there
        {-3, "><^^ ><^", '>', -4},  //
        {20, "><^^ ><^", '>', 6},   // above the text: nothing there either
        {20, "", '>', 1},          {1, "", '>', 0},
    };
    for (const StepCase& c : cases) {
        EXPECT_EQ(StepPatternBack(c.p, c.coded, c.k), c.result) << c.p << " '" << c.coded << "' " << c.k;
    }
}

TEST(PatternStepsTest, Forward) {
    const std::vector<StepCase> cases = {
        {3, ">^^", '?', 4},      {1, ">^^ (((-", '*', 1},  // the start is in the step set
        {2, ">^^ (((-", '*', 4},                           // the next blank
        {5, ">^^,-^^-", '*', 9},                           // none left: one past the end
        {2, "<^?^,", '*', 5},                              // "?" is no member, the comma is
        {-2, "ab", '*', 3},                                // below the text nothing is a member
        {9, "ab", '*', 9},                                 // past the end everything is
        {2, ">(((", '(', 3},                               // holds k
        {1, ">(((", '(', 1},                               // does not
        {0, ">(((", '>', 0},                               // outside
        {100, ">(((", '(', 100},
    };
    for (const StepCase& c : cases) {
        EXPECT_EQ(StepPatternForward(c.p, c.coded, c.k), c.result) << c.p << " '" << c.coded << "' " << c.k;
    }
}

}  // namespace
}  // namespace hadr
