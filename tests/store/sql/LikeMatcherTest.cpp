// LIKE matching against a plain transcription of the engine's recursive matching rules.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "store/sql/LikeMatcher.h"

namespace quorvane {
namespace {

// The rules word for word, recursive and exponential: fine for short texts.
bool ReferenceMatch(const std::string& v, size_t s, const std::string& p, size_t q, std::optional<char> escape) {
    // Only a rest that is exactly one "%" matches everything, including nothing. A rest of "%%"
    // falls through, which is why "" LIKE "%%" and "a" LIKE "a%%" are false.
    if (p.compare(q, std::string::npos, "%") == 0) return true;
    // Once the value is used up, the match holds only if the pattern is too.
    if (s == v.size()) return q == p.size();
    if (q == p.size()) return false;
    if (p[q] == '%') {
        // The start i stops below v.size(), so a '%' followed by more pattern always leaves at
        // least one character to the rest; "a" LIKE "a%%" fails for this reason, while "ab" LIKE
        // "a%%" matches.
        for (size_t i = s; i < v.size(); ++i) {
            if (ReferenceMatch(v, i, p, q + 1, escape)) return true;
        }
        return false;
    }
    if (p[q] == '_') return ReferenceMatch(v, s + 1, p, q + 1, escape);
    // The escape test comes after the '%' and '_' tests, so those two can never act as an escape.
    // An escape at the end of the pattern leaves q at p.size(), and the next line then fails.
    if (escape && p[q] == *escape) ++q;
    if (q == p.size() || v[s] != p[q]) return false;
    return ReferenceMatch(v, s + 1, p, q + 1, escape);
}

TEST(LikeMatcherTest, EdgeCasesOfTheRules) {
    const struct {
        const char* value;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"a", "a%%", false},      {"ab", "a%%", true},     {"", "%", true},         {"", "%%", false},
        {"", "", true},           {"a", "", false},        {"", "_", false},        {"abc", "a_c", true},
        {"abc", "%c", true},      {"abc", "%b", false},    {"abc", "%b%", true},    {"b", "%b%", true},
        {"ab", "%_", true},       {"a", "%_", true},       {"", "%_", false},       {"a", "_%", true},
        {"abcabd", "%ab_", true}, {"aaa", "%a%a%a", true}, {"aa", "%a%a%a", false}, {"abc", "%bc%", true},
        {"abc", "%abc%", true},   {"ab", "%abc%", false},  {"", "%a%", false},      {"abcab", "%cab%", true},
        {"aab", "%ab%", true},    {"ba", "%ab%", false},
    };
    const LikeMatcher matcher(false, std::nullopt);
    for (const auto& c : cases) {
        EXPECT_EQ(matcher.Match(c.value, c.pattern), c.matches) << c.value << " LIKE " << c.pattern;
        // Each row is checked against both the matcher and the reference, so the table pins down
        // both.
        EXPECT_EQ(ReferenceMatch(c.value, 0, c.pattern, 0, std::nullopt), c.matches)
            << c.value << " LIKE " << c.pattern;
    }
}

TEST(LikeMatcherTest, EscapeMakesTheNextCharacterLiteralOnlyWhereTheRulesSayItDoes) {
    const LikeMatcher bang(false, '!');
    // "!%" matches only a literal percent sign, so "ab" fails against the same pattern.
    EXPECT_TRUE(bang.Match("a%", "a!%"));
    EXPECT_FALSE(bang.Match("ab", "a!%"));
    EXPECT_TRUE(bang.Match("a!", "a!!"));
    EXPECT_FALSE(bang.Match("a", "a!")) << "a lone escape at the end matches nothing";
    // "%" and "_" are read before the escape test, so they never act as escape characters.
    const LikeMatcher percent(false, '%');
    // With '%' as the escape character, the '%' in "a%" is still a wildcard.
    EXPECT_TRUE(percent.Match("abc", "a%"));
}

// Ignoring case: the rules over texts folded to small letters (the patterns "%text%" that a search
// answers come up often).
TEST(LikeMatcherTest, IgnoringCaseAgreesWithTheRulesOnFoldedTexts) {
    // The fixed seed makes the random cases the same on every run.
    std::mt19937 random(31);
    const auto text = [&](size_t maxLength, const std::string& alphabet) {
        std::string out(random() % (maxLength + 1), ' ');
        for (char& c : out) c = alphabet[random() % alphabet.size()];
        return out;
    };
    const auto folded = [](std::string s) {
        // Folding only 'A' and 'B' is enough, because these texts are built only from a, A, b, B,
        // '%' and '_'.
        for (char& c : s) c = c == 'A' ? 'a' : (c == 'B' ? 'b' : c);
        return s;
    };
    const LikeMatcher matcher(true, std::nullopt);
    for (int i = 0; i < 20000; ++i) {
        const std::string value = text(9, "aAbB");
        // Half the patterns are pure letters and half may hold wildcards; half of all patterns are
        // then wrapped in "%...%".
        std::string pattern = text(5, random() % 2 ? "aAbB" : "aAbB%_");
        if (random() % 2) pattern = "%" + pattern + "%";
        // ASSERT stops at the first disagreement and prints it, instead of flooding 20000
        // failures.
        ASSERT_EQ(matcher.Match(value, pattern), ReferenceMatch(folded(value), 0, folded(pattern), 0, std::nullopt))
            << value << " LIKE " << pattern;
    }
}

TEST(LikeMatcherTest, AgreesWithTheRulesOnRandomTexts) {
    std::mt19937 random(20080105);
    const std::string alphabet = "ab%_!";
    // Values take only the first two letters, a and b, while patterns draw on all five, so
    // wildcards and '!' appear only in patterns.
    const auto text = [&](size_t maxLength, size_t letters) {
        std::string out(random() % (maxLength + 1), ' ');
        for (char& c : out) c = alphabet[random() % letters];
        return out;
    };
    const LikeMatcher plain(false, std::nullopt);
    const LikeMatcher escaped(false, '!');
    for (int i = 0; i < 20000; ++i) {
        const std::string value = text(8, 2);
        const std::string pattern = text(7, 5);
        ASSERT_EQ(plain.Match(value, pattern), ReferenceMatch(value, 0, pattern, 0, std::nullopt))
            << value << " LIKE " << pattern;
        // The same pattern is checked once with '!' as a plain character and once with '!' as the
        // escape.
        ASSERT_EQ(escaped.Match(value, pattern), ReferenceMatch(value, 0, pattern, 0, '!'))
            << value << " LIKE " << pattern << " ESCAPE !";
    }
}

TEST(LikeMatcherTest, PrefixFormAgreesWithTheFullMatch) {
    // The pattern must end in a single '%' and hold no other '%'; "%" alone qualifies. With the
    // second argument true, even "ab%" is refused.
    EXPECT_TRUE(LikeMatcher::IsPrefixPattern("ab%", false));
    EXPECT_TRUE(LikeMatcher::IsPrefixPattern("%", false));
    EXPECT_FALSE(LikeMatcher::IsPrefixPattern("ab%", true));
    EXPECT_FALSE(LikeMatcher::IsPrefixPattern("a%b%", false));
    EXPECT_FALSE(LikeMatcher::IsPrefixPattern("ab", false));
    const LikeMatcher matcher(true, std::nullopt);
    for (const char* value : {"", "a", "A", "ab", "AB", "abc", "axc", "b", "a_c"}) {
        for (const char* pattern : {"%", "a%", "ab%", "a_%", "A_C%", "_%", "__%"}) {
            // The prefix is the pattern minus its trailing '%'. MatchPrefix must agree with the
            // full match here, including '_' inside the prefix and case-ignoring matches such as
            // "abc" against "A_C%".
            const std::string prefix(pattern, std::char_traits<char>::length(pattern) - 1);
            EXPECT_EQ(matcher.MatchPrefix(value, prefix), matcher.Match(value, pattern))
                << value << " LIKE " << pattern;
        }
    }
}

TEST(LikeMatcherTest, CharactersCompareWithTheLocaleComparison) {
    EXPECT_TRUE(LikeMatcher::SameChar('a', 'a', false));
    EXPECT_FALSE(LikeMatcher::SameChar('a', 'A', false));
    EXPECT_TRUE(LikeMatcher::SameChar('a', 'A', true));
    // Case folding reaches beyond ASCII letters but does not remove accents.
    EXPECT_TRUE(LikeMatcher::SameChar('\xE9', '\xC9', true));  // e acute in both cases
    EXPECT_FALSE(LikeMatcher::SameChar('e', '\xE9', true)) << "accents still count";
}

TEST(LikeMatcherTest, PathologicalPatternsStayFast) {
    // Patterns whose naive backtracking is exponential: the matcher stays within value x pattern steps.
    const std::string value(20000, 'a');
    // Thirty "%a" and then "%b": with no 'b' in the value, a backtracker like ReferenceMatch would
    // try a huge number of splits, so the reference is deliberately not called here.
    std::string pattern;
    for (int i = 0; i < 30; ++i) pattern += "%a";
    pattern += "%b";
    const LikeMatcher matcher(false, std::nullopt);
    EXPECT_FALSE(matcher.Match(value, pattern));
    // Appending the one 'b' turns the result true, so a result that is merely fast and wrong
    // cannot pass.
    EXPECT_TRUE(matcher.Match(value + "b", pattern));
}

}  // namespace
}  // namespace quorvane
