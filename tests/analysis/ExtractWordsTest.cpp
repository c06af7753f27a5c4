// Word extraction: the worked examples with their listing lines, the rules' odd corners, and the same
// words and lines as the plain passes on generated texts.
#include <gtest/gtest.h>

#include <random>

#include "analysis/CleanPatternText.h"
#include "analysis/ExtractWords.h"
#include "tests/analysis/LetterRoutines.h"

namespace hadr {
namespace {

using Words = std::vector<std::pair<std::string, int>>;
using Lines = std::vector<std::string>;

Words WordsOf(const WordExtraction& extraction) {
    Words words;
    for (const ExtractedWord& w : extraction.words) words.emplace_back(w.word, w.position);
    return words;
}

// A listing line of an accepted word.
std::string WordLine(const std::string& word, int line) {
    return word + std::string(word.size() < 20 ? 20 - word.size() : 0, ' ') + " " + std::to_string(line);
}

struct ExtractCase {
    std::string rawData;
    Words words;
    Lines listing;
};

TEST(ExtractWordsTest, Examples) {
    const std::vector<ExtractCase> cases = {
        {"Subject: Johnson reported that the shipment, arrived early at Dock 7 near here",
         {{"Subject: Johnson", 1},
          {"reported", 2},
          {"that", 3},
          {"shipment", 5},
          {"arrived", 6},
          {"early", 7},
          {"Dock", 9}},
         {WordLine("Subject: Johnson", 1), WordLine("reported", 2), WordLine("that", 3), WordLine("shipment", 4),
          WordLine("arrived", 5), WordLine("early", 6), WordLine("Dock", 7), "7 near here   8"}},
        {"The quick brown fox, jumped over the lazy dog. Name: Alice Smith was here with him at [NOTE] the river "
         "bank today",
         {{"quick", 2},
          {"brown", 3},
          {"fox", 4},
          {"jumped", 5},
          {"over", 6},
          {"lazy", 8},
          {"dog", 9},
          {"Name: Alice", 10},
          {"Smith", 11},
          {"was", 12},
          {"river", 18}},
         {WordLine("quick", 1), WordLine("brown", 2), WordLine("fox", 3), WordLine("jumped", 4), WordLine("over", 5),
          WordLine("lazy", 6), WordLine("dog", 7), WordLine("Name: Alice", 8), WordLine("Smith", 9),
          WordLine("was", 10), WordLine("river", 11), "bank today   12"}},
        // A label with nothing after it keeps its blank; the value is written twice as the tail.
        {"The report was filed and Name: Alexandrina",
         {{"report", 2}, {"was", 3}, {"filed", 4}, {"and", 5}, {"Name: ", 6}},
         {WordLine("report", 1), WordLine("was", 2), WordLine("filed", 3), WordLine("and", 4), WordLine("Name: ", 5),
          "Alexandrina     6", "Alexandrina   7"}},
        // 12 characters or fewer at the end: the tail, and no label pair.
        {"The report was filed and Name: Alice",
         {{"report", 2}, {"was", 3}, {"filed", 4}, {"and", 5}},
         {WordLine("report", 1), WordLine("was", 2), WordLine("filed", 3), WordLine("and", 4), "Name: Alice   5"}},
        // Stop words are found as pieces of the stop text; its last entry has no blank after it.
        {"HERE and WHEN then HEN plus OVE also this one and more words to follow",
         {{"and", 2},
          {"then", 4},
          {"plus", 6},
          {"also", 8},
          {"this", 9},
          {"one", 10},
          {"and", 11},
          {"more", 12},
          {"words", 13}},
         {WordLine("and", 1), WordLine("then", 2), WordLine("plus", 3), WordLine("also", 4), WordLine("this", 5),
          WordLine("one", 6), WordLine("and", 7), WordLine("more", 8), WordLine("words", 9), "to follow   10"}},
        // '[NOTE],' loses its comma and is then not seen as bracketed; '[NOTE]' is left out uncounted.
        {"seen [NOTE], then [NOTE] again and again until the end",
         {{"seen", 1}, {"[NOTE]", 2}, {"then", 3}, {"again", 4}, {"and", 5}, {"again", 6}, {"until", 7}},
         {WordLine("seen", 1), WordLine("[NOTE]", 2), WordLine("then", 3), WordLine("again", 4), WordLine("and", 5),
          WordLine("again", 6), WordLine("until", 7), "the end   8"}},
        // Longer words are not cut in the listing. The rest is looked at after each word.
        {"Supercalifragilisticexpialidocious is long enough",
         {{"Supercalifragilisticexpialidocious", 1}},
         {"Supercalifragilisticexpialidocious 1", "long enough   2"}},
        // A text without a blank, and one of 10 characters or fewer, which gives nothing at all.
        {"NoBlanksInThisRawData", {}, {"NoBlanksInThisRawData     1"}},
        {"Short text", {}, {}},
        {"Short text!", {{"Short", 1}}, {WordLine("Short", 1), "text!   2"}},
    };
    for (const ExtractCase& c : cases) {
        const std::optional<WordExtraction> extraction = ExtractRawDataWords(c.rawData);
        if (c.rawData.size() <= 10) {
            EXPECT_EQ(extraction, std::nullopt);
            continue;
        }
        ASSERT_TRUE(extraction) << c.rawData;
        EXPECT_EQ(WordsOf(*extraction), c.words) << c.rawData;
        EXPECT_EQ(extraction->listing, c.listing) << c.rawData;
    }
}

TEST(ExtractWordsTest, ShortCleanedTextsGiveNothing) {
    EXPECT_TRUE(ExtractWords("abc").listing.empty());
    EXPECT_EQ(ExtractWords("abcd").listing, (Lines{"abcd     1", "abcd   2"}));
    // Brackets and stops become blanks or go: little may be left of a longer raw text.
    EXPECT_TRUE(ExtractRawDataWords("((((...)))).")->listing.empty());
}

TEST(ExtractWordsTest, OddCorners) {
    // A text that begins with a blank starts with an empty label: the first word joins it.
    EXPECT_EQ(WordsOf(ExtractWords(" abc defgh and more words after it")),
              (Words{{" abc", 1}, {"defgh", 2}, {"and", 3}, {"more", 4}, {"words", 5}}));
    // A word with a colon inside, or two, is no label.
    EXPECT_EQ(WordsOf(ExtractWords("a:b: one two:x three four five six")),
              (Words{{"a:b:", 1}, {"one", 2}, {"two:x", 3}, {"three", 4}, {"four", 5}}));
    // Only a single comma that ends the word is dropped.
    EXPECT_EQ(WordsOf(ExtractWords("one,, two,x three, four five six seven")),
              (Words{{"one,,", 1}, {"two,x", 2}, {"three", 3}, {"four", 4}, {"five", 5}}));
    // Words keep their case and accented letters; the stop test upper-cases ASCII only, and looks for
    // the word in the stop text, not for stop words in the word.
    EXPECT_EQ(WordsOf(ExtractWords("caf\xE9 Which wh\xC9re HERE somewhere else")),
              (Words{{"caf\xE9", 1}, {"wh\xC9re", 3}, {"somewhere", 5}}));
}

TEST(ExtractWordsTest, SameAsThePlainPassesOnGeneratedTexts) {
    const std::string alphabet = "  abcWHERE:,[]\t\xE9";
    std::mt19937 random(43);
    for (int i = 0; i < 20000; ++i) {
        std::string raw(random() % 80, ' ');
        for (char& c : raw) c = alphabet[random() % alphabet.size()];
        const std::string text = CleanPatternText(raw);
        const WordExtraction ours = ExtractWords(text);
        const WordExtraction letter = test::LetterExtractWords(text);
        ASSERT_EQ(WordsOf(ours), WordsOf(letter)) << "'" << text << "'";
        ASSERT_EQ(ours.listing, letter.listing) << "'" << text << "'";
    }
}

}  // namespace
}  // namespace hadr
