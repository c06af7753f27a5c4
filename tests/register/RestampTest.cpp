#include <gtest/gtest.h>

#include "register/Restamp.h"
#include "store/components/TABSTable.h"
#include "tests/support/register/RegisterStoreFixture.h"

namespace hadr {
namespace {

class RestampTest : public test::RegisterCommandsFixture {
protected:
    quorvane::TABSTable& View() { return m_data->RegisterTable; }
};

struct Row {
    const char* date;  // REFERDATE: RDate orders by date, then stamp, then source
    const char* stamp;
    const char* rawData;
    const char* expected;
};

// Redo Stamp leaves 00045-PRIM-03 alone, turns 7-03 into the record number padded to 5 digits
// followed by -PRIM-03, and gives a continuation the number of the primary just before it in RDate
// order. The records are appended out of date order, so that RECNO and RDate order differ.
TEST_F(RestampTest, RedoStampRewritesOldStampsInRDateOrder) {
    const Row rows[] = {
        {"2/3/2008", "9-05", "", "00001-PRIM-05"},
        {"2/1/2008", "00045-PRIM-03", "", "00045-PRIM-03"},
        {"2/2/2008", "7-03", "", "00003-PRIM-03"},
        {"2/2/2008", "8-04", "[..]  * CONTINUED from primary: x", "00003-SEC-04"},
        {"2/4/2008", "100000-PRIM-57", "", "100000-PRIM-57"},  // six digits: current, left alone
        // A stamp left alone is not remembered as a primary: the continuation takes the last primary rewritten.
        {"2/5/2008", "12345", "continued", "00001-SEC-45"},
    };
    std::vector<int> recnos;
    for (const Row& row : rows)
        recnos.push_back(AddRecord({{"REFERDATE", row.date}, {"DayChkSq", row.stamp}, {"MemHold", row.rawData}}));
    View().SetIndexName("RecSeq");
    GoTo(recnos[2]);
    BulkWalkResult result = RedoStamp(m_context);
    EXPECT_EQ(result.changed, 4u);
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(StoredText(recnos[i], "DayChkSq"), rows[i].expected) << i;
    EXPECT_EQ(View().IndexName(), "RDate");
    EXPECT_EQ(View().FieldByName("RECNO").AsInteger(), recnos[2]);
    EXPECT_FALSE(View().ControlsDisabled());
    // Run again: every stamp is current now, nothing changes.
    EXPECT_EQ(RedoStamp(m_context).changed, 0u);
}

// The records the filter hides are not touched; the filter stays on.
TEST_F(RestampTest, RedoStampWorksOnTheView) {
    const int shown = AddRecord({{"DayChkSq", "7-03"}, {"Source", "Web"}});
    const int hidden = AddRecord({{"DayChkSq", "8-04"}, {"Source", "Mail"}});
    Filter("Source = 'Web'");
    RedoStamp(m_context);
    EXPECT_EQ(StoredText(shown, "DayChkSq"), "00001-PRIM-03");
    EXPECT_EQ(StoredText(hidden, "DayChkSq"), "8-04");
    EXPECT_TRUE(View().Filtered());
}

TEST_F(RestampTest, ChangeSeqWritesTheRecnoTheKindAndTheEntry) {
    const int recno = AddRecord({{"DayChkSq", "00002-PRIM-05"}, {"DayChkNo", "5"}});
    EXPECT_EQ(SeqNumberText(m_context), "01");
    const struct {
        const char* entry;
        bool secondary;
        const char* stamp;
    } cases[] = {{"7", false, "00001-PRIM-07"}, {"12", true, "00001-SEC-12"}, {"x", false, "00001-PRIM-0x"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(ChangeSeq(m_context, c.entry, c.secondary));
        EXPECT_EQ(StoredText(recno, "DayChkSq"), c.stamp);
    }
    EXPECT_EQ(StoredText(recno, "DayChkNo"), "5");
    Filter("Source = 'none'");
    EXPECT_EQ(SeqNumberText(m_context), "");
    EXPECT_FALSE(ChangeSeq(m_context, "3", false));
    EXPECT_EQ(StoredCount(), 1);
}

}  // namespace
}  // namespace hadr
