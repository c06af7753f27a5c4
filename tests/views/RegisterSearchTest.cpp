// Find, "?" and "X" over a register on a real store: where the cursor stops, the message when nothing
// matches, the buttons' state, and the filter "X" sets in the form Find used.
#include <gtest/gtest.h>

#include "tests/views/ViewStoreFixture.h"
#include "views/RegisterSearch.h"

namespace hadr::test {
namespace {

class RegisterSearchTest : public ViewStoreFixture {
protected:
    // In RecSeq order (newest first): 5, 4, 3, 2, 1.
    void AddFive() {
        AddRecord({{"REFERSUB", "Smith John"}, {"MemHold", "raw JONES data"}});         // 1
        AddRecord({{"REFERSUB", "SMITH AND JONES"}, {"MemHold", "both in capitals"}});  // 2
        AddRecord({{"REFERSUB", "Nothing here"}, {"DISPOS", "o'neil wrote"}});          // 3
        AddRecord({{"DEACaseAgent", "Agency 50% off"}});                                // 4
        AddRecord({{"REFERSUB", "last"}, {"MemHold", "only THE LAST holds ZEBRA"}});    // 5
        View().SetIndexName("RecSeq");
        View().First();
    }
    quorvane::TABSTable& View() { return m_data->RegisterTable; }
    int Current() { return View().FieldByName("RECNO").AsInteger(); }
    bool Find(const std::string& text) { return m_search.Find(View(), text, m_ui); }
    bool Next(const std::string& text) { return m_search.FindNext(View(), text, m_ui); }

    RegisterSearch m_search;
};

TEST_F(RegisterSearchTest, FindStopsOnTheFirstMatchOfTheView) {
    AddFive();
    GoTo(1);
    EXPECT_TRUE(Find("smith"));
    EXPECT_EQ(Current(), 2);
    EXPECT_TRUE(m_search.FollowUpsEnabled());
    EXPECT_TRUE(Next("smith"));
    EXPECT_EQ(Current(), 1);
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(RegisterSearchTest, AndFindsTermsInDifferentFieldsOrFindsEither) {
    AddFive();
    GoTo(5);
    View().Next();  // 4
    EXPECT_TRUE(Find("smith, jones"));
    EXPECT_EQ(Current(), 2);
    EXPECT_TRUE(Next("smith, jones"));
    EXPECT_EQ(Current(), 1);  // Smith in the subject, JONES in the raw data
    EXPECT_TRUE(Find("zebra + o'neil"));
    EXPECT_EQ(Current(), 5);
    EXPECT_TRUE(Next("zebra + o'neil"));
    EXPECT_EQ(Current(), 3);
}

TEST_F(RegisterSearchTest, NoMatchReturnsToTheRecordAndDisablesTheFollowUps) {
    AddFive();
    GoTo(3);
    EXPECT_TRUE(Find("smith"));
    EXPECT_FALSE(Find("nowhere at all"));
    EXPECT_EQ(Current(), 2);
    EXPECT_FALSE(m_search.FollowUpsEnabled());
    EXPECT_FALSE(m_search.SearchFound());
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(m_ui.Messages()[0], "Your Search Key was not found.");
    EXPECT_EQ(m_ui.MessageCaptions()[0], "Search Result");
    // An empty search, or an AND with an empty side, finds nothing.
    EXPECT_FALSE(Find(""));
    EXPECT_FALSE(Find("smith,"));
}

TEST_F(RegisterSearchTest, TextOnlyTheLastRecordHoldsAndFindNextAfterIt) {
    AddFive();
    View().SetIndexName("");  // physical order: record 5 is the last
    EXPECT_TRUE(Find("zebra"));
    EXPECT_EQ(Current(), 5);
    EXPECT_FALSE(Next("zebra"));
    EXPECT_EQ(Current(), 5);
    EXPECT_EQ(m_ui.Messages().back(), "Your Search Key was not found.");
    // "?" on the last record reports no match without moving, whatever the terms.
    EXPECT_FALSE(Next("smith"));
    EXPECT_EQ(Current(), 5);
}

TEST_F(RegisterSearchTest, BlanksAroundASingleTermAreKept) {
    AddFive();
    EXPECT_FALSE(Find(" smith"));
    EXPECT_TRUE(Find("h j"));
}

TEST_F(RegisterSearchTest, XFiltersByTheAndExpression) {
    AddFive();
    EXPECT_TRUE(Find("smith, jones"));
    EXPECT_TRUE(m_search.FilterSearch(*m_view));
    EXPECT_EQ(View().Filter(),
              " (ReferSub Like '%SMITH%' AND ReferSub like '%JONES%' ) OR (Dispos Like '%SMITH%' AND Dispos Like "
              "'%JONES%' ) OR (DEACaseAgent Like '%SMITH%' AND DEACaseAgent Like '%JONES%' ) OR (MemHold Like "
              "'%SMITH%' AND MemHold Like '%JONES%')");
    // The store's LIKE compares as stored: the record with the words in small letters (and in two
    // fields) drops out, the one with both in capitals in one field stays.
    EXPECT_EQ(RecNos(), (std::vector<int>{2}));
}

TEST_F(RegisterSearchTest, XUsesTheFormFindUsedWhateverTheBoxHoldsNow) {
    AddFive();
    EXPECT_TRUE(Find("smith, jones"));
    // The box now holds bare words: "X" still sets the AND expression Find prepared.
    EXPECT_TRUE(m_search.FilterSearch(*m_view));
    EXPECT_EQ(View().Filter().substr(0, 10), " (ReferSub");
    m_view->ShowAll();
    EXPECT_TRUE(Find("o'neil"));
    EXPECT_TRUE(m_search.FilterSearch(*m_view));
    EXPECT_EQ(View().Filter(),
              "ReferSub Like UPPER('%o''neil%') OR Dispos Like UPPER('%o''neil%') OR DEACaseAgent Like "
              "UPPER('%o''neil%') OR MemHold Like UPPER('%o''neil%')");
    // Dispos holds the name in small letters: the filter in capitals does not show it.
    EXPECT_TRUE(RecNos().empty());
}

TEST_F(RegisterSearchTest, XShowsWhatFindFoundForWildcardsAndAnEmptySide) {
    AddFive();
    EXPECT_TRUE(Find("50%"));
    EXPECT_EQ(Current(), 4);
    EXPECT_TRUE(m_search.FilterSearch(*m_view));
    EXPECT_EQ(RecNos(), (std::vector<int>{4}));
    m_view->ShowAll();
    EXPECT_TRUE(Find("ZEBRA +"));
    EXPECT_TRUE(m_search.FilterSearch(*m_view));
    EXPECT_EQ(RecNos(), (std::vector<int>{5}));
}

TEST_F(RegisterSearchTest, XDoesNothingAfterASearchThatFoundNothing) {
    AddFive();
    EXPECT_FALSE(m_search.FilterSearch(*m_view));
    EXPECT_FALSE(Find("nowhere"));
    EXPECT_FALSE(m_search.FilterSearch(*m_view));
    EXPECT_FALSE(View().Filtered());
}

TEST_F(RegisterSearchTest, ACategoryAfterXContinuesTheSearchExpression) {
    AddFive();
    EXPECT_TRUE(Find("zebra"));
    EXPECT_TRUE(m_search.FilterSearch(*m_view));
    m_view->ApplyCategory(FilterCategory::kSecondary);
    EXPECT_EQ(View().Filter(),
              "ReferSub Like UPPER('%zebra%') OR Dispos Like UPPER('%zebra%') OR DEACaseAgent Like "
              "UPPER('%zebra%') OR MemHold Like UPPER('%zebra%') AND SIGNI = TRUE");
}

}  // namespace
}  // namespace hadr::test
