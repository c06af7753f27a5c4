/*
 * Tests how a TABSTable dataset moves over a People table. The table is seeded with five names
 * whose insertion order (Dora, Bert, Eve, Adam, Carl) differs from their ByName index order (Adam,
 * Bert, Carl, Dora, Eve), so the two orders can be told apart. Datasets come from the fixture
 * helpers Database, CreatePeople, Table and AddPerson. The tests check the Bof and Eof flags,
 * RecNo, bookmarks, posts and deletes made by one dataset as seen by another, and empty, closed
 * and large tables. Tests that need other data first create their own named database.
 */
#include <gtest/gtest.h>

#include "store/common/Errors.h"
#include "tests/support/store/ComponentsFixture.h"

namespace quorvane::test {
namespace {

class DataSetNavigationTest : public ComponentsFixture {
protected:
    // Loads the five records through one dataset and closes it, so each test starts from datasets
    // it opens itself.
    void SetUp() override {
        Database("Nav");
        CreatePeople("Nav");
        TABSTable& loader = Table("Nav");
        for (const char* name : {"Dora", "Bert", "Eve", "Adam", "Carl"}) AddPerson(loader, name);
        loader.Close();
    }
};

TEST_F(DataSetNavigationTest, BofEofAndMovesInIndexOrder) {
    TABSTable& t = Table("Nav", "People", "ByName");
    // Opening on ByName lands on the first record in index order with Bof already set.
    EXPECT_TRUE(t.Bof());
    EXPECT_FALSE(t.Eof());
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Adam");
    EXPECT_EQ(t.RecNo(), 1);
    // Each step moves by distance through MoveBy, with Next as 1 and Prior as -1, then checks the
    // record, both flags and RecNo; move only labels the step in failure output.
    struct Step {
        const char* move;
        int distance;
        const char* name;
        bool bof, eof;
        int recNo;
    };
    // Trace: from Adam (1), +1 gives Bert (2), +2 gives Dora (4), +1 gives Eve (5), +1 stays on
    // Eve and sets Eof, -1 clears Eof on Dora (4), -10 stops at Adam (1) with Bof, and a further
    // -1 keeps Bof.
    const Step steps[] = {
        {"Next", 1, "Bert", false, false, 2},
        {"MoveBy", 2, "Dora", false, false, 4},
        {"Next", 1, "Eve", false, false, 5},
        {"Next at the last record sets Eof and stays", 1, "Eve", false, true, 5},
        {"Prior", -1, "Dora", false, false, 4},
        {"MoveBy past the start", -10, "Adam", true, false, 1},
        {"Prior at the first record keeps Bof", -1, "Adam", true, false, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.move);
        t.MoveBy(s.distance);
        EXPECT_EQ(t.FieldByName("Name").AsString(), s.name);
        EXPECT_EQ(t.Bof(), s.bof);
        EXPECT_EQ(t.Eof(), s.eof);
        EXPECT_EQ(t.RecNo(), s.recNo);
    }
    // Last sets Eof while standing on the last record, so its fields stay readable.
    t.Last();
    EXPECT_TRUE(t.Eof());
    EXPECT_FALSE(t.Bof());
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Eve");
    EXPECT_EQ(t.RecNo(), 5);
    // SetRecNo counts from 1 in the current index order, so 2 is Bert and not the second record
    // inserted.
    t.SetRecNo(2);
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Bert");
}

TEST_F(DataSetNavigationTest, PhysicalOrderWithoutIndex) {
    TABSTable& t = Table("Nav");
    // With no index name the dataset walks in insertion order.
    EXPECT_EQ(Names(t), (std::vector<std::string>{"Dora", "Bert", "Eve", "Adam", "Carl"}));
    EXPECT_EQ(t.RecordCount(), 5);
}

// An empty table reports Bof and Eof together and RecNo -1, and its fields read null. Next and
// Last are expected not to throw, but Delete raises EDatabaseError.
TEST_F(DataSetNavigationTest, EmptyTable) {
    Database("Empty");
    CreatePeople("Empty");
    TABSTable& t = Table("Empty");
    EXPECT_TRUE(t.Bof());
    EXPECT_TRUE(t.Eof());
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.RecNo(), -1);
    EXPECT_TRUE(t.FieldByName("Name").IsNull());
    t.Next();
    t.Last();
    EXPECT_TRUE(t.Eof());
    EXPECT_THROW(t.Delete(), EDatabaseError);
}

TEST_F(DataSetNavigationTest, RecordCountIsZeroOnAClosedTable) {
    TABSTable& t = Table("Nav");
    EXPECT_EQ(t.RecordCount(), 5);
    t.Close();
    EXPECT_EQ(t.RecordCount(), 0);
    // A false fourth argument leaves the dataset closed, so RecordCount is 0 without opening it.
    EXPECT_EQ(Table("Nav", "People", "", false).RecordCount(), 0);
}

TEST_F(DataSetNavigationTest, BookmarksSurviveOrderChanges) {
    TABSTable& t = Table("Nav", "People", "ByName");
    // From Adam under ByName, a move of 2 reaches Carl.
    t.MoveBy(2);  // Carl
    TBookmark carl = t.GetBookmark();
    ASSERT_TRUE(carl.has_value());
    t.First();
    // The bookmark was taken under ByName and is still valid under ByIdDesc, so it names the
    // record and not a position in an order.
    t.SetIndexName("ByIdDesc");
    EXPECT_TRUE(t.BookmarkValid(carl));
    t.GotoBookmark(carl);
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Carl");
    t.Next();  // descending Id: the one added before Carl
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Adam");

    t.GotoBookmark(carl);
    t.Delete();
    // After the delete the bookmark is invalid. GotoBookmark must then throw with the text "Record
    // not found", and ADD_FAILURE catches the case where it returns normally.
    EXPECT_FALSE(t.BookmarkValid(carl));
    try {
        t.GotoBookmark(carl);
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.Text(), "Record not found");
    }
    // An empty bookmark is never valid.
    EXPECT_FALSE(t.BookmarkValid(std::nullopt));
}

TEST_F(DataSetNavigationTest, TwoDatasetsSeeEachOthersPosts) {
    TABSTable& a = Table("Nav", "People", "ByName");
    TABSTable& b = Table("Nav", "People", "ByName");
    a.MoveBy(1);  // Bert
    b.MoveBy(3);  // Dora

    // b posts the new record while a stands on Bert. Without a refresh, a counts 6 records and its
    // next record is Bob at position 3.
    AddPerson(b, "Bob");  // sorts between Bert and Carl
    EXPECT_EQ(a.RecordCount(), 6);
    a.Next();
    EXPECT_EQ(a.FieldByName("Name").AsString(), "Bob");
    EXPECT_EQ(a.RecNo(), 3);

    // b deletes the record a stands on: a goes on from where it was.
    b.Locate("Name", {Value::String("Bob")});
    // b deletes Bob while a stands on it. a's Next then continues to Carl and Prior returns to
    // Bert.
    b.Delete();
    a.Next();
    EXPECT_EQ(a.FieldByName("Name").AsString(), "Carl");
    a.Prior();
    EXPECT_EQ(a.FieldByName("Name").AsString(), "Bert");

    // b changes the key of a's record: a stays on it, in its new place.
    b.Locate("Name", {Value::String("Bert")});
    b.Edit();
    b.FieldByName("Name").SetAsString("Zoe");
    b.Post();
    // a reads the new value only after Refresh. Zoe now sorts after Eve, so a's Prior lands on
    // Eve.
    a.Refresh();
    EXPECT_EQ(a.FieldByName("Name").AsString(), "Zoe");
    a.Prior();
    EXPECT_EQ(a.FieldByName("Name").AsString(), "Eve");
}

TEST_F(DataSetNavigationTest, DeletingInALoopVisitsEveryRecord) {
    TABSTable& t = Table("Nav", "People", "ByName");
    std::vector<std::string> kept;
    t.First();
    // Delete leaves the dataset on the following record, so only the kept branch calls Next.
    // Calling Next after a delete as well would skip the record that follows each deleted one,
    // such as Carl after Bert.
    while (!t.Eof()) {
        std::string name = t.FieldByName("Name").AsString();
        if (name == "Bert" || name == "Eve") {
            t.Delete();
        } else {
            kept.push_back(name);
            t.Next();
        }
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"Adam", "Carl", "Dora"}));
    EXPECT_EQ(Names(t), kept);
    EXPECT_EQ(t.RecordCount(), 3);
}

TEST_F(DataSetNavigationTest, LargeTableOpensAtOnceAndIsWalkedInOrder) {
    Database("Large");
    CreatePeople("Large");
    constexpr int kCount = 20000;
    {
        // Bulk load through the store in one transaction; the dataset path is tested elsewhere.
        TABSTable& t = Table("Large");
        Store& store = t.Database()->GetStore();
        std::shared_ptr<StoredTable> table = store.OpenTable("People");
        store.BeginTransaction();
        for (int i = 0; i < kCount; ++i) {
            char name[16];
            // 7919 shares no factor with 20000 (2^5·5^4), so (i * 7919) % kCount runs through
            // 0..19999 once each. The names are unique but inserted out of order; for example i=3
            // gives 23757 % 20000 = 3757, which becomes N003757.
            std::snprintf(name, sizeof name, "N%06d", (i * 7919) % kCount);
            // Values are in the table's column order, with Name second and Notes last; the null
            // columns are left unset.
            Record record{Value::Null(), Value::String(name),        Value::Integer(i % 90),
                          Value::Null(), Value::Boolean(i % 2 == 0), Value::String("note " + std::to_string(i))};
            table->Insert(record);
        }
        store.Commit();
        t.Close();
    }
    TABSTable& t = Table("Large", "People", "ByName");
    EXPECT_EQ(t.RecordCount(), kCount);
    int seen = 0;
    std::string previous;
    // Each name must be strictly greater than the one before, which proves both index order and
    // uniqueness. ASSERT stops at the first break instead of reporting thousands of failures.
    for (t.First(); !t.Eof(); t.Next()) {
        std::string name = t.FieldByName("Name").AsString();
        ASSERT_LT(previous, name);
        previous = name;
        ++seen;
    }
    EXPECT_EQ(seen, kCount);
    // After the loop the dataset sits on the last record with Eof set, and its Notes memo must
    // still read back.
    EXPECT_EQ(t.FieldByName("Notes").AsString().rfind("note ", 0), 0u) << "memo read on access";
}

// A grid's jumps: SetRecNo lands on the record at that position of the order and RecNo tells it, in an
// index order (from the index's ranks), after another dataset inserted and deleted, under a filter
// (record by record) and past either end.
TEST_F(DataSetNavigationTest, SetRecNoJumpsToThePositionInTheOrder) {
    Database("Jumps");
    CreatePeople("Jumps");
    constexpr int kCount = 3000;
    {
        TABSTable& t = Table("Jumps");
        Store& store = t.Database()->GetStore();
        std::shared_ptr<StoredTable> table = store.OpenTable("People");
        store.BeginTransaction();
        for (int i = 0; i < kCount; ++i) {
            char name[16];
            // Doubling the permuted number makes every name even (N000000..N005998). This leaves
            // gaps for an odd name later, and nameAt recovers the name at any position as
            // (position - 1) * 2.
            std::snprintf(name, sizeof name, "N%06d", ((i * 7919) % kCount) * 2);
            Record record{Value::Null(), Value::String(name),        Value::Integer(i % 90),
                          Value::Null(), Value::Boolean(i % 2 == 0), Value::Null()};
            table->Insert(record);
        }
        store.Commit();
        t.Close();
    }
    const auto nameAt = [](int position) {  // position from 1, before any change
        char name[16];
        std::snprintf(name, sizeof name, "N%06d", (position - 1) * 2);
        return std::string(name);
    };
    TABSTable& t = Table("Jumps", "People", "ByName");
    // Covers both ends, the middle and a repeat of the last position, to exercise jumps in both
    // directions.
    for (int position : {kCount, 1, kCount / 2, 2, kCount - 1, 1234, kCount}) {
        SCOPED_TRACE(position);
        t.SetRecNo(position);
        EXPECT_EQ(t.FieldByName("Name").AsString(), nameAt(position));
        EXPECT_EQ(t.RecNo(), position);
    }
    // Positions past either end stop at the last and first record.
    t.SetRecNo(kCount + 10);
    EXPECT_EQ(t.RecNo(), kCount);
    t.SetRecNo(-5);
    EXPECT_EQ(t.RecNo(), 1);

    // Another dataset adds a record before position 1001 and deletes the first one.
    t.SetRecNo(10);
    TABSTable& other = Table("Jumps", "People", "ByName");
    // N001999 falls between N001998 (position 1000) and N002000 (1001). Deleting the first record,
    // N000000, moves both down one, so N001999 lands on 1000 and N002000 on 1001. The count is
    // back to 3000, so nameAt(kCount) still names the last record.
    AddPerson(other, "N001999");
    other.First();
    other.Delete();
    t.SetRecNo(1000);
    EXPECT_EQ(t.FieldByName("Name").AsString(), "N001999");
    EXPECT_EQ(t.RecNo(), 1000);
    t.Next();
    EXPECT_EQ(t.FieldByName("Name").AsString(), nameAt(1001));
    EXPECT_EQ(t.RecNo(), 1001);
    t.SetRecNo(kCount);
    EXPECT_EQ(t.FieldByName("Name").AsString(), nameAt(kCount));

    // Under a filter the positions are those of the visible records.
    t.SetFilter("Age < 45");
    t.SetFiltered(true);
    std::vector<std::string> shown;
    for (t.First(); !t.Eof(); t.Next()) shown.push_back(t.FieldByName("Name").AsString());
    // Guards that enough records pass for position 77 and the last position to be real jumps.
    ASSERT_GT(shown.size(), 100u);
    for (int position : {static_cast<int>(shown.size()), 1, 77}) {
        SCOPED_TRACE(position);
        t.SetRecNo(position);
        EXPECT_EQ(t.FieldByName("Name").AsString(), shown[static_cast<size_t>(position) - 1]);
        EXPECT_EQ(t.RecNo(), position);
    }
}

}  // namespace
}  // namespace quorvane::test
