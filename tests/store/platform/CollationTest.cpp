// Locale order of Windows-1252 strings: index keys depend on every case here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "store/platform/Collation.h"

namespace quorvane {
namespace {

int Sign(int value) {
    return (value > 0) - (value < 0);
}

struct OrderedPair {
    const char* lower;
    const char* higher;
};

void ExpectOrdered(const LocaleCollator& collator, const std::vector<OrderedPair>& pairs, bool caseInsensitive) {
    for (const auto& p : pairs) {
        EXPECT_LT(collator.Compare(p.lower, p.higher, caseInsensitive), 0)
            << '"' << p.lower << "\" < \"" << p.higher << '"';
        EXPECT_GT(collator.Compare(p.higher, p.lower, caseInsensitive), 0)
            << '"' << p.higher << "\" > \"" << p.lower << '"';
    }
}

void ExpectEqual(const LocaleCollator& collator, const std::vector<OrderedPair>& pairs, bool caseInsensitive) {
    for (const auto& p : pairs) {
        EXPECT_EQ(collator.Compare(p.lower, p.higher, caseInsensitive), 0)
            << '"' << p.lower << "\" = \"" << p.higher << '"';
    }
}

TEST(CollationLocaleNameTest, TakesTheFirstSetVariableAndDropsEncodingAndModifier) {
    const struct {
        const char* lcAll;
        const char* lcCollate;
        const char* lang;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, "en_US"},       {"", "", "", "en_US"},
        {nullptr, nullptr, "de_DE.UTF-8", "de_DE"}, {"", "sv_SE.ISO-8859-1", "en_GB", "sv_SE"},
        {"fr_CA@euro", "sv_SE", "en_GB", "fr_CA"},  {"C", "de_DE", "de_DE", "C"},
        {nullptr, "POSIX", nullptr, "C"},           {nullptr, nullptr, "C.UTF-8", "C"},
        {nullptr, nullptr, ".UTF-8", "en_US"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CollationLocaleName(c.lcAll, c.lcCollate, c.lang), c.expected)
            << (c.lcAll ? c.lcAll : "(unset)") << " / " << (c.lcCollate ? c.lcCollate : "(unset)") << " / "
            << (c.lang ? c.lang : "(unset)");
    }
}

TEST(CollationTest, EnglishOrderIsAlphabeticWithPunctuationCounted) {
    const LocaleCollator en("en_US");
    ExpectOrdered(en,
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
    EXPECT_NE(en.Compare("a-b", "ab", false), 0);
    EXPECT_NE(en.Compare("a-b", "ab", true), 0);
}

TEST(CollationTest, AccentedCodePageLettersSortBesideTheirBaseLetter) {
    const LocaleCollator en("en_US");
    ExpectOrdered(en,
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
    const LocaleCollator en("en_US");
    ExpectEqual(en, {{"abc", "ABC"}, {"a", "A"}, {"\xE9", "\xC9"}, {"\x9A", "\x8A"}, {"Hello World", "hello world"}},
                true);
    ExpectOrdered(en, {{"e", "\xE9"}, {"abc", "ABD"}, {"a-c", "AB"}, {"ABC", "abcd"}}, true);
    // Case still decides when case counts.
    EXPECT_NE(en.Compare("abc", "ABC", false), 0);
}

TEST(CollationTest, CLocaleComparesTheBytes) {
    const LocaleCollator c("C");
    ExpectOrdered(c,
                  {
                      {"", "\x01"},
                      {"B", "a"},
                      {"Z", "_"},
                      {"_", "a"},
                      {"a-c", "ab"},
                      {"ab", "abc"},
                      {"z", "\x80"},  // bytes compare unsigned
                      {"\x80", "\xE9"},
                      {"e", "f"},
                      {"f", "\xE9"},
                  },
                  false);
    ExpectEqual(c, {{"abc", "ABC"}, {"\xC9", "\xE9"}, {"\x8A", "\x9A"}, {"\x9F", "\xFF"}, {"\xDE", "\xFE"}}, true);
    // Folding goes to lower case, and only letters fold (× and ÷ are no case pair).
    ExpectOrdered(c, {{"_", "A"}, {"[", "Z"}, {"\xD7", "\xF7"}, {"abc", "ABCD"}}, true);
}

// Sorting relies on a consistent order: antisymmetric and transitive over a mixed set.
TEST(CollationTest, OrderIsConsistentOverAMixedSet) {
    const std::vector<std::string> words = {"",     "a",   "A",    "ab",  "a-b",  "a b",   "AB",   "b",  "\xE9",
                                            "\xC9", "e",   "E",    "ez",  "\x80", "0",     "10",   "9",  "_",
                                            "-",    " ",   "\x8A", "S",   "z",    "\xFF",  "\x9C", "oe", "\xDF",
                                            "ss",   "abc", "ABC",  "Abc", "\x81", "a\x01", "zz",   "Z"};
    for (const char* locale : {"en_US", "C", "de_DE"}) {
        const LocaleCollator collator(locale);
        for (const bool caseInsensitive : {false, true}) {
            SCOPED_TRACE(std::string(locale) + (caseInsensitive ? " case-insensitive" : " case-sensitive"));
            for (const auto& x : words) {
                EXPECT_EQ(collator.Compare(x, x, caseInsensitive), 0);
                for (const auto& y : words) {
                    const int xy = Sign(collator.Compare(x, y, caseInsensitive));
                    ASSERT_EQ(xy, -Sign(collator.Compare(y, x, caseInsensitive))) << x << " / " << y;
                    for (const auto& z : words) {
                        const int yz = Sign(collator.Compare(y, z, caseInsensitive));
                        if (xy <= 0 && yz <= 0) {
                            ASSERT_LE(collator.Compare(x, z, caseInsensitive), 0) << x << " / " << y << " / " << z;
                        }
                    }
                }
            }
        }
    }
}

// Keys longer than the stack buffer take the heap path and must compare the same way.
TEST(CollationTest, LongStringsCompareToTheirLastCharacter) {
    const LocaleCollator en("en_US");
    const std::string stem(300, 'm');
    EXPECT_LT(en.Compare(stem + "a", stem + "b", false), 0);
    EXPECT_GT(en.Compare(stem + "\xE9" + "z", stem + "ez", false), 0);
    EXPECT_LT(en.Compare(stem + "e" + "z", stem + "\xE9" + "z", false), 0);
    EXPECT_EQ(en.Compare(stem + "A", stem + "a", true), 0);
    EXPECT_LT(en.Compare(stem, stem + "a", false), 0);
}

TEST(CollationTest, DefaultFollowsTheEnvironmentsLocale) {
    const LocaleCollator expected(
        CollationLocaleName(std::getenv("LC_ALL"), std::getenv("LC_COLLATE"), std::getenv("LANG")));
    const std::vector<OrderedPair> pairs = {{"a", "B"}, {"B", "a"}, {"\xE9", "f"}, {"abc", "ABC"}, {"_", "a"}};
    for (const auto& p : pairs) {
        for (const bool caseInsensitive : {false, true}) {
            EXPECT_EQ(Sign(CompareLocale(p.lower, p.higher, caseInsensitive)),
                      Sign(expected.Compare(p.lower, p.higher, caseInsensitive)))
                << expected.LocaleName() << ": " << p.lower << " / " << p.higher;
        }
    }
}

}  // namespace
}  // namespace quorvane
