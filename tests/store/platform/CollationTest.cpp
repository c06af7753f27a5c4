// The one order of Windows-1252 strings: index keys depend on every case here.
#include <gtest/gtest.h>
#include <unicode/ucol.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "store/platform/Collation.h"
#include "store/platform/Windows1252.h"

namespace quorvane {
namespace {

int Sign(int value) {
    return (value > 0) - (value < 0);
}

struct OrderedPair {
    const char* lower;
    const char* higher;
};

void ExpectOrdered(const std::vector<OrderedPair>& pairs, bool caseInsensitive) {
    for (const auto& p : pairs) {
        EXPECT_LT(CompareLocale(p.lower, p.higher, caseInsensitive), 0)
            << '"' << p.lower << "\" < \"" << p.higher << '"';
        EXPECT_GT(CompareLocale(p.higher, p.lower, caseInsensitive), 0)
            << '"' << p.higher << "\" > \"" << p.lower << '"';
    }
}

void ExpectEqual(const std::vector<OrderedPair>& pairs, bool caseInsensitive) {
    for (const auto& p : pairs) {
        EXPECT_EQ(CompareLocale(p.lower, p.higher, caseInsensitive), 0)
            << '"' << p.lower << "\" = \"" << p.higher << '"';
    }
}

// The order of the US-English Windows locale the system was written for; each word sorts before the
// next, and every word before every later one.
TEST(CollationTest, WordsOfTheStoreLocaleInOrder) {
    const std::vector<std::string> words = {"abc",   "Abc",      "ABC",    "abd",   "alpha",
                                            "Emile", "\xE9mile", "O'Neil", "ONeil", "Zeta"};
    for (size_t i = 0; i < words.size(); ++i) {
        for (size_t j = i + 1; j < words.size(); ++j) {
            EXPECT_LT(CompareLocale(words[i], words[j], false), 0) << words[i] << " < " << words[j];
            EXPECT_GT(CompareLocale(words[j], words[i], false), 0) << words[j] << " > " << words[i];
        }
    }
    // Without case the first three are one word; accents and punctuation still count.
    ExpectEqual({{"abc", "Abc"}, {"Abc", "ABC"}, {"emile", "Emile"}}, true);
    ExpectOrdered({{"ABC", "abd"}, {"Emile", "\xE9mile"}, {"O'Neil", "ONeil"}, {"oneil", "Zeta"}}, true);
}

// Whatever the environment names, even the C locale, whose byte order would put "B" before "a".
TEST(CollationTest, TheEnvironmentDoesNotChangeTheOrder) {
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) setenv(variable, "C", 1);
    ExpectOrdered({{"a", "B"}, {"abc", "ABC"}, {"\xE9", "f"}, {"a-c", "ab"}, {"\xE9mile", "Zeta"}}, false);
    ExpectEqual({{"abc", "ABC"}}, true);
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) setenv(variable, "de_DE.UTF-8", 1);
    ExpectOrdered({{"a", "B"}, {"abc", "ABC"}, {"\xE9", "f"}}, false);
}

TEST(CollationTest, EnglishOrderIsAlphabeticWithPunctuationCounted) {
    ExpectOrdered(
        {
            {"", "a"},
            {"a", "A"},  // lower case first at the third level
            {"A", "b"},
            {"b", "B"},
            {"a", "aa"},
            {"Zebra", "zebras"},
            {"item 9", "item10"},  // the blank is a character, not ignored
            {"a-c", "ab"},         // so is the hyphen: ignored, "ac" would follow "ab"
            {"a b", "ab"},
            {" ", "_"},
            {"_", "-"},
            {"-", "0"},
            {"9", "a"},
            {"$", "\x80"},  // the euro sign sits among the currency symbols
            {"\x80", "0"},
        },
        false);
    EXPECT_NE(CompareLocale("a-b", "ab", false), 0);
    EXPECT_NE(CompareLocale("a-b", "ab", true), 0);
}

TEST(CollationTest, AccentedCodePageLettersSortBesideTheirBaseLetter) {
    ExpectOrdered(
        {
            {"e", "\xE9"},  // e < é
            {"\xE9", "f"},  // é < f (byte order would put it after z)
            {"\xE9"
             "a",
             "ez"},  // the accent only matters after the letters
            {"resume", "r\xE9sum\xE9"},
            {"r\xE9sum\xE9", "resumes"},
            {"E", "\xC9"},  // E < É
            {"S", "\x8A"},  // S < Š (0x8A is a Windows letter)
            {"\x8A", "T"},
            {"y", "\xFF"},  // ÿ
            {"\xFF", "z"},
            {"ss", "\xDF"},  // ß
            {"\xDF", "st"},
            {"o", "\x9C"},  // œ
            {"\x9C", "p"},
        },
        false);
}

TEST(CollationTest, CaseInsensitiveIgnoresCaseButNotAccentsOrPunctuation) {
    ExpectEqual({{"abc", "ABC"}, {"a", "A"}, {"\xE9", "\xC9"}, {"\x9A", "\x8A"}, {"Hello World", "hello world"}}, true);
    ExpectOrdered({{"e", "\xE9"}, {"abc", "ABD"}, {"a-c", "AB"}, {"ABC", "abcd"}}, true);
    // Case still decides when case counts.
    EXPECT_NE(CompareLocale("abc", "ABC", false), 0);
}

// Sorting relies on a consistent order: antisymmetric and transitive over a mixed set.
TEST(CollationTest, OrderIsConsistentOverAMixedSet) {
    const std::vector<std::string> words = {"",     "a",   "A",    "ab",  "a-b",  "a b",   "AB",   "b",  "\xE9",
                                            "\xC9", "e",   "E",    "ez",  "\x80", "0",     "10",   "9",  "_",
                                            "-",    " ",   "\x8A", "S",   "z",    "\xFF",  "\x9C", "oe", "\xDF",
                                            "ss",   "abc", "ABC",  "Abc", "\x81", "a\x01", "zz",   "Z"};
    for (const bool caseInsensitive : {false, true}) {
        SCOPED_TRACE(caseInsensitive ? "case-insensitive" : "case-sensitive");
        for (const auto& x : words) {
            EXPECT_EQ(CompareLocale(x, x, caseInsensitive), 0);
            for (const auto& y : words) {
                const int xy = Sign(CompareLocale(x, y, caseInsensitive));
                ASSERT_EQ(xy, -Sign(CompareLocale(y, x, caseInsensitive))) << x << " / " << y;
                for (const auto& z : words) {
                    const int yz = Sign(CompareLocale(y, z, caseInsensitive));
                    if (xy <= 0 && yz <= 0) {
                        ASSERT_LE(CompareLocale(x, z, caseInsensitive), 0) << x << " / " << y << " / " << z;
                    }
                }
            }
        }
    }
}

// Keys longer than the stack buffer take the heap path and must compare the same way.
TEST(CollationTest, LongStringsCompareToTheirLastCharacter) {
    const std::string stem(300, 'm');
    EXPECT_LT(CompareLocale(stem + "a", stem + "b", false), 0);
    EXPECT_GT(CompareLocale(stem + "\xE9" + "z", stem + "ez", false), 0);
    EXPECT_LT(CompareLocale(stem + "e" + "z", stem + "\xE9" + "z", false), 0);
    EXPECT_EQ(CompareLocale(stem + "A", stem + "a", true), 0);
    EXPECT_LT(CompareLocale(stem, stem + "a", false), 0);
}

// The comparison of printable ASCII takes a shortcut past ICU; it must give ICU's answers. An ICU
// collator of the test's own is the reference, over every pair of strings of up to one character,
// every two-character string against a set of others, and random strings (with bytes outside
// printable ASCII too, which go to ICU).
TEST(CollationTest, TheAsciiShortcutGivesIcusOrder) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* tertiary = ucol_open("en_US", &status);
    UCollator* secondary = ucol_open("en_US", &status);
    ucol_setAttribute(tertiary, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(secondary, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setStrength(tertiary, UCOL_TERTIARY);
    ucol_setStrength(secondary, UCOL_SECONDARY);
    ASSERT_TRUE(U_SUCCESS(status));
    long compared = 0;
    const auto expectSame = [&](const std::string& a, const std::string& b) {
        std::u16string x, y;
        for (char c : a) x += Windows1252ToUnicode(static_cast<unsigned char>(c));
        for (char c : b) y += Windows1252ToUnicode(static_cast<unsigned char>(c));
        for (const bool caseInsensitive : {false, true}) {
            const int icu =
                Sign(ucol_strcoll(caseInsensitive ? secondary : tertiary, x.data(), static_cast<int32_t>(x.size()),
                                  y.data(), static_cast<int32_t>(y.size())));
            ASSERT_EQ(Sign(CompareLocale(a, b, caseInsensitive)), icu)
                << '"' << a << "\" / \"" << b << '"' << (caseInsensitive ? " without case" : "");
        }
        ++compared;
    };
    std::vector<std::string> short_ = {""};
    for (int c = 0x20; c < 0x7F; ++c) short_.emplace_back(1, static_cast<char>(c));
    for (const std::string& a : short_)
        for (const std::string& b : short_) expectSame(a, b);
    std::mt19937 random(20261213);
    const std::string alphabet = "aAbBzZ09 -_.,'&/()@#$%~`^*+=<>?!|;:\"[]{}\\";
    const auto word = [&](size_t maxLength, bool anyByte) {
        std::string text(random() % (maxLength + 1), ' ');
        for (char& c : text)
            c = anyByte && random() % 8 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        return text;
    };
    std::vector<std::string> others;
    for (int i = 0; i < 40; ++i) others.push_back(word(3, false));
    for (int x = 0x20; x < 0x7F; ++x)
        for (int y = 0x20; y < 0x7F; ++y)
            for (const std::string& other : others) expectSame({static_cast<char>(x), static_cast<char>(y)}, other);
    for (int i = 0; i < 100000; ++i) {
        const std::string a = word(10, i % 2 == 1);
        // Often the same text with one change, so that the decision falls late.
        std::string b = random() % 2 ? word(10, i % 2 == 1) : a;
        if (!b.empty() && b == a) b[random() % b.size()] = alphabet[random() % alphabet.size()];
        expectSame(a, b);
    }
    RecordProperty("pairs", static_cast<int>(compared));
    ucol_close(tertiary);
    ucol_close(secondary);
}

int ReversedBytes(std::string_view a, std::string_view b, bool) {
    return b.compare(a);
}

TEST(CollationTest, ATestComparisonHoldsForItsScopeOnly) {
    {
        const ScopedTextComparisonForTesting reversed(ReversedBytes);
        EXPECT_GT(CompareLocale("a", "b", false), 0);
        EXPECT_EQ(CompareLocale("b", "b", false), 0);
    }
    EXPECT_LT(CompareLocale("a", "b", false), 0);
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

// The primary weights of a text as ICU's sort key at primary strength gives them (the key without its
// terminating zero); the reference for ComparePrimaries.
std::string PrimaryKey(const UCollator* primary, const std::string& text) {
    std::u16string u;
    for (char c : text) u += Windows1252ToUnicode(static_cast<unsigned char>(c));
    uint8_t key[512];
    const int32_t length = ucol_getSortKey(primary, u.data(), static_cast<int32_t>(u.size()), key, sizeof key);
    return std::string(reinterpret_cast<const char*>(key), static_cast<size_t>(length - 1));
}

PrimaryRelation ExpectedRelation(const std::string& text, const std::string& target) {
    if (text == target) return PrimaryRelation::kEqual;
    if (target.compare(0, text.size(), text) == 0) return PrimaryRelation::kBeginning;
    if (text.compare(0, target.size(), target) == 0) return PrimaryRelation::kLonger;
    return text < target ? PrimaryRelation::kBelow : PrimaryRelation::kAbove;
}

// How a text's letters as such stand to a plain target's: case, accents, expansions (æ, ß) and
// characters that weigh nothing included, on the ASCII shortcut and through ICU.
TEST(CollationTest, ComparePrimariesFollowsIcusPrimaryWeights) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* primary = ucol_open("en_US", &status);
    ucol_setAttribute(primary, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setStrength(primary, UCOL_PRIMARY);
    ASSERT_TRUE(U_SUCCESS(status));
    const std::vector<std::string> targets = {"",   "a",      "ab",   "abc", "ABC",     "abcd",   "ab-c",
                                              "ae", "Caesar", "caes", "ss",  "Strasse", "O'Neil", "ONeil",
                                              "z",  "Emile",  "emil", "~",   "0",       "a b",    "Harbor P"};
    const std::vector<std::string> texts = {"",
                                            "a",
                                            "A",
                                            "\xE0",
                                            "ab",
                                            "Ab",
                                            "abc",
                                            "ABC",
                                            "ab\xE7",
                                            "abcd",
                                            "abce",
                                            "abb",
                                            "ab-c",
                                            "abc ",
                                            "\x01",
                                            "a\x01"
                                            "bc",
                                            "ab\xAD",
                                            "\xAD"
                                            "abc",
                                            "\xE6",
                                            "C\xE6sar",
                                            "C\xE6s",
                                            "C\xE6",
                                            "Caesarean",
                                            "\xDF",
                                            "Stra\xDF"
                                            "e",
                                            "Stra\xDF",
                                            "Stras",
                                            "O'Neil",
                                            "o'neil",
                                            "ONEIL",
                                            "ON",
                                            "\xC9mile",
                                            "\xE9mil",
                                            "Emilia",
                                            "zz",
                                            "Z",
                                            "~a",
                                            "0",
                                            "1",
                                            "a b",
                                            "Harbor",
                                            "Harbor Patrol",
                                            "\x80",
                                            "\x9C",
                                            "oe"};
    for (const std::string& target : targets) {
        ASSERT_TRUE(IsPlainText(target)) << target;
        const std::string targetKey = PrimaryKey(primary, target);
        for (const std::string& text : texts) {
            EXPECT_EQ(static_cast<int>(ComparePrimaries(text, target)),
                      static_cast<int>(ExpectedRelation(PrimaryKey(primary, text), targetKey)))
                << '"' << text << "\" against \"" << target << '"';
        }
    }
    EXPECT_FALSE(IsPlainText("\xE9"));
    EXPECT_FALSE(IsPlainText("a\x01"));
    ucol_close(primary);
}

}  // namespace
}  // namespace quorvane
