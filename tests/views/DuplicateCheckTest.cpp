// Check Duplicates and View Duplicates on a real store: the groups of the duplicate test, a record
// never its own duplicate, the view narrowing the marks, earlier marks cleared, only changed records
// written.
#include <gtest/gtest.h>

#include "tests/views/ViewStoreFixture.h"
#include "views/DuplicateCheck.h"

namespace hadr::test {
namespace {

class DuplicateCheckTest : public ViewStoreFixture {
protected:
    int Add(const std::string& subject, const std::string& raw, const std::string& source = "S") {
        return AddRecord({{"REFERSUB", subject}, {"MemHold", raw}, {"Source", source}});
    }
    std::vector<int> Marked() {
        std::vector<int> marked;
        for (int recno = 1; recno <= m_count; ++recno) {
            if (StoredText(recno, "DupMark").find('*') != std::string::npos) marked.push_back(recno);
        }
        return marked;
    }
    int m_count = 0;
};

TEST_F(DuplicateCheckTest, SubjectsEqualInCapitalsWithoutBlanksAndRawDataOfEqualLength) {
    Add("Smith John", std::string(100, 'a'));    // 1
    Add(" SMITH JOHN ", std::string(100, 'b'));  // 2: duplicate of 1
    Add("Jones", std::string(100, 'x'));         // 3
    Add("Jones", std::string(101, 'x'));         // 4: 100 and 101 characters
    Add("Alone", "");                            // 5
    Add("Pair", "");                             // 6
    Add("pair", "");                             // 7: empty raw data on both
    m_count = 7;
    DuplicateCheckResult result = CheckDuplicates(*m_data, *m_view);
    EXPECT_EQ(result.duplicates, 4);
    EXPECT_EQ(Marked(), (std::vector<int>{1, 2, 6, 7}));
    EXPECT_EQ(StoredText(1, "DupMark"), "*");
    EXPECT_TRUE(m_data->RegisterTable.Filtered());
    EXPECT_EQ(m_data->RegisterTable.Filter(), "DupMark Like '%*%'");
    EXPECT_EQ(RecNos().size(), 4u);
    // Captions and counts are left as they were.
    EXPECT_TRUE(m_shown.captions.empty());
    EXPECT_TRUE(m_shown.counts.empty());
}

TEST_F(DuplicateCheckTest, WithoutDuplicatesTheViewIsEmpty) {
    Add("One", "a");
    Add("Two", "a");
    m_count = 2;
    EXPECT_EQ(CheckDuplicates(*m_data, *m_view).duplicates, 0);
    EXPECT_TRUE(RecNos().empty());
}

TEST_F(DuplicateCheckTest, OnlyTheViewsRecordsAreMarkedAgainstTheWholeRegister) {
    Add("Same", "raw", "Web");   // 1
    Add("Same", "raw", "Mail");  // 2
    Add("Same", "raw", "Mail");  // 3
    Add("Other", "x", "Mail");   // 4
    m_count = 4;
    m_view->Values().value = "Web";
    m_view->ApplyCategory(FilterCategory::kSource);
    EXPECT_EQ(CheckDuplicates(*m_data, *m_view).duplicates, 1);
    EXPECT_EQ(Marked(), (std::vector<int>{1}));
}

TEST_F(DuplicateCheckTest, EarlierMarksAreClearedAndOnlyChangesWritten) {
    Add("Same", "raw", "Web");   // 1
    Add("Same", "raw", "Mail");  // 2
    Add("Solo", "raw", "Mail");  // 3
    m_count = 3;
    EXPECT_EQ(CheckDuplicates(*m_data, *m_view).written, 2);
    // Record 3 carries an old mark with a text before it; record 2 changes so that 1 is alone.
    quorvane::TABSTable& table = m_data->RegisterTable;
    m_view->ShowAll();
    GoTo(3);
    table.Edit();
    table.FieldByName("DupMark").SetAsString("old*");
    table.Post();
    GoTo(2);
    table.Edit();
    table.FieldByName("MemHold").SetAsString("raw!");
    table.Post();
    DuplicateCheckResult again = CheckDuplicates(*m_data, *m_view);
    EXPECT_EQ(again.duplicates, 0);
    EXPECT_EQ(again.written, 3);
    EXPECT_EQ(StoredText(3, "DupMark"), "old");
    EXPECT_TRUE(Marked().empty());
    // Nothing to change: nothing written.
    m_view->ShowAll();
    EXPECT_EQ(CheckDuplicates(*m_data, *m_view).written, 0);
}

TEST_F(DuplicateCheckTest, ViewDuplicatesShowsTheMarksOfAnEarlierCheck) {
    Add("Same", "raw");
    Add("Same", "raw");
    Add("Solo", "raw");
    m_count = 3;
    CheckDuplicates(*m_data, *m_view);
    m_view->ShowAll();
    EXPECT_EQ(RecNos().size(), 3u);
    // A new data module over the same store, as after a restart.
    ViewDuplicates(*m_view);
    EXPECT_EQ(RecNos().size(), 2u);
    EXPECT_EQ(m_data->RegisterTable.Filter(), "DupMark Like '%*%'");
}

TEST(DuplicateKeyTest, Keys) {
    EXPECT_EQ(DuplicateKey(" smith john\t", 3), DuplicateKey("SMITH JOHN", 3));
    EXPECT_NE(DuplicateKey("smith", 3), DuplicateKey("smith", 4));
    EXPECT_NE(DuplicateKey("smith jo", 3), DuplicateKey("smithjo", 3));
}

}  // namespace
}  // namespace hadr::test
