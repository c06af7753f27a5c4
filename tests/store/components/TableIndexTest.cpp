/*
 * Checks how TABSTable picks and switches the order of People: by index name, by leading field
 * names or in physical order. SetUp inserts seven rows with repeated names, equal ages and two
 * missing ages, so the ByAgeName order shows both its null handling and its descending Name part.
 * NameAge walks the table from First and renders each row as name plus age, with "-" for a missing
 * age. The tests cover name matching, unknown names on open and closed tables, a pending edit
 * during a switch, moves after a switch, and the index definitions read on Open.
 */
#include <gtest/gtest.h>

#include "store/common/Errors.h"
#include "tests/support/store/ComponentsFixture.h"

namespace quorvane::test {
namespace {

class TableIndexTest : public ComponentsFixture {
protected:
    void SetUp() override {
        Database("Idx");
        CreatePeople("Idx");
        TABSTable& t = Table("Idx");
        // Name, Age: ByAgeName sorts Age ascending (nulls first) and Name descending.
        const std::pair<const char*, std::optional<int>> rows[] = {
            {"b", 2}, {"a", 1}, {"c", 2}, {"d", std::nullopt}, {"a", 2}, {"e", 1}, {"f", std::nullopt},
        };
        // Rows are inserted in this order, which is the physical order
        // EmptyNameSelectsPhysicalOrder expects, starting with b2.
        for (const auto& [name, age] : rows) AddPerson(t, name, age);
        t.Close();
    }
    static std::vector<std::string> NameAge(TABSTable& t) {
        std::vector<std::string> out;
        for (t.First(); !t.Eof(); t.Next()) {
            TField& age = t.FieldByName("Age");
            out.push_back(t.FieldByName("Name").AsString() + (age.IsNull() ? "-" : age.AsString()));
        }
        return out;
    }
};

// Trace: the null ages come first, f before d because Name descends. Then age 1 gives e before a,
// and age 2 gives c, b, a.
TEST_F(TableIndexTest, AscendingThenDescendingWithNullsFirst) {
    TABSTable& t = Table("Idx", "People", "ByAgeName");
    EXPECT_EQ(NameAge(t), (std::vector<std::string>{"f-", "d-", "e1", "a1", "c2", "b2", "a2"}));
}

TEST_F(TableIndexTest, IndexNamesMatchWithoutRegardToCase) {
    // The lowercase name selects ByAgeName, so f comes first. Switching to BYNAME keeps the cursor
    // on f, and First then finds a.
    TABSTable& t = Table("Idx", "People", "byagename");
    EXPECT_EQ(NameAge(t).front(), "f-");
    t.First();
    t.SetIndexName("BYNAME");
    EXPECT_EQ(t.FieldByName("Name").AsString(), "f") << "stays on the current record";
    t.First();
    EXPECT_EQ(t.FieldByName("Name").AsString(), "a");
}

// On an open table an unknown name throws 10325 and leaves the previous index and the open state
// as they were. On a closed table the name is only stored, and the error comes from Open, which
// leaves the table closed.
TEST_F(TableIndexTest, UnknownIndexRaises10325OpenOrClosed) {
    TABSTable& open = Table("Idx", "People", "ByName");
    open.Next();
    try {
        open.SetIndexName("NoSuchIndex");
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), 10325);
        EXPECT_EQ(e.Text(), "Cannot find index NoSuchIndex");
    }
    EXPECT_EQ(open.IndexName(), "ByName");
    EXPECT_TRUE(open.Active());

    TABSTable& closed = Table("Idx", "People", "", false);
    closed.SetIndexName("NoSuchIndex");  // only remembered
    try {
        closed.Open();
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), 10325);
    }
    EXPECT_FALSE(closed.Active());
}

TEST_F(TableIndexTest, EmptyNameSelectsPhysicalOrder) {
    TABSTable& t = Table("Idx", "People", "ByName");
    t.SetIndexName("");
    // With no index the walk follows insertion order.
    EXPECT_EQ(NameAge(t).front(), "b2");
}

TEST_F(TableIndexTest, IndexFieldNamesFindsAnIndexByItsLeadingFields) {
    TABSTable& t = Table("Idx", "People", "", false);
    // "age" picks the index that leads with Age, hence f first, while IndexName stays empty. No
    // index leads with Born, so that call throws, and choosing an index by name clears
    // IndexFieldNames.
    t.SetIndexFieldNames("age");
    t.Open();
    EXPECT_EQ(NameAge(t).front(), "f-");
    EXPECT_EQ(t.IndexName(), "");
    EXPECT_THROW(t.SetIndexFieldNames("Born"), EABSException);
    t.SetIndexName("ByName");
    EXPECT_EQ(t.IndexFieldNames(), "");
}

TEST_F(TableIndexTest, SwitchingTheIndexPostsAPendingEditAndKeepsTheRecord) {
    TABSTable& t = Table("Idx", "People", "ByName");
    t.Last();  // f
    t.Edit();
    // ByName Last is f. The pending edit gives f age 0; switching the index posts it and keeps f
    // current. Age 0 sorts after d's missing age and before e's 1, so Prior reaches d.
    t.FieldByName("Age").SetAsInteger(0);
    t.SetIndexName("ByAgeName");
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(t.FieldByName("Name").AsString(), "f");
    EXPECT_EQ(t.FieldByName("Age").AsInteger(), 0);
    t.Prior();
    EXPECT_EQ(t.FieldByName("Name").AsString(), "d") << "the only null left sorts first";
}

// The first record of one order may sit anywhere in the next: a move from it in either direction goes
// as far as the new order allows (the grids fetch their rows with MoveBy from the current record).
TEST_F(TableIndexTest, AfterASwitchTheRecordMovesBothWaysInTheNewOrder) {
    TABSTable& t = Table("Idx", "People", "ByAgeName");
    // ByAgeName puts f first, but ByName puts it last of a, a, b, c, d, e, f. After the switch Bof
    // is false, and MoveBy(-2) goes back through e to d, returning the full -2.
    t.First();  // f, last by name
    t.SetIndexName("ByName");
    ASSERT_EQ(t.FieldByName("Name").AsString(), "f");
    EXPECT_FALSE(t.Bof());
    EXPECT_EQ(t.MoveBy(-2), -2);
    EXPECT_EQ(t.FieldByName("Name").AsString(), "d");

    t.Last();  // f
    // Back in ByAgeName, f is first again, so MoveBy(2) moves forward through d to e.
    t.SetIndexName("ByAgeName");
    ASSERT_EQ(t.FieldByName("Name").AsString(), "f");
    EXPECT_FALSE(t.Eof());
    EXPECT_EQ(t.MoveBy(2), 2);
    EXPECT_EQ(t.FieldByName("Name").AsString(), "e");
}

TEST_F(TableIndexTest, IndexDefsAreLoadedWhenTheTableOpens) {
    TABSTable& t = Table("Idx");
    // Three definitions exist once the table is open. The second, ByAgeName, sorts on Age;Name
    // with Name descending, and the third has Id descending.
    ASSERT_EQ(t.IndexDefs().Count(), 3);
    const TIndexDef& def = t.IndexDefs()[1];
    EXPECT_EQ(def.Name, "ByAgeName");
    EXPECT_EQ(def.Fields, "Age;Name");
    EXPECT_EQ(def.DescFields, "Name");
    EXPECT_EQ(t.IndexDefs()[2].DescFields, "Id");
}

}  // namespace
}  // namespace quorvane::test
