/*
 * Exercises the editing cycle of TABSTable over the People table the fixture creates in database
 * Ed. It covers state changes between browse, insert and edit, field access and conversion,
 * auto-increment, where the cursor lands after a post, and the order of events. Two datasets on
 * the same table show that Edit rereads the stored record and that Post refuses a record another
 * dataset changed or deleted since. Misuse is checked through the native codes its exceptions
 * carry, and persistent fields through their identity across Close and Open.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/common/Dates.h"
#include "store/common/Errors.h"
#include "tests/support/store/ComponentsFixture.h"

namespace quorvane::test {
namespace {

class DataSetEditingTest : public ComponentsFixture {
protected:
    void SetUp() override {
        Database("Ed");
        CreatePeople("Ed");
    }
    // Runs the operation and returns the native code of the EABSException it throws, or 0 when it
    // throws none; other exception types pass through.
    static int NativeCodeOf(const std::function<void()>& operation) {
        try {
            operation();
        } catch (const EABSException& e) {
            return e.NativeCode();
        }
        return 0;
    }
};

TEST_F(DataSetEditingTest, AppendPostEditCancel) {
    TABSTable& t = Table("Ed");
    t.Append();
    EXPECT_EQ(t.State(), dsInsert);
    EXPECT_TRUE(t.FieldByName("Name").IsNull());
    t.FieldByName("name").SetAsString("Ann");  // field names in any letter case
    t.FieldByName("AGE").SetAsInteger(30);
    t.FieldByName("Born").SetAsCivilDate(1978, 2, 24);
    t.FieldByName("Active").SetAsBoolean(true);
    t.FieldByName("Notes").SetAsString(std::string(5000, 'n'));
    // Posting returns the dataset to browse and gives the first record Id 1; Born reads back as
    // M/D/YYYY without leading zeros.
    t.Post();
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(t.FieldByName("Id").AsInteger(), 1);
    EXPECT_EQ(t.FieldByName("Born").AsString(), "2/24/1978");
    EXPECT_EQ(t.FieldByName("Born").AsDate(), DayNumberFromCivil(1978, 2, 24));
    EXPECT_EQ(t.FieldByName("Notes").AsString().size(), 5000u);

    t.Edit();
    t.FieldByName("Name").SetAsString("Anne");
    EXPECT_TRUE(t.Modified());
    // Cancel discards the unposted change and shows the stored Ann again.
    t.Cancel();
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Ann");

    t.Edit();
    // Clearing and then posting stores null, and the 5000-character memo survives an edit that did
    // not touch it.
    t.FieldByName("Age").Clear();
    t.Post();
    EXPECT_TRUE(t.FieldByName("Age").IsNull());
    EXPECT_EQ(t.FieldByName("Notes").AsString().size(), 5000u) << "editing kept the memo";
    EXPECT_EQ(t.RecordCount(), 1);
}

TEST_F(DataSetEditingTest, EmptyStringIsStoredAsNull) {
    TABSTable& t = Table("Ed");
    // An empty string is kept as null, also after reopening, and a null field reads back as the
    // empty string.
    AddPerson(t, "");
    EXPECT_TRUE(t.FieldByName("Name").IsNull());
    t.Close();
    t.Open();
    EXPECT_TRUE(t.FieldByName("Name").IsNull());
    EXPECT_EQ(t.FieldByName("Name").AsString(), "");
}

TEST_F(DataSetEditingTest, StringsLongerThanTheFieldAreCut) {
    TABSTable& t = Table("Ed");
    // Name holds 20 characters, so the 30-character name keeps only its first 20.
    AddPerson(t, "A name much longer than twenty");
    EXPECT_EQ(t.FieldByName("Name").AsString(), "A name much longer t");
}

TEST_F(DataSetEditingTest, AutoIncrementTakesLastPlusOneAndFollowsExplicitValues) {
    TABSTable& t = Table("Ed");
    // Ten adds are numbered 1 to 10. The explicit 1000 is kept, and the next add takes last plus
    // one, 1001, not count plus one.
    for (int i = 0; i < 10; ++i) AddPerson(t, "p" + std::to_string(i));
    EXPECT_EQ(t.FieldByName("Id").AsInteger(), 10);
    t.Append();
    t.FieldByName("Name").SetAsString("explicit");
    t.FieldByName("Id").SetAsInteger(1000);
    t.Post();
    EXPECT_EQ(t.FieldByName("Id").AsInteger(), 1000);
    EXPECT_EQ(AddPerson(t, "next"), 1001);
}

TEST_F(DataSetEditingTest, AppendRecordAssignsInFieldOrder) {
    TABSTable& t = Table("Ed");
    // Values go to fields in order: a null Id is still numbered, Born converts from the string
    // 3/31/2008, and Notes, the sixth field, is left out.
    t.AppendRecord(
        {Value::Null(), Value::String("Rec"), Value::Integer(41), Value::String("3/31/2008"), Value::Boolean(false)});
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Rec");
    EXPECT_EQ(t.FieldByName("Age").AsInteger(), 41);
    EXPECT_EQ(t.FieldByName("Born").AsDate(), DayNumberFromCivil(2008, 3, 31));
    EXPECT_FALSE(t.FieldByName("Active").IsNull());
    EXPECT_EQ(t.FieldByName("Id").AsInteger(), 1);

    // A value that cannot convert throws EDatabaseError and leaves no half-added record: the
    // dataset is still browsing and still holds one record.
    EXPECT_THROW(t.AppendRecord({Value::Null(), Value::String("x"), Value::String("not a number")}), EDatabaseError);
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(t.RecordCount(), 1);
}

TEST_F(DataSetEditingTest, MisuseErrorsCarryTheirNativeCodes) {
    TABSTable& t = Table("Ed");
    AddPerson(t, "Ann");
    // Setting a field while browsing, posting while browsing, editing a read-only dataset and
    // posting on a closed one each throw a different native code.
    EXPECT_EQ(NativeCodeOf([&] { t.FieldByName("Name").SetAsString("x"); }), 10007);
    EXPECT_EQ(NativeCodeOf([&] { t.Post(); }), 10030);
    TABSTable& readOnly = Table("Ed", "People", "", false);
    readOnly.SetReadOnly(true);
    readOnly.Open();
    EXPECT_EQ(NativeCodeOf([&] { readOnly.Edit(); }), 10032);
    t.Close();
    EXPECT_EQ(NativeCodeOf([&] { t.Post(); }), 10029);
    // The message is the text followed by the zero-padded native code.
    try {
        t.Post();
    } catch (const EABSException& e) {
        EXPECT_STREQ(e.what(), "Dataset is not opened - Native error: 10029");
    }
}

TEST_F(DataSetEditingTest, ClosingWhileEditingOrInsertingCancels) {
    TABSTable& t = Table("Ed");
    AddPerson(t, "Ann");
    t.Edit();
    t.FieldByName("Name").SetAsString("Changed");
    // Closing while editing drops the change, and closing while inserting drops the new record.
    t.Close();
    t.Open();
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Ann");
    t.Append();
    t.FieldByName("Name").SetAsString("Never");
    t.Close();
    t.Open();
    EXPECT_EQ(t.RecordCount(), 1);
}

TEST_F(DataSetEditingTest, EditingAnEmptyDatasetInserts) {
    TABSTable& t = Table("Ed");
    // With no record to edit, Edit starts an insert instead.
    t.Edit();
    EXPECT_EQ(t.State(), dsInsert);
    t.FieldByName("Name").SetAsString("First");
    t.Post();
    EXPECT_EQ(t.RecordCount(), 1);
}

TEST_F(DataSetEditingTest, PendingChangesArePostedOrDroppedByCheckBrowseMode) {
    TABSTable& t = Table("Ed");
    AddPerson(t, "Ann");
    t.Append();  // nothing assigned: dropped
    t.CheckBrowseMode();
    EXPECT_EQ(t.RecordCount(), 1);
    t.Edit();
    t.FieldByName("Name").SetAsString("Anna");
    t.First();  // moving posts
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Anna");
}

TEST_F(DataSetEditingTest, AfterAPostTheNextMoveGoesOnFromTheRecordsNewPlace) {
    TABSTable& t = Table("Ed");
    for (const char* name : {"Bea", "Cid", "Dan", "Eve"}) AddPerson(t, name);
    // Under ByName the order starts as Bea, Cid, Dan, Eve. Zed sorts last, so Next has nowhere to
    // go; Abe sorts first, so Next reaches Bea; Fay sorts last, so Prior reaches Eve; Ann sorts
    // first, so Prior stays; deleting Gus at the end lands on Fay.
    t.SetIndexName("ByName");
    const struct {
        const char* at;
        const char* renamed;
        std::function<void(TABSTable&)> move;
        const char* lands;  // nullptr: no record there, the dataset stays
    } cases[] = {
        {"Cid", "Zed", [](TABSTable& d) { d.Next(); }, nullptr},
        {"Zed", "Abe", [](TABSTable& d) { d.Next(); }, "Bea"},
        {"Abe", "Fay", [](TABSTable& d) { d.Prior(); }, "Eve"},
        {"Dan", "Ann", [](TABSTable& d) { d.Prior(); }, nullptr},
        {"Ann", "Gus", [](TABSTable& d) { d.Delete(); }, "Fay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.renamed);
        ASSERT_TRUE(t.Locate("Name", {Value::String(c.at)}, 0));
        t.Edit();
        t.FieldByName("Name").SetAsString(c.renamed);
        t.Post();
        // The cursor has followed the renamed record to its new place before the move.
        EXPECT_EQ(t.FieldByName("Name").AsString(), c.renamed);
        c.move(t);
        EXPECT_EQ(t.FieldByName("Name").AsString(), c.lands ? c.lands : c.renamed);
    }
    EXPECT_EQ(Names(t), (std::vector<std::string>{"Bea", "Eve", "Fay"}));
}

TEST_F(DataSetEditingTest, EditStartsFromTheRecordAsStoredNow) {
    TABSTable& a = Table("Ed");
    AddPerson(a, "Ann", 30, std::nullopt, std::nullopt, "first note");
    AddPerson(a, "Bob", 40, std::nullopt, std::nullopt, "bob's note");
    // A second dataset on the same table, used to change records while a shows them.
    TABSTable& b = Table("Ed");
    // Shown without its memo, unchanged since: Edit reads the memo.
    a.First();
    a.Edit();
    EXPECT_EQ(a.FieldByName("Notes").AsString(), "first note");
    a.Cancel();
    // Changed by another dataset since it was shown: Edit reads it all again.
    ASSERT_TRUE(b.Locate("Name", {Value::String("Ann")}, 0));
    b.Edit();
    b.FieldByName("Age").SetAsInteger(31);
    b.FieldByName("Notes").SetAsString("second note");
    b.Post();
    // a still shows Ann as it stood before b's post; Edit takes the stored age 31 and the new
    // note.
    a.Edit();
    EXPECT_EQ(a.FieldByName("Age").AsInteger(), 31);
    EXPECT_EQ(a.FieldByName("Notes").AsString(), "second note");
    a.FieldByName("Age").SetAsInteger(32);
    a.Post();
    EXPECT_EQ(a.FieldByName("Notes").AsString(), "second note") << "the memo stays";
    // b rereads and sees a's posted age 32.
    b.Refresh();
    EXPECT_EQ(b.FieldByName("Age").AsInteger(), 32);
}

TEST_F(DataSetEditingTest, AChangeToAnotherRecordBetweenEditAndPostIsNoConflict) {
    TABSTable& a = Table("Ed");
    AddPerson(a, "Ann");
    AddPerson(a, "Bob");
    TABSTable& b = Table("Ed");
    ASSERT_TRUE(a.Locate("Name", {Value::String("Ann")}, 0));
    ASSERT_TRUE(b.Locate("Name", {Value::String("Bob")}, 0));
    a.Edit();
    a.FieldByName("Age").SetAsInteger(1);
    b.Edit();
    b.FieldByName("Age").SetAsInteger(2);
    b.Post();
    // b posted first on Bob, and a's later post on Ann still succeeds.
    a.Post();
    EXPECT_EQ(a.FieldByName("Age").AsInteger(), 1);
    EXPECT_EQ(b.FieldByName("Age").AsInteger(), 2);
}

TEST_F(DataSetEditingTest, PostOverAChangeByAnotherDatasetIsRefused) {
    TABSTable& a = Table("Ed");
    AddPerson(a, "Ann");
    TABSTable& b = Table("Ed");
    a.Edit();
    a.FieldByName("Age").SetAsInteger(1);
    b.Edit();
    b.FieldByName("Age").SetAsInteger(2);
    // Both datasets edit Ann's record; b posts first, so a's post fails with code -4 and a stays
    // in edit state.
    b.Post();
    try {
        a.Post();
        ADD_FAILURE();
    } catch (const EABSEngineError& e) {
        EXPECT_EQ(e.Code(), -4);
        EXPECT_STREQ(e.what(),
                     "Quorvane Engine Error # -4 Error updating record - record was modified by other process");
    }
    EXPECT_EQ(a.State(), dsEdit);
    // Cancel then shows b's stored age 2.
    a.Cancel();
    EXPECT_EQ(a.FieldByName("Age").AsInteger(), 2);

    a.Edit();
    // Deleting the record under a's edit makes its post fail with code -6 instead.
    b.Delete();
    try {
        a.Post();
        ADD_FAILURE();
    } catch (const EABSEngineError& e) {
        EXPECT_EQ(e.Code(), -6);
    }
}

TEST_F(DataSetEditingTest, EventsFireInTheFrameworksOrder) {
    TABSTable& t = Table("Ed", "People", "", false);
    std::vector<std::string> events;
    // Each handler appends its event name; the name is a string literal, so capturing the pointer
    // is enough.
    auto record = [&](const char* name) { return [&events, name](TDataSet&) { events.push_back(name); }; };
    t.BeforeOpen = record("BeforeOpen");
    t.AfterOpen = record("AfterOpen");
    t.BeforeInsert = record("BeforeInsert");
    t.AfterInsert = record("AfterInsert");
    t.OnNewRecord = [&](TDataSet& d) {
        events.push_back("OnNewRecord");
        d.FieldByName("Age").SetAsInteger(18);  // defaults set here do not count as changes
    };
    t.BeforePost = record("BeforePost");
    t.AfterPost = record("AfterPost");
    t.BeforeEdit = record("BeforeEdit");
    t.AfterEdit = record("AfterEdit");
    t.BeforeDelete = record("BeforeDelete");
    t.AfterDelete = record("AfterDelete");
    t.BeforeScroll = record("BeforeScroll");
    t.AfterScroll = record("AfterScroll");
    t.BeforeClose = record("BeforeClose");
    t.AfterClose = record("AfterClose");
    t.Open();
    t.Append();
    EXPECT_FALSE(t.Modified());
    t.FieldByName("Name").SetAsString("Ann");
    t.Post();
    // The default age 18 set in OnNewRecord is posted with the record.
    EXPECT_EQ(t.FieldByName("Age").AsInteger(), 18);
    t.Edit();
    // Deleting straight from edit state fires no event between AfterEdit and BeforeDelete.
    t.Delete();
    t.Close();
    const std::vector<std::string> expected = {"BeforeOpen",   "AfterOpen",  // empty: no scroll
                                               "BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert",
                                               "AfterScroll",                                                 //
                                               "BeforePost",   "AfterPost",                                   //
                                               "BeforeEdit",   "AfterEdit",                                   //
                                               "BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll",  //
                                               "BeforeClose",  "AfterClose"};
    EXPECT_EQ(events, expected);
}

TEST_F(DataSetEditingTest, FieldsByNameAndUnknownNames) {
    TABSTable& t = Table("Ed");
    t.SetName("RegisterTable");
    // People has six fields, with Name second at index 1 as a 20-character string and Notes as a
    // memo.
    EXPECT_EQ(t.FieldCount(), 6);
    EXPECT_EQ(t.Fields()[1]->FieldName(), "Name");
    EXPECT_EQ(t.FieldByName("NAME").DataType(), ftString);
    EXPECT_EQ(t.FieldByName("NAME").Size(), 20u);
    EXPECT_EQ(t.FieldByName("notes").DataType(), ftMemo);
    // FindField returns nullptr for an unknown name, while FieldByName throws EDatabaseError
    // prefixed with the name given by SetName.
    EXPECT_EQ(t.FindField("Nobody"), nullptr);
    try {
        t.FieldByName("Nobody");
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "RegisterTable: Field 'Nobody' not found");
    }
}

TEST_F(DataSetEditingTest, PersistentFieldsSurviveCloseAndLimitTheFields) {
    TABSTable& t = Table("Ed", "People", "", false);
    // A field added before Open limits the dataset to that one field, and the same TField object
    // is kept through Close and reopening, holding the posted value.
    TField& name = t.AddField("Name", ftString, 20);
    t.Open();
    EXPECT_EQ(t.FieldCount(), 1);
    EXPECT_EQ(&t.FieldByName("name"), &name);
    t.Append();
    name.SetAsString("Solo");
    t.Post();
    t.Close();
    EXPECT_EQ(&t.FieldByName("Name"), &name);
    t.Open();
    EXPECT_EQ(name.AsString(), "Solo");
}

}  // namespace
}  // namespace quorvane::test
