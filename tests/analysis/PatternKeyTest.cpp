// The key check: which keys are refused, with which messages, in which order.
#include <gtest/gtest.h>

#include "analysis/PatternKey.h"
#include "tests/support/core/ScriptedUserInterface.h"

namespace hadr {
namespace {

const std::string kAtEnd(kStarAtEndMessage);
const std::string kAtStart(kWildCardAtStartMessage);

struct KeyCase {
    std::string key;
    std::vector<std::string> messages;
};

TEST(PatternKeyTest, TheCheckRefusesStarsNearTheEndAndWildCardsAtTheStart) {
    const std::vector<KeyCase> cases = {
        {"(((-((((", {}},
        {">^^", {}},
        {"(((?((((", {}},
        {">*(((", {}},
        {">*Street", {}},
        {"Mr*><", {}},
        {"A*b>", {}},
        {"ab", {}},
        {"Mr*>>*", {}},  // only the first "*" is looked at
        {">**-", {}},
        {"a?", {}},
        // Keys of the worked examples that the check refuses all the same.
        {"><*", {kAtEnd}},
        {"><*@", {kAtEnd}},
        {"Street*>", {kAtEnd}},
        // Fewer than two characters: "at end", with or without a "*".
        {">", {kAtEnd}},
        {"", {kAtEnd}},
        {"*", {kAtEnd, kAtStart}},
        {"?", {kAtEnd, kAtStart}},
        {">*", {kAtEnd}},
        {"*>", {kAtEnd, kAtStart}},
        {"*>>", {kAtStart}},
        {"?>>", {kAtStart}},
        {"?>*", {kAtEnd, kAtStart}},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(PatternKeyFaults(c.key), c.messages) << "key '" << c.key << "'";
}

TEST(PatternKeyTest, ValidateShowsEveryMessageAndAnswersWhetherAccepted) {
    test::ScriptedUserInterface ui;
    EXPECT_FALSE(ValidatePatternKey("*>", ui));
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"Wild card pattern code * can not be at end of pattern key",
                                                       "Wild card pattern code * or ? can not be at beginning of "
                                                       "pattern key"}));
    EXPECT_TRUE(ValidatePatternKey(">*Street", ui));
    EXPECT_EQ(ui.Messages().size(), 2u);
}

TEST(PatternKeyTest, TheScanUsesTheFirstFiftyCharacters) {
    const std::string key(75, '(');
    EXPECT_EQ(UsedPatternKey(key), std::string(50, '('));
    EXPECT_EQ(UsedPatternKey(">^^"), ">^^");
}

}  // namespace
}  // namespace hadr
