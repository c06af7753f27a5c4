// The Boolean search's texts: the split of the box's text, the filter "X" sets in each form, and the
// in-application match of the four fields.
#include <gtest/gtest.h>

#include "views/SearchText.h"

namespace hadr {
namespace {

// One box text, with the two terms and the mode its split must give.
struct ParseCase {
    std::string box;
    std::string term1;
    std::string term2;
    SearchMode mode;
};

// A "+" anywhere wins over commas: the split is made at the first "+", otherwise at the first
// comma. For example, "a,b+c" becomes "a,b" and "c". Split terms lose the blanks around the
// separator; a term with no separator is kept exactly as typed.
TEST(SearchTextTest, SplitsTheBoxText) {
    const ParseCase cases[] = {
        {"smith", "smith", "", SearchMode::kSingle},
        {" smith ", " smith ", "", SearchMode::kSingle},  // no separator: as typed, not trimmed
        {"smith, jones", "smith", "jones", SearchMode::kAnd},
        {"smith + jones", "smith", "jones", SearchMode::kOr},
        {"a,b+c", "a,b", "c", SearchMode::kOr},  // the "+" split replaces the comma split
        {"a+b,c", "a", "b,c", SearchMode::kOr},
        {"a,b,c", "a", "b,c", SearchMode::kAnd},
        {",x", "", "x", SearchMode::kAnd},
        {"x +", "x", "", SearchMode::kOr},
        {"", "", "", SearchMode::kSingle},
    };
    for (const ParseCase& c : cases) {
        ParsedSearch parsed = ParseSearchText(c.box);
        EXPECT_EQ(parsed.term1, c.term1) << c.box;
        EXPECT_EQ(parsed.term2, c.term2) << c.box;
        EXPECT_EQ(parsed.mode, c.mode) << c.box;
    }
}

// Runs the three steps Find and "X" use in turn. The box text is passed to PrepareSearchFilter as
// well as the parsed terms.
std::string FilterFor(const std::string& box) {
    return SearchFilterExpression(PrepareSearchFilter(ParseSearchText(box), box));
}

// Both terms must occur in the same field for that field's group to match. The terms are put in
// capitals inside the literals, and the second test is written with a lowercase like.
TEST(SearchTextTest, TheAndFilterNeedsBothTermsInOneField) {
    EXPECT_EQ(FilterFor("smith, jones"),
              " (ReferSub Like '%SMITH%' AND ReferSub like '%JONES%' ) OR (Dispos Like '%SMITH%' AND Dispos Like "
              "'%JONES%' ) OR (DEACaseAgent Like '%SMITH%' AND DEACaseAgent Like '%JONES%' ) OR (MemHold Like "
              "'%SMITH%' AND MemHold Like '%JONES%')");
}

// The double blanks before each OR belong to the expected text; the comparison is exact.
TEST(SearchTextTest, TheOrFilterKeepsItsDoubleBlanks) {
    EXPECT_EQ(FilterFor("smith + jones"),
              " (ReferSub Like '%SMITH%'  OR ReferSub like '%JONES%')  OR (Dispos Like '%SMITH%' OR Dispos Like "
              "'%JONES%')  OR (DEACaseAgent Like '%SMITH%' OR DEACaseAgent Like '%JONES%')  OR (MemHold Like "
              "'%SMITH%' OR MemHold Like '%JONES%')");
}

// A single term keeps its case and is wrapped in UPPER(). Its leading blank stays inside the
// pattern.
TEST(SearchTextTest, BareWordsPassThroughUpper) {
    EXPECT_EQ(FilterFor("smith"),
              "ReferSub Like UPPER('%smith%') OR Dispos Like UPPER('%smith%') OR DEACaseAgent Like "
              "UPPER('%smith%') OR MemHold Like UPPER('%smith%')");
    EXPECT_EQ(FilterFor(" smith"),
              "ReferSub Like UPPER('% smith%') OR Dispos Like UPPER('% smith%') OR DEACaseAgent Like "
              "UPPER('% smith%') OR MemHold Like UPPER('% smith%')");
}

TEST(SearchTextTest, AQuoteInATermIsDoubled) {
    EXPECT_EQ(FilterFor("O'Neil"),
              "ReferSub Like UPPER('%O''Neil%') OR Dispos Like UPPER('%O''Neil%') OR DEACaseAgent Like "
              "UPPER('%O''Neil%') OR MemHold Like UPPER('%O''Neil%')");
    // In the AND form the term is put in capitals and its quote is still doubled.
    EXPECT_NE(FilterFor("o'neil, x").find("'%O''NEIL%'"), std::string::npos);
}

// An empty side is written as FALSE, so only the other term can match. An empty box gives FALSE on
// its own.
TEST(SearchTextTest, AnEmptySideMatchesNothing) {
    EXPECT_EQ(FilterFor("smith +"),
              " (ReferSub Like '%SMITH%'  OR FALSE)  OR (Dispos Like '%SMITH%' OR FALSE)  OR (DEACaseAgent Like "
              "'%SMITH%' OR FALSE)  OR (MemHold Like '%SMITH%' OR FALSE)");
    EXPECT_EQ(FilterFor("+ jones").substr(0, 36), " (FALSE  OR ReferSub like '%JONES%')");
    EXPECT_EQ(FilterFor(""), "FALSE");
}

// A typed % gets a backslash in front and each test carries ESCAPE '\\'. In "a_b, c\\d" the
// underscore and the backslash are escaped as well.
TEST(SearchTextTest, WildcardsTypedInATermMatchThemselves) {
    EXPECT_EQ(FilterFor("50%"),
              "ReferSub Like UPPER('%50\\%%') ESCAPE '\\' OR Dispos Like UPPER('%50\\%%') ESCAPE '\\' OR "
              "DEACaseAgent Like UPPER('%50\\%%') ESCAPE '\\' OR MemHold Like UPPER('%50\\%%') ESCAPE '\\'");
    const std::string both = FilterFor("a_b, c\\d");
    EXPECT_EQ(both.substr(0, 78),
              " (ReferSub Like '%A\\_B%' ESCAPE '\\' AND ReferSub like '%C\\\\D%' ESCAPE '\\' ) OR");
}

// The record's four fields are given in capitals, like the terms from UpperCaseTerms. Unlike the
// AND filter, the two terms of an AND may be found in different fields here.
TEST(SearchTextTest, FindMatchesTermsInAnyOfTheFourFields) {
    const std::string record[4] = {"SMITH JOHN", "", "", "RAW JONES DATA"};
    auto matches = [&](const std::string& box) {
        return SearchFieldsMatch(UpperCaseTerms(ParseSearchText(box)), record);
    };
    EXPECT_TRUE(matches("smith"));
    EXPECT_TRUE(matches("smith, jones"));  // in different fields
    EXPECT_TRUE(matches("smith + nobody"));
    EXPECT_TRUE(matches("nobody + jones"));
    EXPECT_FALSE(matches("smith, nobody"));
    EXPECT_FALSE(matches(" smith"));  // the blank is kept
    EXPECT_FALSE(matches(""));        // an empty term occurs nowhere
    EXPECT_FALSE(matches("smith,"));
    EXPECT_TRUE(matches("smith +"));
}

}  // namespace
}  // namespace hadr
