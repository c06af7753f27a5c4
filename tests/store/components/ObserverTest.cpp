/*
 * Checks which TDataSetObserver callbacks a TABSTable makes, and in what order, for opening,
 * moving, editing, posting, closing, disabling controls and filtering. Recorder turns each
 * callback into a short string appended to notes, so each test compares the whole sequence at
 * once. SetUp gives the Obs database three People rows, a, b and c. Each test removes the recorder
 * before returning because the recorder is a local while the table belongs to the fixture.
 */
#include <gtest/gtest.h>

#include "tests/support/store/ComponentsFixture.h"

namespace quorvane::test {
namespace {

class Recorder : public TDataSetObserver {
public:
    void DataSetChanged(TDataSet&) override { notes.push_back("changed"); }
    // A null field means a change to the whole record, recorded as "*".
    void RecordChanged(TDataSet&, TField* field) override {
        notes.push_back("record " + (field ? field->FieldName() : std::string("*")));
    }
    void ActiveChanged(TDataSet& d) override { notes.push_back(d.Active() ? "opened" : "closed"); }
    void Scrolled(TDataSet&, int distance) override { notes.push_back("scrolled " + std::to_string(distance)); }
    void StateChanged(TDataSet&) override { notes.push_back("state"); }
    std::vector<std::string> notes;
};

class ObserverTest : public ComponentsFixture {
protected:
    void SetUp() override {
        Database("Obs");
        CreatePeople("Obs");
        TABSTable& t = Table("Obs");
        for (const char* name : {"a", "b", "c"}) AddPerson(t, name);
        t.Close();
    }
};

// Trace: Open gives "opened" and Next "scrolled 1". MoveBy(5) from the second of three records can
// move only once, so it reports "scrolled 1", the distance actually moved. Edit gives one "state",
// setting Age gives "record Age", Post gives "changed" with no further "state" note, and Close
// gives "closed".
TEST_F(ObserverTest, NotificationsOfOrdinaryWork) {
    TABSTable& t = Table("Obs", "People", "", false);
    Recorder recorder;
    t.AddObserver(&recorder);
    t.Open();
    t.Next();
    t.MoveBy(5);
    t.Edit();
    t.FieldByName("Age").SetAsInteger(3);
    t.Post();
    t.Close();
    EXPECT_EQ(recorder.notes, (std::vector<std::string>{"opened", "scrolled 1", "scrolled 1", "state", "record Age",
                                                        "changed", "closed"}));
    t.RemoveObserver(&recorder);
}

TEST_F(ObserverTest, QuietWhileControlsAreDisabledThenOneChange) {
    TABSTable& t = Table("Obs");
    Recorder recorder;
    t.AddObserver(&recorder);
    // Disabling nests: called twice, it needs two EnableControls before notifications resume.
    t.DisableControls();
    t.DisableControls();
    for (t.First(); !t.Eof(); t.Next()) {
        t.Edit();
        t.FieldByName("Active").SetAsBoolean(true);
        t.Post();
    }
    t.EnableControls();
    EXPECT_TRUE(recorder.notes.empty()) << "still disabled once";
    EXPECT_TRUE(t.ControlsDisabled());
    t.EnableControls();
    // Three posted edits while disabled collapse into a single "changed" once the count reaches
    // zero.
    EXPECT_EQ(recorder.notes, std::vector<std::string>{"changed"});
    EXPECT_FALSE(t.ControlsDisabled());
    t.EnableControls();  // unbalanced: ignored
    EXPECT_EQ(recorder.notes.size(), 1u);
    t.RemoveObserver(&recorder);
}

// A grid over the dataset reads its rows again when another filter shows other records; a filter
// that cannot be compiled changes nothing and says nothing.
TEST_F(ObserverTest, AFilterChangeIsADataSetChange) {
    // Setting the filter text alone sends nothing. Switching filtering on sends "scrolled 0" then
    // "changed". A text that fails to compile throws and sends nothing, and switching filtering
    // off sends the same pair again.
    TABSTable& t = Table("Obs");
    Recorder recorder;
    t.AddObserver(&recorder);
    t.SetFilter("Name = 'b'");
    EXPECT_TRUE(recorder.notes.empty()) << "not filtered yet";
    t.SetFiltered(true);
    EXPECT_EQ(recorder.notes, (std::vector<std::string>{"scrolled 0", "changed"}));
    recorder.notes.clear();
    EXPECT_ANY_THROW(t.SetFilter("Name ="));
    EXPECT_TRUE(recorder.notes.empty());
    t.SetFiltered(false);
    EXPECT_EQ(recorder.notes, (std::vector<std::string>{"scrolled 0", "changed"}));
    t.RemoveObserver(&recorder);
}

}  // namespace
}  // namespace quorvane::test
