#include <gtest/gtest.h>

#include "register/DuplicateSeries.h"
#include "register/RecordEntry.h"
#include "store/components/TABSTable.h"
#include "tests/support/register/RegisterStoreFixture.h"

namespace hadr {
namespace {

using quorvane::TABSTable;

class RecordEntryTest : public test::RegisterCommandsFixture {
protected:
    TABSTable& View() { return m_data->RegisterTable; }
    RecordEntry Entry() { return RecordEntry(m_context); }
    void SetCount(const std::string& count) {
        m_data->lcAdminD.Edit();
        m_data->lcAdminD.FieldByName("AddRecCount").SetAsString(count);
        m_data->lcAdminD.Post();
    }
    // Records up to RECNO `last`, in one transaction.
    void AddUpTo(int last) {
        m_data->RegisterData.StartTransaction();
        while (AddRecord({{"Source", "Filler"}}) < last) {
        }
        m_data->RegisterData.Commit();
    }
};

// A register whose highest RECNO becomes 122 gets 00123-PRIM-C, C being the day counter; the counter
// plus one goes into the settings row with today's date.
TEST_F(RecordEntryTest, AddCheckQueryStampsRecnoPlusOneAndMovesTheCounterOn) {
    AddUpTo(121);
    SetCount("7");
    AddedRecord added = Entry().AddCheckQuery();
    EXPECT_EQ(added.recno, 122);
    EXPECT_EQ(added.stamp, "00123-PRIM-07");
    EXPECT_EQ(added.dayCount, 7);
    EXPECT_EQ(added.source, "UNK-07");
    EXPECT_EQ(m_values.dayCounter, 8);
    EXPECT_EQ(Setting("AddRecCount"), "8");
    EXPECT_EQ(Setting("AddRecDate"), "2/24/2008");
    const struct {
        const char* field;
        const char* text;
    } fields[] = {{"DayChkSq", "00123-PRIM-07"}, {"DayChkNo", "7"},     {"REFERDATE", "2/24/2008"},
                  {"Source", "UNK-07"},          {"AddRefer", "False"}, {"SIGNI", "False"},
                  {"DEANotified", "False"},      {"REFERSUB", ""},      {"CheckThis", ""}};
    for (const auto& f : fields) EXPECT_EQ(StoredText(122, f.field), f.text) << f.field;
    EXPECT_EQ(View().FieldByName("RECNO").AsInteger(), 122);  // the new record is the current one
    EXPECT_EQ(m_countsShown, std::vector<int>{122});
    EXPECT_FALSE(View().ControlsDisabled());
}

TEST_F(RecordEntryTest, AddCheckQueryInAViewOfOneSourceGivesItThatSourceAndShowsIt) {
    for (const char* source : {"Harbor", "Web", "Harbor"}) AddRecord({{"Source", source}});
    View().SetIndexName("RecSeq");
    Filter("Source = 'Harbor'");
    View().First();
    AddedRecord added = Entry().AddCheckQuery();
    EXPECT_EQ(added.source, "Harbor");
    EXPECT_TRUE(View().Filtered());
    EXPECT_EQ(View().Filter(), "Source = 'Harbor'");
    EXPECT_EQ(View().FieldByName("RECNO").AsInteger(), added.recno);
    EXPECT_EQ(m_countsShown, std::vector<int>{3});  // the view's count
}

// The record that does not match the filter drops out; the view's first record is then current.
TEST_F(RecordEntryTest, AddCheckQueryOutsideTheFilterLeavesTheFirstRecordCurrent) {
    for (const char* referrer : {"Smith", "Jones", "Smith"}) AddRecord({{"REFERRER", referrer}});
    Filter("REFERRER = 'Smith'");
    View().Last();
    AddedRecord added = Entry().AddCheckQuery();
    EXPECT_EQ(added.source, "UNK-01");
    EXPECT_TRUE(View().Filtered());
    EXPECT_EQ(View().FieldByName("RECNO").AsInteger(), 1);
    EXPECT_EQ(StoredText(added.recno, "Source"), "UNK-01");
}

TEST_F(RecordEntryTest, AddCheckQueryWithAnEmptySourceFilterGivesAnEmptySource) {
    AddRecord({{"Source", ""}});
    Filter("Source = ''");
    AddedRecord added = Entry().AddCheckQuery();
    EXPECT_EQ(added.source, "");
    EXPECT_EQ(StoredText(added.recno, "Source"), "");
    EXPECT_EQ(View().FieldByName("RECNO").AsInteger(), added.recno);
}

TEST_F(RecordEntryTest, AddCheckQueryCounterRules) {
    const struct {
        const char* stored;  // AddRecCount before
        int inMemory;        // the day counter before
        const char* stamp;   // of the new record (RECNO 1, 2, 3)
        int after;           // the day counter after
        const char* storedAfter;
    } cases[] = {
        {"5", 9, "00002-PRIM-05", 6, "6"},               // the settings row's count wins
        {"-3", 9, "00003-PRIM-01", 2, "2"},              // below 0 becomes 1
        {"1234567", 9, "00004-PRIM-09", 10, "1234567"},  // 7 characters: no longer a counter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SetCount(c.stored);
        m_values.dayCounter = c.inMemory;
        AddedRecord added = Entry().AddCheckQuery();
        EXPECT_EQ(added.stamp, c.stamp);
        EXPECT_EQ(m_values.dayCounter, c.after);
        EXPECT_EQ(Setting("AddRecCount"), c.storedAfter);
    }
}

TEST_F(RecordEntryTest, AddCheckQueryEndsADuplicateSeries) {
    DuplicateSeries series;
    series.running = true;
    series.shown = true;
    Entry().AddCheckQuery(&series);
    EXPECT_FALSE(series.running);
    EXPECT_TRUE(series.shown);  // only the navigator hides the base text
}

// A write failure at the commit leaves nothing half-made: no record, the counter as it was, the filter
// back on.
TEST_F(RecordEntryTest, AFailedAddCheckQueryLeavesNothingBehind) {
    AddRecord({{"Source", "Harbor"}});
    Filter("Source = 'Harbor'");
    SetCount("4");
    m_fs->FailAt(quorvane::FileOperation::kWrite, 1);
    EXPECT_ANY_THROW(Entry().AddCheckQuery());
    m_fs->Disarm();
    EXPECT_EQ(StoredCount(), 1);
    EXPECT_EQ(Setting("AddRecCount"), "4");
    EXPECT_EQ(m_values.dayCounter, 4);  // as read at the start: the settings row's count
    EXPECT_TRUE(View().Filtered());
    EXPECT_EQ(View().State(), quorvane::dsBrowse);
    EXPECT_FALSE(View().ControlsDisabled());
    EXPECT_FALSE(m_data->RegisterData.InTransaction());
    EXPECT_EQ(View().FieldByName("Source").AsString(), "Harbor");
    // The next one works and takes the number the failed one would have had.
    AddedRecord added = Entry().AddCheckQuery();
    EXPECT_EQ(added.stamp.substr(5), "-PRIM-04");
}

TEST_F(RecordEntryTest, AddAppendsATodaysRecordInEditingWithoutAStamp) {
    m_data->lcAdminD.Edit();
    m_data->lcAdminD.FieldByName("AddRecDate").SetAsString("2/20/2008");
    m_data->lcAdminD.Post();
    m_values.dayCounter = 3;
    AddedRecord added = Entry().Add();
    EXPECT_EQ(m_values.dayCounter, 4);
    EXPECT_EQ(Setting("AddRecCount"), "4");
    EXPECT_EQ(Setting("AddRecDate"), "2/20/2008");  // written back as it was
    EXPECT_EQ(View().State(), quorvane::dsEdit);
    EXPECT_EQ(View().FieldByName("RECNO").AsInteger(), added.recno);
    EXPECT_EQ(StoredText(added.recno, "REFERDATE"), "2/24/2008");
    EXPECT_EQ(StoredText(added.recno, "DayChkSq"), "");
    View().FieldByName("REFERSUB").SetAsString("typed");
    View().Post();
    EXPECT_EQ(StoredText(added.recno, "REFERSUB"), "typed");
}

TEST_F(RecordEntryTest, SavePostsTheCurrentRecord) {
    const int recno = AddRecord({{"REFERSUB", "old"}});
    View().Edit();
    View().FieldByName("REFERSUB").SetAsString("new");
    EXPECT_TRUE(Entry().Save());
    EXPECT_EQ(View().State(), quorvane::dsBrowse);
    EXPECT_EQ(StoredText(recno, "REFERSUB"), "new");
    EXPECT_TRUE(Entry().Save());  // a record not being edited is put into editing and posted
}

// Editing an empty dataset would append a blank record.
TEST_F(RecordEntryTest, SaveAndDeleteOnAnEmptyViewDoNothing) {
    AddRecord({{"Source", "Web"}});
    Filter("Source = 'none'");
    m_values.dayCounter = 5;
    EXPECT_FALSE(Entry().Save());
    EXPECT_FALSE(Entry().Delete());
    EXPECT_EQ(StoredCount(), 1);
    EXPECT_EQ(m_values.dayCounter, 5);
    EXPECT_TRUE(m_countsShown.empty());
}

TEST_F(RecordEntryTest, DeleteMovesTheCounterDownButNotBelowOne) {
    const struct {
        int before;
        int after;
    } cases[] = {{5, 4}, {2, 1}, {1, 1}, {0, 0}, {-2, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        const int recno = AddRecord({{"Source", "Gone"}});
        m_values.dayCounter = c.before;
        EXPECT_TRUE(Entry().Delete());
        EXPECT_EQ(m_values.dayCounter, c.after);
        EXPECT_EQ(Setting("AddRecCount"), std::to_string(c.after));
        EXPECT_EQ(StoredText(recno, "Source"), "<no record " + std::to_string(recno) + ">");
    }
    EXPECT_EQ(m_countsShown.size(), std::size(cases));
}

}  // namespace
}  // namespace hadr
