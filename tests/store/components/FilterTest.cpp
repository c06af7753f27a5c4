/*
 * Exercises a dataset's text filter and OnFilterRecord handler over the five people SetUp adds. It
 * covers compile errors, counting and numbering of visible records, and what switching Filtered on
 * does to the cursor and to a pending edit. It also checks that RecordCount matches a First-to-Eof
 * walk. Each test reopens the People table that SetUp filled and closed.
 */
#include <gtest/gtest.h>

#include "store/common/Errors.h"
#include "tests/support/store/ComponentsFixture.h"

namespace quorvane::test {
namespace {

class FilterTest : public ComponentsFixture {
protected:
    // In ByName order the unnamed record sorts first. Eve gets no age, and the later tests show
    // she fails Age >= 30, so that filter keeps three people: Bob, the unnamed one and Dan.
    void SetUp() override {
        Database("Flt");
        CreatePeople("Flt");
        TABSTable& t = Table("Flt");
        AddPerson(t, "Ann", 25);
        AddPerson(t, "Bob", 35);
        AddPerson(t, "", 40);
        AddPerson(t, "Dan", 30);
        AddPerson(t, "Eve");
        t.Close();
    }
};

TEST_F(FilterTest, AFilterTextThatDoesNotCompileIsRefusedAndTheDatasetStaysAsItWas) {
    TABSTable& t = Table("Flt");
    t.Next();  // Bob
    // Setting the text does not compile it; the error comes only when Filtered is switched on. The
    // lexer takes the first '>' at column 5 alone, so the offending '>=' starts at column 6.
    t.SetFilter("Age >>= 30");
    try {
        t.SetFiltered(true);
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kSqlUnexpectedToken);
        EXPECT_EQ(e.Text(), "Unexpected token '>=' found at line 1, column 6");
    }
    EXPECT_TRUE(t.Active());
    EXPECT_FALSE(t.Filtered());
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Bob");
    EXPECT_EQ(t.RecordCount(), 5);
}

TEST_F(FilterTest, RecordCountAndNavigationSeeOnlyVisibleRecords) {
    TABSTable& t = Table("Flt", "People", "ByName", false);
    // The filter set before Open takes effect when the dataset opens, and RecNo then numbers
    // visible records only, so Last gives 3.
    t.SetFilter("Age >= 30");
    t.SetFiltered(true);
    t.Open();
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"", "Bob", "Dan"}));
    t.Last();
    EXPECT_EQ(t.RecNo(), 3);
    t.SetFilter("Name = ''");  // an empty string compares as null
    // Changing the text while filtered applies at once and moves to the single match.
    EXPECT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName("Age").AsInteger(), 40);
    t.SetFiltered(false);
    EXPECT_EQ(t.RecordCount(), 5);
}

TEST_F(FilterTest, SwitchingFilteredOnWhileEditingPostsAndGoesToTheFirstVisibleRecord) {
    TABSTable& t = Table("Flt", "People", "ByName");
    t.SetFilter("Age >= 30");
    t.Locate("Name", {Value::String("Eve")});
    t.Edit();
    t.FieldByName("Age").SetAsInteger(50);
    // Switching on posts the pending edit first, so Eve, now 50, passes and the count goes from 3
    // to 4.
    t.SetFiltered(true);
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(t.RecordCount(), 4) << "Eve was posted before the filter applied";
    EXPECT_TRUE(t.Bof());
    EXPECT_EQ(t.FieldByName("Age").AsInteger(), 40);  // the unnamed record sorts first

    t.Last();
    t.SetFiltered(true);  // unchanged value: still goes to the first record
    EXPECT_EQ(t.RecNo(), 1);
}

TEST_F(FilterTest, ACompileErrorLeavesTheDatasetOpenWithItsPreviousFilter) {
    TABSTable& t = Table("Flt");
    t.SetFilter("Age >= 30");
    t.SetFiltered(true);
    // While already filtered, bad text is compiled at SetFilter and raises there, unlike the
    // unfiltered case, leaving the old text and its three records in place.
    EXPECT_THROW(t.SetFilter("Age >>= 30"), EABSException);
    EXPECT_TRUE(t.Active());
    EXPECT_EQ(t.Filter(), "Age >= 30");
    EXPECT_EQ(t.RecordCount(), 3);
}

// The count reads only the fields the condition names when nothing else looks at the record; it must
// agree with a walk over the visible records whatever the condition reads (memo fields included) and
// whatever else decides.
TEST_F(FilterTest, TheFilteredCountAgreesWithAWalkOverTheVisibleRecords) {
    TABSTable& t = Table("Flt", "People", "ByName");
    // The note goes on the first record in ByName order, the unnamed one, so the LIKE '%note%'
    // case has a match.
    t.Edit();
    t.FieldByName("Notes").SetAsString("long note about Ann");
    t.Post();
    struct Case {
        const char* filter;
        bool skipBob;  // an OnFilterRecord handler as well
    };
    for (const Case& c : {Case{"Age >= 30", false}, Case{"Notes LIKE '%note%'", false}, Case{"Notes IS NULL", false},
                          Case{"Age >= 30 OR Notes LIKE '%Ann%'", true}, Case{"Name <> 'Eve'", true}}) {
        t.SetFiltered(false);
        // The handler is cleared each round so a skipBob case does not carry into the next one.
        t.OnFilterRecord = nullptr;
        if (c.skipBob)
            t.OnFilterRecord = [](TDataSet& d, bool& accept) { accept = d.FieldByName("Name").AsString() != "Bob"; };
        t.SetFilter(c.filter);
        t.SetFiltered(true);
        int walked = 0;
        for (t.First(); !t.Eof(); t.Next()) ++walked;
        EXPECT_EQ(t.RecordCount(), walked) << c.filter << (c.skipBob ? " without Bob" : "");
        // A nonzero walk keeps the comparison from passing on two empty results.
        EXPECT_GT(walked, 0) << c.filter;
    }
}

TEST_F(FilterTest, OnFilterRecordIsConsultedWhenFiltered) {
    TABSTable& t = Table("Flt", "People", "ByName");
    t.OnFilterRecord = [](TDataSet& d, bool& accept) { accept = d.FieldByName("Name").AsString() != "Bob"; };
    EXPECT_EQ(t.RecordCount(), 5) << "not filtered yet";
    t.SetFiltered(true);
    EXPECT_EQ(t.RecordCount(), 4);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"", "Ann", "Dan", "Eve"}));
}

TEST_F(FilterTest, PostedRecordThatDoesNotMatchStaysCurrentUntilTheNextMove) {
    TABSTable& t = Table("Flt", "People", "ByName");
    t.SetFilter("Age >= 30");
    t.SetFiltered(true);
    t.Append();
    t.FieldByName("Name").SetAsString("Kid");
    t.FieldByName("Age").SetAsInteger(5);
    t.Post();
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Kid");
    // Kid fails Age >= 30, so the count leaves it out even while it is current; switching Filtered
    // on again moves off it.
    EXPECT_EQ(t.RecordCount(), 3);
    t.SetFiltered(true);
    EXPECT_NE(t.FieldByName("Name").AsString(), "Kid");
}

}  // namespace
}  // namespace quorvane::test
