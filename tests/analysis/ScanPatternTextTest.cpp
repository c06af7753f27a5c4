// The scan: the worked examples of the three modes, the faults of the plain rules (scans that never
// end, hits past 56), and the same hits as the plain rules wherever those end.
#include <gtest/gtest.h>

#include <random>

#include "analysis/ScanPatternText.h"
#include "tests/analysis/LetterRoutines.h"
#include "tests/support/core/ScriptedUserInterface.h"

namespace hadr {
namespace {

using Hits = std::vector<std::string>;

// Every scan's loop runs at most this often: each pass either cuts the texts (each cut takes at least
// one character) or takes the next key character.
uint64_t RoundBound(const std::string& text, const std::string& key) {
    return (std::min<uint64_t>(key.size(), 50) + 2) * (text.size() + 1);
}

struct ScanCase {
    std::string key;
    std::string text;
    Hits hits;
};

const std::string kStreets = "Meet at Main Street and Oak Street soon";

TEST(ScanPatternTextTest, Examples) {
    const std::vector<ScanCase> cases = {
        // Mode 1.
        {"(((-((((", "Call 555-1234 or 555-9876 today please", {"555-1234", "555-9876"}},
        {"(((?((((", "Call 555-1234 or 555 9876 today please", {"555-1234", "555 9876"}},
        // The tail '(((' is found first in '555', where the key's first character does not fit.
        {"(((?(((", "Call 555-1234 or 555 9876 today please", {}},
        {">>>", "ABC DEF GHI JKL", {}},
        {">^^", "ABC DEF GHI JKL", {"ABC", "DEF", "GHI", "JKL"}},  // no 25-character rule in mode 1
        {"(((", "a 123456 b", {}},                                 // 10 characters: no hits
        {"(((", "a 123456 bc", {"123", "456"}},
        // Only the key's first character is compared before the "?".
        {">x?((", "Seen ABC12 and more words", {"ABC12"}},
        // Three "?" in a row match only a "?" typed in the text.
        {">\?\?\?(", "Codes A?1 B??2 C???3 here", {"C???3"}},
        // Mode 2.
        {">*(((", "Case ABC123 and XY45678 were seen here", {"ABC123", "XY456"}},
        {"><*@", "tagged DRUG@ and Alpha@ plus Beta@ here and more words", {"Alpha@", "Beta@"}},
        {"><*", "Meet John Smith now", {}},  // fewer than 25 characters
        // Mode 3, anchored on the part after the "*".
        {">*Street", kStreets, {"Main", "Oak"}},
        // Mode 3, anchored on the literal: the cut skips the second 'Street'.
        {"Street*>", kStreets, {"Street and O"}},
        {"Mr*><", "Report: Mr Smith met Mr Jones and Mrs Brown yesterday", {"Mr Sm", "Mr Jo", "Mrs Br"}},
        // Letters not in one piece: anchored on the literal 'Ab', the rest of the key being 'b>'.
        {"A*b>", "Notes: Ab and Ab again here", {"Ab", "Ab"}},
    };
    for (const ScanCase& c : cases) {
        const PatternHits found = FindPatternHits(c.text, c.key);
        EXPECT_EQ(found.hits, c.hits) << "key '" << c.key << "' over '" << c.text << "'";
        EXPECT_LE(found.rounds, RoundBound(c.text, c.key));
        EXPECT_EQ(test::LetterScanPatternText(c.text, c.key, 100000), c.hits) << "key '" << c.key << "'";
    }
}

TEST(ScanPatternTextTest, Modes) {
    EXPECT_EQ(PatternScanMode("(((-(((("), 1);
    EXPECT_EQ(PatternScanMode("(((?(((("), 1);
    EXPECT_EQ(PatternScanMode("Mr>"), 1);
    EXPECT_EQ(PatternScanMode(">*((("), 2);
    EXPECT_EQ(PatternScanMode("><*@"), 2);
    EXPECT_EQ(PatternScanMode(">*Street"), 3);
    EXPECT_EQ(PatternScanMode("\xC9*>"), 2);                     // an accented letter is no letter
    EXPECT_EQ(PatternScanMode(std::string(50, '>') + "*a"), 1);  // the "*" is cut off
}

TEST(ScanPatternTextTest, AnEmptyKeyShowsTheMessageAndFindsNothing) {
    test::ScriptedUserInterface ui;
    EXPECT_EQ(ScanPatternText("Call 555-1234 or 555-9876 today please", "", ui), Hits{});
    EXPECT_EQ(ui.Messages(), Hits{"No Character Pattern template selected. Operation aborted."});
    EXPECT_EQ(ScanPatternText("Call 555-1234 or 555-9876 today please", "(((-((((", ui),
              Hits({"555-1234", "555-9876"}));
    EXPECT_EQ(ui.Messages().size(), 1u);
}

TEST(ScanPatternTextTest, TheKeyIsCutToFiftyCharacters) {
    std::string digits;
    for (int i = 0; i < 60; ++i) digits += char('0' + i % 10);
    // Whole, the key would need 'XYZ' after fifty digits; cut, it is fifty digits.
    EXPECT_EQ(FindPatternHits("Number " + digits, std::string(50, '(') + "XYZ").hits, Hits{digits.substr(0, 50)});
}

// Keys on which the plain rules never end: a cut at or before the start of the attempt (mode 2), a cut
// from position 1 after an empty hit (mode 3), an empty search text (a key ending in "?", an empty
// anchor).
TEST(ScanPatternTextTest, ScansThatNeverEndedNowEnd) {
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    const std::string tags = "( DRUG@ St ? ABC Mrs Xy )";
    const std::vector<ScanCase> cases = {
        {">***", fox, {""}},
        {"<(t@** ", tags, {"DRUG@", "@ St ?", "ABC Mrs", ""}},
        // Ends once the position before the text holds no character (and so is no delimiter).
        {">**-", fox, {}},
        {">>?", "ABC DEF GHI JKL", {}},
        {">Mr*", "Report: Mr Smith met Mr Jones and Mrs Brown yesterday", {}},
    };
    for (const ScanCase& c : cases) {
        const PatternHits found = FindPatternHits(c.text, c.key);
        EXPECT_EQ(found.hits, c.hits) << "key '" << c.key << "'";
        EXPECT_LE(found.rounds, RoundBound(c.text, c.key)) << "key '" << c.key << "'";
    }
    // The first two never end under the plain rules: they add their last hit again and again.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(test::LetterScanPatternText(cases[i].text, cases[i].key, 1000000), std::nullopt) << cases[i].key;
    }
}

// Steps that reach either end of the text read nothing outside it (positions there hold no character):
// back steps below position 1, a run search with no run, an anchor that ends the text.
TEST(ScanPatternTextTest, StepsAtTheEndsOfTheText) {
    const std::vector<ScanCase> cases = {
        // The run search for "@" finds none: the hit runs to the end of the text.
        {"Mr*@", "Report: Mr Smith met nobody here today", {"Mr Smith met nobody here today"}},
        // The anchor ends the text: nothing follows it to step over.
        {"Mr*><", "Report on the case of Mr", {"Mr"}},
        // A back step that finds no "(" stops at position 1.
        {"(*Street", "Main Street and more text here", {"Main"}},
        // Back steps run below position 1 (to -3 here): a piece that starts below 1 starts at 1 and
        // keeps its length, so the anchor's start comes with it.
        {">?<*Street", "Street at the start and Street later on", {"Stre", "et at the start and"}},
    };
    for (const ScanCase& c : cases) {
        const PatternHits found = FindPatternHits(c.text, c.key);
        EXPECT_EQ(found.hits, c.hits) << "key '" << c.key << "' over '" << c.text << "'";
        EXPECT_EQ(test::LetterScanPatternText(c.text, c.key, 100000), c.hits) << "key '" << c.key << "'";
    }
}

TEST(ScanPatternTextTest, TheHitListHasNoLimit) {
    std::string text = "Numbers:";
    for (int i = 0; i < 100; ++i) text += " 555-" + std::to_string(1000 + i);
    const Hits hits = FindPatternHits(text, "(((-((((").hits;
    ASSERT_EQ(hits.size(), 100u);
    EXPECT_EQ(hits.front(), "555-1000");
    EXPECT_EQ(hits.back(), "555-1099");
}

// Keys and texts drawn from the characters that steer the scan. Every scan ends within its bound of
// rounds; wherever the plain rules end, the hits are theirs.
TEST(ScanPatternTextTest, GeneratedKeysAndTextsEndAndAgreeWithThePlainRules) {
    const std::string keyCharacters = "<>?*(@^-: AbMr5,)";
    const std::string textCharacters = "AbcMr DE xyz 12 345 -:@?<>*(),.\r\n\t\xE9";
    std::mt19937 random(1414);
    int ended = 0;
    int looped = 0;
    for (int i = 0; i < 30000; ++i) {
        std::string key(i % 50 == 0 ? random() % 60 : random() % 9, ' ');
        for (char& c : key) c = keyCharacters[random() % keyCharacters.size()];
        std::string text(random() % 90, ' ');
        for (char& c : text) c = textCharacters[random() % textCharacters.size()];
        const PatternHits found = FindPatternHits(text, key);
        ASSERT_LE(found.rounds, RoundBound(text, key)) << "key '" << key << "' over '" << text << "'";
        const auto letter = test::LetterScanPatternText(text, key, 20 * RoundBound(text, key));
        if (!letter) {
            ++looped;
            continue;
        }
        ++ended;
        ASSERT_EQ(found.hits, *letter) << "key '" << key << "' over '" << text << "'";
    }
    // The draw reaches both kinds of scan.
    EXPECT_GT(ended, 10000);
    EXPECT_GT(looped, 20);
}

}  // namespace
}  // namespace hadr
