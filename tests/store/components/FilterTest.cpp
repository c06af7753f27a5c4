#include <gtest/gtest.h>

#include "store/common/Errors.h"
#include "store/components/FilterCompiler.h"
#include "tests/support/ComponentsFixture.h"

namespace quorvane::test {
namespace {

// Until the expression language is built, tests install a compiler that knows two texts.
FilterPredicate TinyCompiler(TABSDataSet&, const std::string& text, TFilterOptions) {
    if (text == "Age >= 30") {
        return [](const TDataSet& d) {
            TField* age = const_cast<TDataSet&>(d).FindField("Age");
            return !age->IsNull() && age->AsInteger() >= 30;
        };
    }
    if (text == "Name = ''") {
        return [](const TDataSet& d) { return const_cast<TDataSet&>(d).FieldByName("Name").IsNull(); };
    }
    throw EABSException(30066, "Boolean expression expected, but '" + text + "' found at line 1, column 1");
}

class FilterTest : public ComponentsFixture {
protected:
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
    void TearDown() override { SetFilterCompiler(nullptr); }
};

TEST_F(FilterTest, WithoutACompilerAFilterTextIsRefusedAndTheDatasetStaysAsItWas) {
    TABSTable& t = Table("Flt");
    t.Next();  // Bob
    t.SetFilter("Age >= 30");
    try {
        t.SetFiltered(true);
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kNotAvailableYet);
        EXPECT_EQ(e.Text(), "Filter expressions are not available yet");
    }
    EXPECT_TRUE(t.Active());
    EXPECT_FALSE(t.Filtered());
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Bob");
    EXPECT_EQ(t.RecordCount(), 5);
}

TEST_F(FilterTest, RecordCountAndNavigationSeeOnlyVisibleRecords) {
    SetFilterCompiler(TinyCompiler);
    TABSTable& t = Table("Flt", "People", "ByName", false);
    t.SetFilter("Age >= 30");
    t.SetFiltered(true);
    t.Open();
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"", "Bob", "Dan"}));
    t.Last();
    EXPECT_EQ(t.RecNo(), 3);
    t.SetFilter("Name = ''");  // an empty string compares as null
    EXPECT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName("Age").AsInteger(), 40);
    t.SetFiltered(false);
    EXPECT_EQ(t.RecordCount(), 5);
}

TEST_F(FilterTest, SwitchingFilteredOnWhileEditingPostsAndGoesToTheFirstVisibleRecord) {
    SetFilterCompiler(TinyCompiler);
    TABSTable& t = Table("Flt", "People", "ByName");
    t.SetFilter("Age >= 30");
    t.Locate("Name", {Value::String("Eve")});
    t.Edit();
    t.FieldByName("Age").SetAsInteger(50);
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
    SetFilterCompiler(TinyCompiler);
    TABSTable& t = Table("Flt");
    t.SetFilter("Age >= 30");
    t.SetFiltered(true);
    EXPECT_THROW(t.SetFilter("Age >>= 30"), EABSException);
    EXPECT_TRUE(t.Active());
    EXPECT_EQ(t.Filter(), "Age >= 30");
    EXPECT_EQ(t.RecordCount(), 3);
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
    SetFilterCompiler(TinyCompiler);
    TABSTable& t = Table("Flt", "People", "ByName");
    t.SetFilter("Age >= 30");
    t.SetFiltered(true);
    t.Append();
    t.FieldByName("Name").SetAsString("Kid");
    t.FieldByName("Age").SetAsInteger(5);
    t.Post();
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Kid");
    EXPECT_EQ(t.RecordCount(), 3);
    t.SetFiltered(true);
    EXPECT_NE(t.FieldByName("Name").AsString(), "Kid");
}

}  // namespace
}  // namespace quorvane::test
