/*
 * Checks Locate on five people: how field lists, value types and the case-insensitive and
 * partial-key options decide a match. It also checks that the first match is taken in the current
 * order among visible records. Locate posts a pending edit, fires scroll events and raises on a
 * closed dataset.
 */
#include <gtest/gtest.h>

#include "store/common/Errors.h"
#include "tests/support/store/ComponentsFixture.h"

namespace quorvane::test {
namespace {

class LocateTest : public ComponentsFixture {
protected:
    void SetUp() override {
        Database("Loc");
        CreatePeople("Loc");
        TABSTable& t = Table("Loc");
        // Names whose order is the same under any collation the tests may run with.
        AddPerson(t, "smith, john", 40);
        AddPerson(t, "Smith, Jane", 35);
        AddPerson(t, "Smithers", 50);
        AddPerson(t, "Jones", 35);
        AddPerson(t, "", 20);
        t.Close();
    }
};

TEST_F(LocateTest, OptionsAndKeys) {
    struct Case {
        const char* fields;
        std::vector<Value> values;
        TLocateOptions options;
        const char* found;  // nullptr: not found
    };
    // Matching is exact and case-sensitive by default; loPartialKey matches a leading part, and a
    // key longer than every name finds nothing. Field names ignore case, the text '35' matches the
    // integer Age, and an empty string finds the unnamed record just as a null does.
    const Case cases[] = {
        {"Name", {Value::String("Smithers")}, 0, "Smithers"},
        {"Name", {Value::String("smithers")}, 0, nullptr},
        {"Name", {Value::String("smithers")}, loCaseInsensitive, "Smithers"},
        {"Name", {Value::String("Smith")}, 0, nullptr},
        {"Name", {Value::String("Smith")}, loPartialKey, "Smith, Jane"},
        {"Name", {Value::String("SMITH, J")}, loPartialKey | loCaseInsensitive, "Smith, Jane"},
        {"Name", {Value::String("smith, jo")}, loPartialKey, "smith, john"},
        {"Name", {Value::String("Smithers and more")}, loPartialKey, nullptr},
        {"name;AGE", {Value::String("Smith, Jane"), Value::Integer(35)}, 0, "Smith, Jane"},
        {"Name;Age", {Value::String("Jones"), Value::String("35")}, 0, "Jones"},
        {"Name;Age", {Value::String("Jones"), Value::Integer(36)}, 0, nullptr},
        {"Age", {Value::Integer(35)}, 0, "Jones"},
        {"Name", {Value::String("")}, 0, ""},
        {"Name", {Value::Null()}, 0, ""},
    };
    TABSTable& t = Table("Loc", "People", "ByName");  // "", Jones, Smith Jane, then Smithers and smith john
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " " + (c.values[0].IsNull() ? "null" : c.values[0].s));
        // Each case starts from the last record, so a miss must leave its name in place; for
        // 'smith, jo' the hit is that same record and only the flag tells them apart.
        t.Last();
        std::string before = t.FieldByName("Name").AsString();
        bool found = t.Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.found != nullptr);
        EXPECT_EQ(t.FieldByName("Name").AsString(), c.found != nullptr ? c.found : before);
    }
}

TEST_F(LocateTest, FindsTheFirstMatchInTheCurrentOrderAmongVisibleRecords) {
    TABSTable& t = Table("Loc", "People", "ByIdDesc");
    // Of the two people aged 35, Jones comes first in this order; once the handler hides Jones,
    // Locate passes over it.
    ASSERT_TRUE(t.Locate("Age", {Value::Integer(35)}));
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Jones");
    EXPECT_EQ(t.RecNo(), 2);
    t.OnFilterRecord = [](TDataSet& d, bool& accept) { accept = d.FieldByName("Name").AsString() != "Jones"; };
    t.SetFiltered(true);
    ASSERT_TRUE(t.Locate("Age", {Value::Integer(35)}));
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Smith, Jane");
}

TEST_F(LocateTest, PostsFirstFiresScrollEventsAndRefusesClosedDatasets) {
    TABSTable& t = Table("Loc", "People", "ByName");
    int before = 0, after = 0;
    t.BeforeScroll = [&](TDataSet&) { ++before; };
    t.AfterScroll = [&](TDataSet&) { ++after; };
    t.Edit();
    t.FieldByName("Age").SetAsInteger(99);
    // The edit is posted before the search, so 99 is found; the match is the edited record, yet
    // each scroll event fires once.
    EXPECT_TRUE(t.Locate("Age", {Value::Integer(99)}));
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(t.Locate("Age", {Value::Integer(1234)}));
    EXPECT_EQ(after, 1) << "no AfterScroll without a move";
    t.Close();
    try {
        t.Locate("Age", {Value::Integer(99)});
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_STREQ(e.what(), "Cannot perform LOCATE on a closed dataset - Native error: 10271");
    }
}

}  // namespace
}  // namespace quorvane::test
