// The grid's gestures and the order codes: the index each title click and order code sets, the
// filters of Alt-clicks, the work list's saved order, the sequence panel's number.
#include <gtest/gtest.h>

#include "tests/views/ViewStoreFixture.h"
#include "views/GridGestures.h"
#include "views/RecordOrder.h"

namespace hadr::test {
namespace {

// Clicking a title either toggles between two orders or picks the order named for that field. A
// menu command may have left the mixed-case ReferDate, and a click on it goes to REFERDATE first.
TEST(GridGesturesTest, TitleClicks) {
    const struct {
        const char* field;
        const char* before;
        std::optional<std::string> after;
    } cases[] = {
        {"REFERDATE", "ReferDate", "REFERDATE"},  // after a menu command: the same order first
        {"REFERDATE", "REFERDATE", "RDATE"},
        {"REFERDATE", "RDATE", "REFERDATE"},
        {"DISPNOTIFI", "NotifyDate", "NotifyDateR"},
        {"DISPNOTIFI", "NotifyDateR", "NotifyDate"},
        {"Source", "", "Source"},
        {"VITAL#", "", "Response"},
        {"REFERSUB", "", "Subject"},
        {"ASSESSED", "", "Assessment"},
        {"REFERRER", "", "Referrer"},
        {"LibOut", "", "LibOut"},
        {"CheckThis", "", "CheckThis"},
        {"DayChkSq", "", "DaySeq"},
        {"No.", "RecSeq", std::nullopt},
        {"RECNO", "RecSeq", std::nullopt},
        {"source", "", std::nullopt},  // field names compare exactly
    };
    for (const auto& c : cases) EXPECT_EQ(TitleClickIndex(c.field, c.before), c.after) << c.field << " " << c.before;
}

TEST(GridGesturesTest, AltClickFilters) {
    const struct {
        const char* field;
        const char* cell;
        int category;
        std::string expression;
    } cases[] = {
        {"Source", "Web", FilterCategory::kSource, "Source = 'Web'"},
        {"REFERRER", "O'Neil", FilterCategory::kReferrer, "REFERRER = 'O''Neil'"},
        {"ASSESSED", "CRIMPAT", FilterCategory::kType, "ASSESSED = 'CRIMPAT'"},
        {"DayChkSq", "00123-PRIM-07", FilterCategory::kSequence, "DayChkSQ Like '%00123%'"},
        {"DayChkSq", "123", FilterCategory::kSequence, "DayChkSQ Like '%123%'"},
        {"DayChkSq", "100000-SEC-02", FilterCategory::kSequence, "DayChkSQ Like '%100000%'"},
    };
    for (const auto& c : cases) {
        std::optional<FilterStep> step = CellFilterStep(c.field, c.cell);
        ASSERT_TRUE(step) << c.field;
        EXPECT_EQ(step->category, c.category);
        // A fresh register and interface for each case, so the first run starts with no filter in
        // force.
        TextFilterRegister texts;
        ScriptedUserInterface ui;
        RunFilterStep(*step, texts, ui);
        EXPECT_EQ(texts.Filter().text, c.expression);
        // Appended to a filter in force.
        RunFilterStep(*step, texts, ui);
        // The second run joins its step to the one already in force: the text begins with the
        // first expression and a blank, and it is more than twice as long.
        EXPECT_EQ(texts.Filter().text.substr(0, c.expression.size() + 1), c.expression + " ");
        EXPECT_GT(texts.Filter().text.size(), 2 * c.expression.size());
    }
    // Fields with no Alt-click filter give no step.
    EXPECT_FALSE(CellFilterStep("REFERSUB", "x"));
    EXPECT_FALSE(CellFilterStep("No.", "1"));
}

TEST(GridGesturesTest, SequenceNumbers) {
    // Numbers are padded with zeros to at least two digits; longer numbers stay as they are.
    EXPECT_EQ(SequenceNumberText(7), "07");
    EXPECT_EQ(SequenceNumberText(0), "00");
    EXPECT_EQ(SequenceNumberText(123), "123");
}

TEST(RecordOrderTest, OrderCodes) {
    const char* expected[] = {"NotifyDate", "Subject", "ReferDate", "Referrer", "Assessment",
                              "RecSeq",     "RDate",   "Source",    "Response", "NotifyDateR"};
    for (int code = 0; code < 10; ++code) EXPECT_STREQ(OrderIndexName(code), expected[code]) << code;
    // Codes outside 0 to 9 give nullptr rather than a name.
    EXPECT_EQ(OrderIndexName(-1), nullptr);
    EXPECT_EQ(OrderIndexName(10), nullptr);
}

class GestureStoreTest : public ViewStoreFixture {};

// Records 1, 2 and 3 carry 1 January, 1 March and 1 February. REFERDATE lists them newest first
// (2, 3, 1) and RDATE oldest first (1, 3, 2).
TEST_F(GestureStoreTest, TitleClicksOrderTheViewAndKeepTheOrderCode) {
    AddRecord({{"REFERDATE", "1/1/2008"}});
    AddRecord({{"REFERDATE", "3/1/2008"}});
    AddRecord({{"REFERDATE", "2/1/2008"}});
    quorvane::TABSTable& view = m_data->RegisterTable;
    m_values.currentOrderCode = 2;
    ApplyRecordOrder(view, 2);
    EXPECT_EQ(view.IndexName(), "ReferDate");
    EXPECT_TRUE(TitleClick(view, "REFERDATE"));
    EXPECT_EQ(RecNos(), (std::vector<int>{2, 3, 1}));
    EXPECT_TRUE(TitleClick(view, "REFERDATE"));
    EXPECT_EQ(view.IndexName(), "RDATE");
    EXPECT_EQ(RecNos(), (std::vector<int>{1, 3, 2}));
    EXPECT_TRUE(TitleClick(view, "REFERDATE"));
    EXPECT_EQ(view.IndexName(), "REFERDATE");
    // A field with no order returns false and leaves the index alone. No title click changes the
    // stored order code 2.
    EXPECT_FALSE(TitleClick(view, "No."));
    EXPECT_EQ(m_values.currentOrderCode, 2);
    // Orders keep the filter in force; the view goes to its first record.
    view.SetFilter("REFERDATE >= '2/1/2008'");
    view.SetFiltered(true);
    ApplyRecordOrder(view, 6);
    EXPECT_EQ(view.IndexName(), "RDate");
    EXPECT_EQ(RecNos(), (std::vector<int>{3, 2}));
    // After the order changes the view stands on its first record, 3.
    EXPECT_EQ(view.FieldByName("RECNO").AsInteger(), 3);
    ApplyRecordOrder(view, 8);
    EXPECT_EQ(view.IndexName(), "Response");
    // An unknown code leaves the index as it was.
    ApplyRecordOrder(view, 42);
    EXPECT_EQ(view.IndexName(), "Response");
}

TEST_F(GestureStoreTest, TheWorkListSavesTheOrderToReturnTo) {
    quorvane::TABSTable& view = m_data->RegisterTable;
    ApplyRecordOrder(view, 1);
    std::string saved;
    // Opening the work list saves the current order, switches to RecSeq and returns true. Closing
    // it with true restores the saved order and returns false.
    EXPECT_TRUE(ToggleWorkList(view, false, saved));
    EXPECT_EQ(saved, "Subject");
    EXPECT_EQ(view.IndexName(), "RecSeq");
    EXPECT_FALSE(ToggleWorkList(view, true, saved));
    EXPECT_EQ(view.IndexName(), "Subject");
    // Open, "Close" (only hides), open again: RecSeq is saved as the order to return to.
    EXPECT_TRUE(ToggleWorkList(view, false, saved));
    // A second opening overwrites the saved order with RecSeq, which is then the order that would
    // be restored.
    EXPECT_TRUE(ToggleWorkList(view, false, saved));
    EXPECT_EQ(saved, "RecSeq");
}

}  // namespace
}  // namespace hadr::test
