// The filtered register view on a real store: categories applied to RegisterTable with their captions,
// counts and percentages, Show All, filters set directly, a rejected expression, the record commands'
// filter switch, the pick lists and the bulk flag commands.
#include <gtest/gtest.h>

#include "store/common/Dates.h"
#include "tests/views/ViewStoreFixture.h"

namespace hadr::test {
namespace {

using quorvane::DayNumberFromCivil;

// Fixture for the filter tests: AddTen fills the register with a known set, and the helpers wrap
// ApplyCategory and read RegisterTable's filter text and filtered state.
class FilteredRegisterViewTest : public ViewStoreFixture {
protected:
    // Ten records: referrers Smith (4) and Jones; sources Web, Mail, Harb* and Harbor; dates in January
    // and February 2008; flags on some.
    void AddTen() {
        // AddRecord hands out RECNO in append order, so these rows are records 1 to 10 from top to
        // bottom; the tests below name them by that number.
        const FieldTexts records[] = {
            {{"REFERRER", "Smith"}, {"Source", "Web"}, {"REFERDATE", "1/5/2008"}, {"AddRefer", "True"}},
            {{"REFERRER", "Smith"}, {"Source", "Mail"}, {"REFERDATE", "1/31/2008"}, {"SIGNI", "True"}},
            {{"REFERRER", "Smith"}, {"Source", "Harb*"}, {"REFERDATE", "2/1/2008"}, {"AddRefer", "True"}},
            {{"REFERRER", "Smith"}, {"Source", "Harbor"}, {"REFERDATE", "1/1/2008"}, {"DEANotified", "True"}},
            {{"REFERRER", "Jones"}, {"Source", "Web"}, {"REFERDATE", "12/31/2007"}, {"AddRefer", "True"}},
            {{"REFERRER", "Jones"}, {"Source", "Mail"}, {"REFERDATE", "1/15/2008"}, {"ASSESSED", "CRIMPAT"}},
            {{"REFERRER", "Jones"}, {"Source", "Web"}, {"REFERDATE", "1/20/2008"}, {"AddRefer", "True"}},
            {{"REFERRER", "O'Neil"}, {"Source", "Web"}, {"REFERDATE", "2/10/2008"}, {"AddRefer", "True"}},
            {{"REFERRER", "Jones"}, {"Source", "Web"}, {"REFERDATE", "1/10/2008"}, {"AddRefer", "True"}},
            {{"REFERRER", "Jones"}, {"Source", "Web"}, {"REFERDATE", "1/11/2008"}, {"AddRefer", "True"}},
        };
        // Each record is appended through a dataset of its own, so RegisterTable is then set to
        // RecSeq and put on its first record. In that order the newest record comes first, which
        // is why the expected lists run 10, 9, 8 and so on.
        for (const FieldTexts& record : records) AddRecord(record);
        m_data->RegisterTable.SetIndexName("RecSeq");
        m_data->RegisterTable.First();
    }
    void Apply(int category) { m_view->ApplyCategory(category); }
    // Filter() returns the text even while filtering is off;
    // CategorySevenSwitchesOffAndKeepsTheText relies on this.
    std::string FilterText() { return m_data->RegisterTable.Filter(); }
    bool Filtered() { return m_data->RegisterTable.Filtered(); }
};

// The range includes both of its ends. Records 4 (1/1) and 2 (1/31) are inside it. Records 5
// (12/31/2007), 3 (2/1) and 8 (2/10) are outside, which leaves 7 records.
TEST_F(FilteredRegisterViewTest, AStartDateRangeFiltersCaptionsAndCounts) {
    AddTen();
    m_view->Values().rangeFrom = DayNumberFromCivil(2008, 1, 1);
    m_view->Values().rangeTo = DayNumberFromCivil(2008, 1, 31);
    Apply(FilterCategory::kStartDate);
    EXPECT_TRUE(Filtered());
    // The text is compared exactly, including the missing blank between the closing quote and AND.
    EXPECT_EQ(FilterText(), "REFERDATE >= '1/1/2008'AND REFERDATE <= '1/31/2008'");
    EXPECT_EQ(RecNos(), (std::vector<int>{10, 9, 7, 6, 4, 2, 1}));
    ASSERT_FALSE(m_shown.captions.empty());
    EXPECT_EQ(m_shown.captions.back().services, "Start Date From 1/1/2008 to 1/31/2008");
    EXPECT_EQ(m_shown.captions.back().detail, "Start Date From 1/1/2008 to 1/31/2008");
    ASSERT_FALSE(m_shown.counts.empty());
    // A category sends no total, only the work count, so the first member of the pair is empty.
    EXPECT_EQ(m_shown.counts.back(), (std::pair<std::optional<int>, int>{std::nullopt, 7}));
    EXPECT_EQ(m_view->WorkCount(), 7);
    EXPECT_EQ(m_values.currentFilterCategory, FilterCategory::kStartDate);
    // The view stands on its first record.
    EXPECT_EQ(m_data->RegisterTable.FieldByName("RECNO").AsInteger(), 10);
}

// Each category applied while a filter is in force is joined to that filter rather than replacing
// it.
TEST_F(FilteredRegisterViewTest, CategoriesAccumulate) {
    AddTen();
    m_view->Values().referrer = "Smith";
    Apply(FilterCategory::kReferrer);
    m_view->Values().value = "Web";
    Apply(FilterCategory::kSource);
    EXPECT_EQ(FilterText(), "REFERRER = 'Smith' AND Source = 'Web'");
    EXPECT_EQ(RecNos(), (std::vector<int>{1}));
    // The services caption is worded differently from the filter text: the first step stays in
    // filter form, and the source is written as "Source: Web".
    EXPECT_EQ(m_view->Captions().services, "REFERRER = 'Smith' and Source: Web");
    // A second source is added with OR and no parentheses: source Mail from any referrer.
    m_view->Values().value = "Mail";
    Apply(FilterCategory::kSource);
    // AND binds tighter than OR, so this reads (Smith AND Web) OR Mail. Record 6 is Jones with
    // Mail and still shows, next to 2 (Smith, Mail) and 1 (Smith, Web).
    EXPECT_EQ(FilterText(), "REFERRER = 'Smith' AND Source = 'Web' OR Source = 'Mail'");
    EXPECT_EQ(RecNos(), (std::vector<int>{6, 2, 1}));
}

TEST_F(FilteredRegisterViewTest, AQuotedReferrerAndAValueEndingInAStarMatchExactly) {
    AddTen();
    m_view->Values().referrer = "O'Neil";
    Apply(FilterCategory::kReferrer);
    // The apostrophe is doubled inside the quoted literal, so the name is matched as written.
    EXPECT_EQ(FilterText(), "REFERRER = 'O''Neil'");
    EXPECT_EQ(RecNos(), (std::vector<int>{8}));
    // ShowAll clears the referrer filter first; otherwise the source step would be joined to it.
    m_view->ShowAll();
    // Source Harb* shows that source only, not every source beginning with Harb.
    m_view->Values().value = "Harb*";
    Apply(FilterCategory::kSource);
    // The comparison is an equality, so record 4 (Harbor) stays out.
    EXPECT_EQ(RecNos(), (std::vector<int>{3}));
}

TEST_F(FilteredRegisterViewTest, PercentagesInDoublePrecision) {
    // 7 of 10 primary items show 70%, not 69.999%; one third 33.333%, one half 50%.
    AddTen();
    // With no filter, ShowViewCounts publishes ratios over all ten records.
    m_view->ShowViewCounts();
    ASSERT_FALSE(m_shown.ratios.empty());
    EXPECT_EQ(RatioText(m_shown.ratios.back().primary), "70%");
    EXPECT_EQ(RatioText(m_shown.ratios.back().secondary), "10%");
    EXPECT_EQ(RatioText(m_shown.ratios.back().distributed), "10%");
    EXPECT_EQ(RatioText(1.0 / 3), "33.333%");
    EXPECT_EQ(RatioText(0.5), "50%");
    // 2/3 shows 66.666%, not 66.667%: the third decimal is cut off, not rounded.
    EXPECT_EQ(RatioText(2.0 / 3), "66.666%");
    EXPECT_EQ(RatioText(0), "0%");
    EXPECT_EQ(RatioText(1), "100%");
    EXPECT_EQ(RatioText(0.07), "7%");  // 7.000000000000001 in 15 significant digits
}

// The Web filter keeps records 1, 5, 7, 8, 9 and 10, and all six carry AddRefer True, so primary
// is 100%. Adding a referrer that matches nothing leaves zero records, and the ratios published
// earlier stay as they were.
TEST_F(FilteredRegisterViewTest, AnEmptyViewShowsZeroAndKeepsThePercentages) {
    AddTen();
    m_view->Values().value = "Web";
    Apply(FilterCategory::kSource);
    const ViewRatios before = m_view->Ratios();
    EXPECT_EQ(RatioText(before.primary), "100%");
    m_view->Values().referrer = "Nobody";
    Apply(FilterCategory::kReferrer);
    EXPECT_EQ(m_view->WorkCount(), 0);
    EXPECT_EQ(m_shown.counts.back().second, 0);
    EXPECT_EQ(RatioText(m_shown.ratios.back().primary), "100%");
}

// ShowAll clears the filter text, the captions and the current category, and it publishes no new
// counts; the size taken before the call stays the same.
TEST_F(FilteredRegisterViewTest, ShowAllRemovesTheFilterWithoutRecounting) {
    AddTen();
    Apply(FilterCategory::kSecondary);
    const size_t counts = m_shown.counts.size();
    m_view->ShowAll();
    EXPECT_FALSE(Filtered());
    EXPECT_EQ(FilterText(), "");
    EXPECT_EQ(m_view->Captions(), FilterCaptions{});
    EXPECT_EQ(m_shown.counts.size(), counts);
    EXPECT_EQ(m_values.currentFilterCategory, FilterCategory::kNone);
    EXPECT_EQ(RecNos().size(), 10u);
}

// Applying kNone turns filtering off but leaves both the filter text and the captions of the last
// category in place.
TEST_F(FilteredRegisterViewTest, CategorySevenSwitchesOffAndKeepsTheText) {
    AddTen();
    Apply(FilterCategory::kToDo);
    Apply(FilterCategory::kNone);
    EXPECT_FALSE(Filtered());
    EXPECT_EQ(FilterText(), "CheckThis=True");
    EXPECT_EQ(m_view->Captions().services, "CheckThis=True");
    EXPECT_EQ(m_view->Captions().detail, "To Do list");
}

TEST_F(FilteredRegisterViewTest, ARejectedExpressionPutsTheFilterAndCaptionsBack) {
    AddTen();
    Apply(FilterCategory::kPrimary);
    const FilterCaptions captions = m_view->Captions();
    const size_t shownCounts = m_shown.counts.size();
    // A filter set directly that the store cannot compile.
    EXPECT_ANY_THROW(m_view->ReplaceFilter("REFERRER = 'A' OR"));
    EXPECT_TRUE(Filtered());
    EXPECT_EQ(FilterText(), " ADDREFER = TRUE ");
    // A category whose continuation the store rejects: the text in force ends inside a statement that
    // the continuation cannot follow.
    m_view->ReplaceFilter("SIGNI = True;");
    // The continuation fails here too, and the filter text, the captions and the published counts
    // all keep their earlier values.
    EXPECT_ANY_THROW(Apply(FilterCategory::kToDo));
    EXPECT_TRUE(Filtered());
    EXPECT_EQ(FilterText(), "SIGNI = True;");
    EXPECT_EQ(m_view->Captions(), captions);
    EXPECT_EQ(m_shown.counts.size(), shownCounts);
    // From an unfiltered register too.
    m_view->ShowAll();
    // Starting from no filter, a rejected text leaves the register unfiltered with an empty
    // filter.
    EXPECT_ANY_THROW(m_view->ReplaceFilter("("));
    EXPECT_FALSE(Filtered());
    EXPECT_EQ(FilterText(), "");
}

TEST_F(FilteredRegisterViewTest, TheRecordCommandsSwitchTheFilterOffAndOn) {
    AddTen();
    Apply(FilterCategory::kSecondary);
    // SwitchFilterOff returns the state in force, whether filtered and with which text, so
    // SwitchFilterOn can put it back.
    const RememberedFilter remembered = m_view->SwitchFilterOff();
    EXPECT_TRUE(remembered.filtered);
    EXPECT_EQ(remembered.text, "SIGNI = True");
    EXPECT_FALSE(Filtered());
    m_view->SwitchFilterOn(remembered);
    EXPECT_TRUE(Filtered());
    // Only record 2 has SIGNI True.
    EXPECT_EQ(RecNos(), (std::vector<int>{2}));
    m_view->ShowRecordCount();
    // ShowRecordCount publishes a total as well as a work count; here both are 1.
    EXPECT_EQ(m_shown.counts.back(), (std::pair<std::optional<int>, int>{1, 1}));
    // An empty RememberedFilter leaves the register filtered as it was.
    m_view->SwitchFilterOn(RememberedFilter{});
    EXPECT_TRUE(Filtered());
}

TEST_F(FilteredRegisterViewTest, PickListsFromTheQueries) {
    AddTen();
    m_data->ReferrNames.Open();
    m_data->SourceQuery.Open();
    // The pick lists are published once. Referrers and sources come sorted and without duplicates.
    m_view->RefreshPickLists();
    ASSERT_EQ(m_shown.lists.size(), 1u);
    const PickLists& lists = m_shown.lists.back();
    EXPECT_EQ(lists.referrers, (std::vector<std::string>{"Jones", "O'Neil", "Smith"}));
    EXPECT_EQ(lists.sources, (std::vector<std::string>{"Harb*", "Harbor", "Mail", "Web"}));
    EXPECT_EQ(lists.types, (std::vector<std::string>{"CRIMPAT"}));
    // types holds only the non-empty ASSESSED values, while allTypes also has an empty entry in
    // front.
    EXPECT_EQ(lists.allTypes, (std::vector<std::string>{"", "CRIMPAT"}));
    EXPECT_EQ(lists.rangeTo, DayNumberFromCivil(2008, 2, 24));
    // rangeTo is the pinned clock's day and rangeFrom is 30 days earlier: 24 February minus 30
    // days is 25 January.
    EXPECT_EQ(lists.rangeFrom, DayNumberFromCivil(2008, 1, 25));
}

TEST_F(FilteredRegisterViewTest, GridLinesAreKept) {
    // The count is both stored in the run-time values and published to the observer.
    m_view->ShowGridLines(6);
    EXPECT_EQ(m_values.gridLinesCount, 6);
    EXPECT_EQ(m_shown.gridLines, (std::vector<int>{6}));
}

// A flag command together with the Boolean field it writes and the value it is expected to leave
// there.
struct FlagCase {
    FlagCommand command;
    const char* field;
    bool value;
};

TEST_F(FilteredRegisterViewTest, BulkFlagsActOnTheView) {
    AddTen();
    // "Mark To Do" without a filter marks every record.
    BulkWalkResult marked = m_view->RunFlagCommand(FlagCommand::kMarkToDo);
    // Without a filter the command walks every record, and all ten start unmarked.
    EXPECT_EQ(marked.changed, 10u);
    for (int recno = 1; recno <= 10; ++recno) EXPECT_EQ(StoredText(recno, "CheckThis"), "True") << recno;
    // Only the view, and only records whose flag differs.
    m_view->Values().value = "Web";
    Apply(FilterCategory::kSource);
    BulkWalkResult unmarked = m_view->RunFlagCommand(FlagCommand::kUnMarkToDo);
    // The Web view holds 6 records. Running the command a second time changes nothing, because
    // only records whose flag differs from the target are counted.
    EXPECT_EQ(unmarked.changed, 6u);
    EXPECT_EQ(m_view->RunFlagCommand(FlagCommand::kUnMarkToDo).changed, 0u);
    EXPECT_EQ(StoredText(1, "CheckThis"), "False");
    // Record 2 (Mail) is outside the view and stays marked.
    EXPECT_EQ(StoredText(2, "CheckThis"), "True");
    EXPECT_TRUE(Filtered());
    const FlagCase clears[] = {{FlagCommand::kClearLibrary, "LibOut", false},
                               {FlagCommand::kClearImport, "ImportIn", false}};
    m_view->ShowAll();
    for (const FlagCase& c : clears) {
        // Only records 3 and 4 are set, so the clear changes exactly those two and the other eight
        // are not counted.
        for (int recno : {3, 4}) {
            quorvane::TABSTable& table = m_data->RegisterTable;
            GoTo(recno);
            table.Edit();
            table.FieldByName(c.field).SetAsBoolean(true);
            table.Post();
        }
        EXPECT_EQ(m_view->RunFlagCommand(c.command).changed, 2u) << c.field;
        EXPECT_EQ(StoredText(3, c.field), "False");
    }
}

TEST_F(FilteredRegisterViewTest, AFlagCommandOverAnOrderOfItsFieldMeetsEveryRecord) {
    // The CheckThis order moves a record as its flag changes: collected first, none is skipped.
    AddTen();
    // Walking in the order of the field being written would move each record as it changes. The
    // count of 10 and the column of ten True values show that every record is still reached.
    m_data->RegisterTable.SetIndexName("CheckThis");
    EXPECT_EQ(m_view->RunFlagCommand(FlagCommand::kMarkToDo).changed, 10u);
    EXPECT_EQ(Column("CheckThis"), std::vector<std::string>(10, "True"));
}

}  // namespace
}  // namespace hadr::test
