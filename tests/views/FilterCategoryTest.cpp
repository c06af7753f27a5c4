// The filter categories' texts, character for character: every category started and continued, the
// captions, the quoting, the OR of a second source, and ApplyFilterCategory's captions over texts.
#include <gtest/gtest.h>

#include "store/common/Dates.h"
#include "views/FilterBuild.h"
#include "views/FilterCategory.h"

namespace hadr {
namespace {

using quorvane::DayNumberFromCivil;

// One set of values serves all categories, because each category reads only its own fields: dates
// for 0 and 1, referrer for 2, value for 8.
FilterValues January2008() {
    FilterValues values;
    values.rangeFrom = DayNumberFromCivil(2008, 1, 1);
    values.rangeTo = DayNumberFromCivil(2008, 1, 31);
    values.referrer = "Smith";
    values.value = "Web";
    return values;
}

// Each case holds the category code, the expression with no filter in force, the one that
// continues "P0", and the caption.
struct CategoryCase {
    int category;
    std::string fresh;      // no filter in force
    std::string continued;  // P = "P0"
    std::string caption;
};

class CategoryTextTest : public ::testing::TestWithParam<CategoryCase> {};

TEST_P(CategoryTextTest, StartsAndContinuesTheExpression) {
    const CategoryCase& c = GetParam();
    FilterValues values = January2008();
    // The type and sequence categories also read `value`, so it is replaced with a value fitting
    // each.
    if (c.category == FilterCategory::kType) values.value = "CRIMPAT";
    if (c.category == FilterCategory::kSequence) values.value = "00123";
    // std::nullopt means no filter is in force; a string is the expression in force, to be
    // continued.
    std::optional<ComposedFilter> fresh = ComposeFilterCategory(c.category, values, std::nullopt);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->expression, c.fresh);
    EXPECT_EQ(fresh->caption, c.caption);
    std::optional<ComposedFilter> continued = ComposeFilterCategory(c.category, values, std::string("P0"));
    ASSERT_TRUE(continued);
    EXPECT_EQ(continued->expression, c.continued);
    EXPECT_EQ(continued->caption, c.caption);
}

// The expressions are compared character for character, including the absent blank before AND in
// the date ranges, leading and trailing blanks, "And" against "AND" and "True" against "TRUE";
// code 7 composes nothing and is tested below.
INSTANTIATE_TEST_SUITE_P(
    EveryCategory, CategoryTextTest,
    ::testing::Values(CategoryCase{0, "REFERDATE >= '1/1/2008'AND REFERDATE <= '1/31/2008'",
                                   "P0 AND REFERDATE >= '1/1/2008'AND REFERDATE <= '1/31/2008'",
                                   "Start Date From 1/1/2008 to 1/31/2008"},
                      CategoryCase{1, "DISPNOTIFI >= '1/1/2008'AND DISPNOTIFI <= '1/31/2008'",
                                   "P0 AND DISPNOTIFI >= '1/1/2008'AND DISPNOTIFI <= '1/31/2008'",
                                   "End Date From 1/1/2008 to 1/31/2008"},
                      CategoryCase{2, "REFERRER = 'Smith'", "P0 And REFERRER = 'Smith'", "Referrer: Smith"},
                      CategoryCase{3, "SIGNI = True", "P0 AND SIGNI = TRUE", "Secondary Item"},
                      CategoryCase{4, "ASSESSED = 'CRIMPAT'", "P0 AND ASSESSED = 'CRIMPAT'", "Type: CRIMPAT"},
                      CategoryCase{5, "CheckThis=True", "P0 AND ( CheckThis=True)", "To Do list"},
                      CategoryCase{6, " ADDREFER = TRUE ", "P0 AND ADDREFER = TRUE", "Primary Item "},
                      CategoryCase{8, "Source = 'Web'", "P0 AND Source = 'Web'", "Source: Web"},
                      CategoryCase{9, " DEANotified = TRUE ", "P0 AND DEANotified = TRUE", "Distributed items "},
                      CategoryCase{10, "ImportIn = True", "P0 AND ImportIn = TRUE", "Imported records "},
                      CategoryCase{11, "LibOut = True", "P0 AND LibOut = TRUE", "Exported records "},
                      CategoryCase{12, "DayChkSQ Like '%00123%'", "P0 AND DayChkSQ Like '%00123%'", "Sequence"}));

TEST(FilterCategoryTest, CodesWithoutAFilterComposeNothing) {
    // Codes outside the table, including 7 within the range, compose nothing whether or not a
    // filter is in force.
    for (int code : {-1, 7, 13, 100}) {
        EXPECT_FALSE(CategoryBuildsFilter(code)) << code;
        EXPECT_FALSE(ComposeFilterCategory(code, FilterValues{}, std::nullopt)) << code;
        EXPECT_FALSE(ComposeFilterCategory(code, FilterValues{}, std::string("P0"))) << code;
    }
}

// Each quote inside a value is doubled and the whole value is wrapped in quotes, so an empty value
// becomes two quotes and a single quote becomes four.
TEST(FilterCategoryTest, ValuesAreQuotedWithInnerQuotesDoubled) {
    FilterValues values;
    values.referrer = "O'Neil";
    values.value = "it's 'x'";
    EXPECT_EQ(ComposeFilterCategory(2, values, std::nullopt)->expression, "REFERRER = 'O''Neil'");
    EXPECT_EQ(ComposeFilterCategory(8, values, std::nullopt)->expression, "Source = 'it''s ''x'''");
    EXPECT_EQ(QuoteFilterValue(""), "''");
    EXPECT_EQ(QuoteFilterValue("'"), "''''");
}

TEST(FilterCategoryTest, ASecondSourceJoinsWithOrWheneverThePreviousTextNamesSource) {
    FilterValues values;
    values.value = "Mail";
    // Because the previous expression contains "Source", the new source term is joined with OR
    // instead of AND.
    EXPECT_EQ(ComposeFilterCategory(8, values, std::string("Source = 'Web'"))->expression,
              "Source = 'Web' OR Source = 'Mail'");
    // The test is a plain, case-sensitive substring search, quoted values included.
    EXPECT_EQ(ComposeFilterCategory(8, values, std::string("REFERRER = 'Source'"))->expression,
              "REFERRER = 'Source' OR Source = 'Mail'");
    // "SOURCE" in capitals does not match the search for "Source", so AND is used.
    EXPECT_EQ(ComposeFilterCategory(8, values, std::string("SOURCE = 'Web'"))->expression,
              "SOURCE = 'Web' AND Source = 'Mail'");
}

// Default FilterValues hold empty texts and day number zero, which is written as 12/30/1899.
TEST(FilterCategoryTest, RestoredValuesAreEmptyTextsAndTheZeroDate) {
    const FilterValues restored;
    EXPECT_EQ(ComposeFilterCategory(0, restored, std::nullopt)->expression,
              "REFERDATE >= '12/30/1899'AND REFERDATE <= '12/30/1899'");
    EXPECT_EQ(ComposeFilterCategory(2, restored, std::nullopt)->expression, "REFERRER = ''");
    EXPECT_EQ(ComposeFilterCategory(12, restored, std::nullopt)->expression, "DayChkSQ Like '%%'");
}

// Alt-click on a sequence cell: the fragment the sequence category filters by.
TEST(FilterCategoryTest, StampFragments) {
    // The table shows the fragment is the first five characters, except that six or more leading
    // digits before a dash are kept whole up to the dash; stamps shorter than five come back
    // unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"00123-PRIM-07", "00123"},
        {"100000-PRIM-07", "100000"},
        {"1234567-SEC-02", "1234567"},
        {"7-03", "7-03"},
        {"123", "123"},
        {"", ""},
        {"ABCDEF-X", "ABCDE"},
        {"12345678", "12345"},
        {"0012-PRIM-01", "0012-"},
    };
    for (const auto& [stamp, fragment] : cases) EXPECT_EQ(StampFilterValue(stamp), fragment) << stamp;
}

// ApplyFilterCategory over texts: what the register and the two labels hold after each build.
struct BuildCase {
    // `categories` are applied in order, and `caption` must match both labels at the end.
    std::string name;
    std::vector<int> categories;
    std::string filter;
    std::string caption;
};

class FilterBuildTest : public ::testing::TestWithParam<BuildCase> {};

TEST_P(FilterBuildTest, AccumulatesFiltersAndCaptions) {
    const BuildCase& c = GetParam();
    FilterValues values = January2008();
    RegisterFilter filter;
    FilterCaptions captions;
    for (int category : c.categories) {
        // A second source category gets "Mail" once a source term is in force, so the OR join has
        // a different value to add.
        if (category == FilterCategory::kSource && filter.text.find("Source") != std::string::npos)
            values.value = "Mail";
        // The filter and captions from each build become the input to the next, as the register
        // and labels carry them.
        FilterBuild build = BuildFilterCategory(category, values, filter, captions);
        filter = build.filter;
        captions = build.captions;
    }
    EXPECT_TRUE(filter.filtered);
    EXPECT_EQ(filter.text, c.filter);
    EXPECT_EQ(captions.services, c.caption);
    EXPECT_EQ(captions.detail, c.caption);
}

// A later build's caption is the previous label text, which holds the previous expression, then "
// and " and the new caption; for ReferrerSourceSource the third step gives "REFERRER = 'Smith' AND
// Source = 'Web'" + " and Source: Mail".
INSTANTIATE_TEST_SUITE_P(
    Sequences, FilterBuildTest,
    ::testing::Values(
        BuildCase{"FirstStartDate",
                  {0},
                  "REFERDATE >= '1/1/2008'AND REFERDATE <= '1/31/2008'",
                  "Start Date From 1/1/2008 to 1/31/2008"},
        BuildCase{"SourceThenSource", {8, 8}, "Source = 'Web' OR Source = 'Mail'", "Source = 'Web' and Source: Mail"},
        BuildCase{"ReferrerThenSource",
                  {2, 8},
                  "REFERRER = 'Smith' AND Source = 'Web'",
                  "REFERRER = 'Smith' and Source: Web"},
        BuildCase{"ReferrerThenSecondary",
                  {2, 3},
                  "REFERRER = 'Smith' AND SIGNI = TRUE",
                  "REFERRER = 'Smith' and Secondary Item"},
        BuildCase{"SecondaryThenStartDate",
                  {3, 0},
                  "SIGNI = True AND REFERDATE >= '1/1/2008'AND REFERDATE <= '1/31/2008'",
                  "SIGNI = True and Start Date From 1/1/2008 to 1/31/2008"},
        BuildCase{"ReferrerSourceSource",
                  {2, 8, 8},
                  "REFERRER = 'Smith' AND Source = 'Web' OR Source = 'Mail'",
                  "REFERRER = 'Smith' AND Source = 'Web' and Source: Mail"},
        BuildCase{"SameCategoryTwice", {5, 5}, "CheckThis=True AND ( CheckThis=True)", "CheckThis=True and To Do list"},
        BuildCase{"PrimaryThenDistributed",
                  {6, 9},
                  " ADDREFER = TRUE  AND DEANotified = TRUE",
                  " ADDREFER = TRUE  and Distributed items "}),
    [](const ::testing::TestParamInfo<BuildCase>& test) { return test.param.name; });

TEST(FilterBuildTest, ACodeWithoutAFilterSwitchesOffAndKeepsTextAndCaptions) {
    const RegisterFilter now{true, "SIGNI = True"};
    const FilterCaptions captions{"Secondary Item", "Secondary Item"};
    // kNone builds nothing: the filter is switched off but keeps its text.
    FilterBuild build = BuildFilterCategory(FilterCategory::kNone, FilterValues{}, now, captions);
    EXPECT_FALSE(build.built);
    EXPECT_EQ(build.filter, (RegisterFilter{false, "SIGNI = True"}));
    // Step 1 showed the previous expression in the Services label before the build stopped.
    EXPECT_EQ(build.captions.services, "SIGNI = True");
    EXPECT_EQ(build.captions.detail, "Secondary Item");
}

TEST(FilterBuildTest, AnUnfilteredRegisterStartsAFreshExpressionAfterTheLabelsText) {
    // Switched off (category 7) with the labels left as they were: the next category starts afresh but
    // its caption continues the label.
    const RegisterFilter off{false, "SIGNI = True"};
    const FilterCaptions captions{"SIGNI = True", "Secondary Item"};
    // Because the register is unfiltered, the To Do expression starts afresh instead of continuing
    // "SIGNI = True".
    FilterBuild build = BuildFilterCategory(FilterCategory::kToDo, FilterValues{}, off, captions);
    EXPECT_EQ(build.filter, (RegisterFilter{true, "CheckThis=True"}));
    EXPECT_EQ(build.captions.services, "SIGNI = True and To Do list");
}

}  // namespace
}  // namespace hadr
