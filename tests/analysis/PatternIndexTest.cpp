// The pattern index over real stores: the run (GeneratePatternIndex) with its file and rows, the key
// panel's commands, and the pattern index window's filters, jump and deletes.
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/PatternIndex.h"
#include "analysis/PatternIndexBrowser.h"
#include "analysis/PatternKeyTable.h"
#include "analysis/ScanPatternText.h"
#include "tests/analysis/AnalysisStoreFixture.h"

namespace hadr::test {
namespace {

// The PatScan columns that IndexRows reads, in this order. Each expected row below therefore lists
// item, date, source, record number, type (DayChkSq) and key name.
const std::vector<std::string> kIndexFields = {"Item", "ReferDate", "Source", "RecNo", "DayChkSq", "PatKeyName"};
// The text file the run writes into the fixture's analysis folder. Tests that expect the run to
// stop early expect FileText to give "<missing>" for it.
const std::string kPatternText = std::string(kAnalysisFolder) + "/PatternText.txt";

// The fixture's files, except that no file can be made: a folder that refuses new files.
class RefusingFileSystem : public quorvane::FileSystem {
public:
    // Holds the base by reference, so the fixture's file system must outlive this wrapper.
    explicit RefusingFileSystem(quorvane::FileSystem& base) : m_base(base) {}
    std::unique_ptr<quorvane::File> Open(const std::string& path, quorvane::OpenMode mode) override {
        return m_base.Open(path, mode);
    }
    // Every Create throws. Any attempt by the run to make its text file fails at once, while
    // opens, checks, removals and renames still reach the base unchanged.
    std::unique_ptr<quorvane::File> Create(const std::string& path) override {
        throw std::runtime_error("Cannot create file: " + path);
    }
    bool Exists(const std::string& path) override { return m_base.Exists(path); }
    bool IsReadOnlyFile(const std::string& path) override { return m_base.IsReadOnlyFile(path); }
    void Remove(const std::string& path) override { m_base.Remove(path); }
    void Rename(const std::string& from, const std::string& to) override { m_base.Rename(from, to); }
    std::string CanonicalPath(const std::string& path) override { return m_base.CanonicalPath(path); }

private:
    quorvane::FileSystem& m_base;
};

// The store fixture plus two helpers: one starts a run on the fixture's data, folder, files and
// scripted interface, and one reads back the whole index table.
class PatternIndexTest : public AnalysisStoreFixture {
protected:
    // The default options scan all three texts and empty the index first, as the phone and
    // clearing tests below rely on.
    PatternIndexResult Run(const PatternIndexOptions& options = {}) {
        return GeneratePatternIndex(*m_data, m_values.dataFolder, *m_fs, m_ui, options);
    }
    Rows IndexRows() { return ReadTable("PatScan", kIndexFields); }
};

// The file line puts the type before the record number, while the index row puts the record number
// before the type. An empty source becomes "NONE"; other empty fields stay empty between their
// commas.
TEST(PatternIndexTextTest, LinesAndItems) {
    EXPECT_EQ(PatternTextLine("555-1234", "2/24/2008", "NONE", "DEA", "17"), "555-1234,2/24/2008,NONE,DEA,17");
    EXPECT_EQ(PatternTextLine("x", "", "", "", "3"), "x,,NONE,,3");
    struct ItemCase {
        std::string hit, item;
    };
    // 71 'a' followed by a 'Z', so that any cut shows which end lost characters.
    const std::string seventyTwo = std::string(71, 'a') + "Z";
    // Leading and trailing blanks are trimmed from a hit before its length is judged.
    const std::vector<ItemCase> cases = {
        {"  Main  ", "Main"},
        {seventyTwo, seventyTwo},                            // 72 characters stay whole
        {"B" + seventyTwo, "B" + seventyTwo.substr(0, 71)},  // 73: the last one goes
    };
    EXPECT_EQ(IndexItem(cases[0].hit), cases[0].item);
    EXPECT_EQ(IndexItem(cases[1].hit), cases[1].item);
    EXPECT_EQ(IndexItem(cases[2].hit), cases[2].item);
    // A hit of n characters keeps the 72 from position n - 72: it loses its first n - 73 and its last.
    const std::string longHit = "123456789" + seventyTwo;  // 81 characters
    // With n = 81 the item is the 0-based offset 8 through 79. The characters '1' to '8' and the
    // final 'Z' go, so the item ends in an 'a'.
    EXPECT_EQ(IndexItem(longHit), longHit.substr(8, 72));
    EXPECT_EQ(IndexItem(longHit).back(), 'a');
}

// One record holds two numbers. They give two hits, two rows and two CRLF-ended file lines in the
// order they appear in the text. The record has no source, so both the file and the rows show
// "NONE".
TEST_F(PatternIndexTest, ThePhoneNumberExampleGivesItsLineAndRow) {
    const int recno = AddRecord(
        {{"REFERDATE", "2/24/2008"}, {"ASSESSED", "DEA"}, {"MemHold", "Call 555-1234 or 555-9876 today please"}});
    AddKey("Phone", "(((-((((", true);
    const PatternIndexResult result = Run();
    EXPECT_TRUE(result.ran);
    EXPECT_EQ(result.keyName, "Phone");
    EXPECT_EQ(result.hits, 2);
    EXPECT_EQ(result.rowsAdded, 2);
    const std::string r = std::to_string(recno);
    EXPECT_EQ(FileText(kPatternText),
              "555-1234,2/24/2008,NONE,DEA," + r + "\r\n555-9876,2/24/2008,NONE,DEA," + r + "\r\n");
    EXPECT_EQ(IndexRows(), (Rows{{"555-1234", "2/24/2008", "NONE", r, "DEA", "Phone"},
                                 {"555-9876", "2/24/2008", "NONE", r, "DEA", "Phone"}}));
    // After a clean run there are no messages and exactly one progress text. Both tables have
    // their controls enabled again, and no transaction is left open.
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_EQ(m_ui.ProgressTexts(), std::vector<std::string>{kGenerateIndexProgressText});
    EXPECT_FALSE(m_data->RegisterTable.ControlsDisabled());
    EXPECT_FALSE(m_data->PatScanDB.ControlsDisabled());
    EXPECT_FALSE(m_data->ExternalDict.InTransaction());
}

// The two records differ only in date and record number. They give one row, which keeps the first
// record's date and number, but the file still gets a line for each hit.
TEST_F(PatternIndexTest, TheSameHitOfTwoRecordsIsOneRowAndTwoLines) {
    const int first = AddRecord({{"REFERDATE", "1/5/2008"},
                                 {"ASSESSED", "DEA"},
                                 {"Source", "Harbor"},
                                 {"MemHold", "Call 555-1234 about the boat"}});
    AddRecord({{"REFERDATE", "2/6/2008"},
               {"ASSESSED", "DEA"},
               {"Source", "Harbor"},
               {"MemHold", "Again 555-1234 about the boat"}});
    AddKey("Phone", "(((-((((", true);
    const PatternIndexResult result = Run();
    EXPECT_EQ(result.hits, 2);
    EXPECT_EQ(IndexRows(), (Rows{{"555-1234", "1/5/2008", "Harbor", std::to_string(first), "DEA", "Phone"}}));
    const std::string text = FileText(kPatternText);
    EXPECT_NE(text.find("555-1234,1/5/2008,Harbor,DEA,"), std::string::npos);
    EXPECT_NE(text.find("555-1234,2/6/2008,Harbor,DEA,"), std::string::npos);
}

// The disposition and subject are joined with nothing between them. That is why the "555-12" and
// "34" halves meet as one number.
TEST_F(PatternIndexTest, DispositionAndSubjectAreOneTextDispositionFirst) {
    // "555-12" ends the disposition and "34 ..." begins the subject: the hit runs across.
    AddRecord({{"REFERDATE", "2/24/2008"}, {"DISPOS", "Called back on 555-12"}, {"REFERSUB", "34 at noon today"}});
    AddKey("Phone", "(((-((((", true);
    Run();
    EXPECT_EQ(IndexRows().size(), 1u);
    EXPECT_EQ(IndexRows()[0][0], "555-1234");
}

// Judged by which item goes missing, the first flag picks the subject, the second the raw data and
// the third the disposition. Since each case expects only its own items, every pass must start
// from an emptied index.
TEST_F(PatternIndexTest, TheCheckBoxesChooseTheTexts) {
    AddRecord({{"REFERDATE", "2/24/2008"},
               {"DISPOS", "Disposition 111-1111 here"},
               {"REFERSUB", "Subject 222-2222 here"},
               {"MemHold", "Raw data 333-3333 here"}});
    AddKey("Phone", "(((-((((", true);
    struct BoxCase {
        PatternIndexOptions options;
        std::vector<std::string> items;
    };
    const std::vector<BoxCase> cases = {
        {{true, true, true, true}, {"111-1111", "222-2222", "333-3333"}},
        {{false, true, true, true}, {"111-1111", "333-3333"}},
        {{true, false, true, true}, {"111-1111", "222-2222"}},
        {{true, true, false, true}, {"222-2222", "333-3333"}},
        {{false, false, false, true}, {}},
    };
    for (const BoxCase& c : cases) {
        Run(c.options);
        std::vector<std::string> items;
        for (const auto& row : IndexRows()) items.push_back(row[0]);
        std::sort(items.begin(), items.end());
        EXPECT_EQ(items, c.items);
    }
}

// The disposition is 12 characters and the first memo 19, so neither is scanned. The second memo
// is 21 characters and is scanned. Both records still count in `records`.
TEST_F(PatternIndexTest, TextsOfTwentyCharactersOrFewerAreNotScanned) {
    AddRecord({{"REFERDATE", "2/24/2008"}, {"DISPOS", "x 555-1234 y"}, {"MemHold", "at 555-1234 call me"}});
    AddRecord({{"REFERDATE", "2/24/2008"}, {"MemHold", "at 555-9876 call me!!"}});  // 21 characters
    AddKey("Phone", "(((-((((", true);
    const PatternIndexResult result = Run();
    EXPECT_EQ(result.records, 2);
    EXPECT_EQ(IndexRows().size(), 1u);
    EXPECT_EQ(IndexRows()[0][0], "555-9876");
}

// Keys are read in table order, and the last selected one wins. "Later" comes after "Phone" but is
// unselected, so "Phone" runs. The record has no ASSESSED value, so its type field is empty.
TEST_F(PatternIndexTest, OnlyTheLastSelectedKeyRuns) {
    AddRecord({{"REFERDATE", "2/24/2008"}, {"MemHold", "Call 555-1234 or ABC DEF GHI please"}});
    AddKey("Caps", ">^^", true);
    AddKey("Other", ">^^", true);
    AddKey("Unused", ">^^", false);
    AddKey("Phone", "(((-((((", true);
    AddKey("Later", ">^^", false);
    const PatternIndexResult result = Run();
    EXPECT_EQ(result.keyName, "Phone");
    EXPECT_EQ(IndexRows(), (Rows{{"555-1234", "2/24/2008", "NONE", "1", "", "Phone"}}));
}

// With no selected key the run stops before touching anything. The old row stays and no text file
// is written.
TEST_F(PatternIndexTest, NoSelectedKeyShowsTheMessageAndChangesNothing) {
    AddRow("PatScan", {{"Item", "kept"}, {"PatKeyName", "Old"}});
    AddRecord({{"MemHold", "Call 555-1234 or 555-9876 today please"}});
    AddKey("Phone", "(((-((((", false);
    const PatternIndexResult result = Run();
    EXPECT_FALSE(result.ran);
    EXPECT_EQ(m_ui.Messages(), std::vector<std::string>{"No Character Pattern template selected.  Operation aborted."});
    EXPECT_EQ(IndexRows().size(), 1u);
    EXPECT_EQ(FileText(kPatternText), "<missing>");
}

// Three records are scanned with an empty key, yet the message appears once and not once per
// record. The earlier row is not cleared.
TEST_F(PatternIndexTest, AnEmptyKeyShowsTheScanMessageOnceAndKeepsTheIndex) {
    AddRow("PatScan", {{"Item", "kept"}, {"PatKeyName", "Old"}});
    for (int i = 0; i < 3; ++i) AddRecord({{"MemHold", "Call 555-1234 or 555-9876 today please"}});
    AddKey("Empty", "", true);
    const PatternIndexResult result = Run();
    EXPECT_FALSE(result.ran);
    EXPECT_EQ(m_ui.Messages(), std::vector<std::string>{std::string(kNoPatternKeyMessage)});
    EXPECT_EQ(IndexRows().size(), 1u);
}

// The first record's missing source is stored as "NONE", so the second record's literal "NONE"
// makes the same row and only one row is added.
TEST_F(PatternIndexTest, NoneAndAnEmptySourceAreTheSameForTheDuplicateTest) {
    AddRecord({{"MemHold", "Call 555-1234 about the boat"}});
    AddRecord({{"Source", "NONE"}, {"MemHold", "Call 555-1234 about the boat"}});
    AddKey("Phone", "(((-((((", true);
    EXPECT_EQ(Run().rowsAdded, 1);
}

// The 25-character type is stored cut to 20. The source has stray blanks. Later runs must compare
// the new hit with these stored forms to find the existing row.
TEST_F(PatternIndexTest, ARunWithoutClearingAddsOnlyNewRowsEvenForLongTypes) {
    // The type holds 25 characters here and 20 in the index: compared as the row keeps it.
    AddRecord({{"ASSESSED", "Surveillance Operations X"},
               {"Source", "  Harbor Patrol "},
               {"MemHold", "Call 555-1234 about the boat"}});
    AddKey("Phone", "(((-((((", true);
    EXPECT_EQ(Run().rowsAdded, 1);
    EXPECT_EQ(IndexRows()[0][4], "Surveillance Operati");
    // The window's filter on the index does not hide rows from the test.
    m_data->PatScanDB.SetFilter("Item = 'nothing'");
    m_data->PatScanDB.SetFiltered(true);
    PatternIndexOptions keep;
    keep.clearCurrentIndex = false;
    EXPECT_EQ(Run(keep).rowsAdded, 0);
    EXPECT_EQ(Run(keep).rowsAdded, 0);
    EXPECT_EQ(IndexRows().size(), 1u);
    // Another key's rows are other rows.
    AddKey("Phone2", "(((-((((", true);
    EXPECT_EQ(Run(keep).rowsAdded, 1);
    EXPECT_EQ(IndexRows().size(), 2u);
}

// The default run deletes the "Old" row before adding its own, leaving only the new hit.
TEST_F(PatternIndexTest, ClearCurrentIndexEmptiesTheIndexFirst) {
    AddRow("PatScan", {{"Item", "old"}, {"PatKeyName", "Old"}});
    AddRecord({{"MemHold", "Call 555-1234 about the boat"}});
    AddKey("Phone", "(((-((((", true);
    Run();
    EXPECT_EQ(IndexRows().size(), 1u);
    EXPECT_EQ(IndexRows()[0][0], "555-1234");
}

// The run throws when the file cannot be made. The index still holds exactly its old row, and the
// register and key tables have their controls enabled again.
TEST_F(PatternIndexTest, AFolderThatRefusesTheFileLeavesTheIndexAsItWas) {
    AddRow("PatScan", {{"Item", "kept"}, {"PatKeyName", "Old"}});
    AddRecord({{"MemHold", "Call 555-1234 about the boat"}});
    AddKey("Phone", "(((-((((", true);
    RefusingFileSystem refusing(*m_fs);
    EXPECT_ANY_THROW(GeneratePatternIndex(*m_data, m_values.dataFolder, refusing, m_ui, {}));
    EXPECT_EQ(IndexRows(), (Rows{{"kept", "", "", "", "", "Old"}}));
    EXPECT_FALSE(m_data->RegisterTable.ControlsDisabled());
    EXPECT_FALSE(m_data->PatKey.ControlsDisabled());
}

TEST_F(PatternIndexTest, AnErrorPartWayKeepsTheRowsAndEndsTheRunCleanly) {
    // Each memo is 28 characters, so every one is scanned and yields one distinct number.
    for (int i = 0; i < 5; ++i) AddRecord({{"MemHold", "Call 555-123" + std::to_string(i) + " about the boat"}});
    AddKey("Phone", "(((-((((", true);
    int appended = 0;
    // Counts posts to the index. The third throws, so rows one and two stay posted.
    m_data->PatScanDB.BeforePost = [&](quorvane::TDataSet&) {
        if (++appended == 3) throw std::runtime_error("disk full");
    };
    // The run passes the error on. No text file is left, the index dataset is back in browse
    // state, and no transaction stays open.
    EXPECT_THROW(Run(), std::runtime_error);
    // Removed before the index is read back, so the reads that follow never reach the hook.
    m_data->PatScanDB.BeforePost = nullptr;
    EXPECT_EQ(IndexRows().size(), 2u);
    EXPECT_EQ(FileText(kPatternText), "<missing>");
    EXPECT_FALSE(m_data->RegisterTable.ControlsDisabled());
    EXPECT_FALSE(m_data->PatScanDB.ControlsDisabled());
    EXPECT_EQ(m_data->PatScanDB.State(), quorvane::dsBrowse);
    EXPECT_FALSE(m_data->ExternalDict.InTransaction());
}

TEST_F(PatternIndexTest, ManyRowsAreWrittenInBatches) {
    std::string memo;
    // i = 0 gives "1000000", which becomes "100-0000" after the insert and "n100-0000 " with the
    // prefix. The memo is 2500 such ten-character pieces, each number distinct.
    for (int i = 0; i < 2500; ++i) memo += "n" + std::to_string(1000000 + i).insert(3, "-") + " ";
    AddRecord({{"MemHold", memo}});
    AddKey("Phone", "(((-((((", true);
    const PatternIndexResult result = Run();
    EXPECT_EQ(result.hits, 2500);
    EXPECT_EQ(result.rowsAdded, 2500);
    EXPECT_EQ(IndexRows().size(), 2500u);
}

// Only the filtered record B is scanned. Afterwards the register's filter text, its filtered flag
// and its index name are all as they were set.
TEST_F(PatternIndexTest, TheRegisterKeepsItsFilterAndOrder) {
    AddRecord({{"Source", "A"}, {"MemHold", "Call 555-1234 about the boat"}});
    AddRecord({{"Source", "B"}, {"MemHold", "Call 555-9876 about the boat"}});
    m_data->RegisterTable.SetIndexName("Source");
    m_data->RegisterTable.SetFilter("Source = 'B'");
    m_data->RegisterTable.SetFiltered(true);
    AddKey("Phone", "(((-((((", true);
    Run();
    EXPECT_EQ(IndexRows().size(), 1u);
    EXPECT_EQ(IndexRows()[0][0], "555-9876");
    EXPECT_EQ(m_data->RegisterTable.Filter(), "Source = 'B'");
    EXPECT_TRUE(m_data->RegisterTable.Filtered());
    EXPECT_EQ(m_data->RegisterTable.IndexName(), "Source");
    // "Done" in the window switches the register's filtering off.
    IndexWindowDone(*m_view, m_data->RegisterTable);
    EXPECT_FALSE(m_data->RegisterTable.Filtered());
    EXPECT_EQ(m_data->RegisterTable.RecordCount(), 2);
}

// ---- the key panel ----

TEST_F(PatternIndexTest, OpeningThePanelClearsEverySelection) {
    // Both keys were added checked. Opening the panel unchecks every key, so no key counts as
    // chosen.
    AddKey("One", ">^^", true);
    AddKey("Two", "(((-((((", true);
    OpenPatternPanel(m_data->PatKey);
    EXPECT_EQ(ReadTable("PatKey", {"Selected"}), (Rows{{"False"}, {"False"}}));
    EXPECT_FALSE(ChosenPatternKey(m_data->PatKey));
}

// On success the current key is checked and a text naming it is returned. A refused key gets a
// message and stays unchecked, and the earlier check on "Caps" is kept.
TEST_F(PatternIndexTest, SelectingAKeyChecksItAndKeepsEarlierSelections) {
    AddKey("Caps", ">^^");
    AddKey("Bad", "*ab");
    OpenPatternPanel(m_data->PatKey);
    EXPECT_EQ(SelectPatternKey(m_data->PatKey, m_ui), std::optional<std::string>("Caps=       >^^"));
    m_data->PatKey.Next();
    EXPECT_EQ(SelectPatternKey(m_data->PatKey, m_ui), std::nullopt);
    EXPECT_EQ(m_ui.Messages(),
              std::vector<std::string>{"Wild card pattern code * or ? can not be at beginning of pattern key"});
    EXPECT_EQ(ReadTable("PatKey", {"PatName", "Selected"}), (Rows{{"Caps", "True"}, {"Bad", "False"}}));
    // Clearing unchecks every key, not just the current one.
    ClearKeySelection(m_data->PatKey);
    EXPECT_EQ(ReadTable("PatKey", {"Selected"}), (Rows{{"False"}, {"False"}}));
}

TEST_F(PatternIndexTest, AddKeyChecksTheKeyAndAllowsTwoKeysOfOneName) {
    // Two keys may share a name. The refused key "a*" is never added, so only the two "Phone" keys
    // remain.
    EXPECT_TRUE(AddPatternKey(m_data->PatKey, "Phone", "(((-((((", m_ui));
    EXPECT_TRUE(AddPatternKey(m_data->PatKey, "Phone", ">^^", m_ui));
    EXPECT_FALSE(AddPatternKey(m_data->PatKey, "Star", "a*", m_ui));
    EXPECT_EQ(m_ui.Messages(), std::vector<std::string>{"Wild card pattern code * can not be at end of pattern key"});
    EXPECT_EQ(ReadTable("PatKey", {"PatName", "PatChar"}), (Rows{{"Phone", "(((-(((("}, {"Phone", ">^^"}}));
    // Removes only the current key, leaving one of the two.
    DeleteCurrentKey(m_data->PatKey);
    EXPECT_EQ(ReadTable("PatKey", {"PatName"}).size(), 1u);
}

// Both boxes need at least three characters: "ab" and ">^" each have two, so their cases stay
// disabled.
TEST(PatternKeyPanelTest, AddKeyIsEnabledForThreeCharactersInBothBoxes) {
    struct EnableCase {
        std::string name, key;
        bool enabled;
    };
    for (const EnableCase& c : std::vector<EnableCase>{{"abc", ">^^", true},
                                                       {"ab", ">^^", false},
                                                       {"abc", ">^", false},
                                                       {"", "", false},
                                                       {"Phone", "(((-((((", true}})
        EXPECT_EQ(AddKeyEnabled(c.name, c.key), c.enabled) << c.name << " " << c.key;
}

// ---- the pattern index window ----

class PatternIndexWindowTest : public PatternIndexTest {
protected:
    // The first row's quote tests escaping in filter texts. Refresh and First make the dataset
    // show these rows with O'Neil as the current row.
    void SetUp() override {
        AddRow("PatScan", {{"Item", "O'Neil"},
                           {"ReferDate", "2/24/2008"},
                           {"Source", "Harbor"},
                           {"RecNo", "17"},
                           {"DayChkSq", "DEA"},
                           {"PatKeyName", "Names"}});
        AddRow("PatScan", {{"Item", "Smith"},
                           {"ReferDate", "3/1/2008"},
                           {"Source", "Harbor"},
                           {"RecNo", "18"},
                           {"DayChkSq", "HIDTA"},
                           {"PatKeyName", "Names"}});
        AddRow("PatScan", {{"Item", "Jones"},
                           {"ReferDate", "2/24/2008"},
                           {"Source", "Dock"},
                           {"RecNo", "19"},
                           {"DayChkSq", "DEA"},
                           {"PatKeyName", "Other"}});
        m_data->PatScanDB.Refresh();
        m_data->PatScanDB.First();
    }
    // Reads through the window's dataset. Unlike IndexRows, it reflects that dataset's current
    // filter and order.
    std::vector<std::string> Items() {
        std::vector<std::string> items;
        for (const auto& row : Read(m_data->PatScanDB, {"Item"})) items.push_back(row[0]);
        return items;
    }
};

// Each filter takes its value from the current row, O'Neil. A quote inside a value is doubled, and
// the item filter writes its column name as "ITEM".
TEST_F(PatternIndexWindowTest, ThePopUpFiltersTakeTheCurrentRow) {
    struct FilterCase {
        IndexFilter filter;
        std::string text;
        std::vector<std::string> items;
    };
    const std::vector<FilterCase> cases = {
        {IndexFilter::kItem, "ITEM = 'O''Neil'", {"O'Neil"}},
        {IndexFilter::kSource, "Source = 'Harbor'", {"O'Neil", "Smith"}},
        {IndexFilter::kDate, "ReferDate = '2/24/2008'", {"O'Neil", "Jones"}},
        {IndexFilter::kKeyName, "PatKeyName = 'Names'", {"O'Neil", "Smith"}},
        {IndexFilter::kType, "DayChkSq = 'DEA'", {"O'Neil", "Jones"}},
    };
    for (const FilterCase& c : cases) {
        // Cleared before each case so that one filter's result does not narrow the next.
        ClearIndexFilter(m_data->PatScanDB);
        EXPECT_EQ(IndexFilterText(m_data->PatScanDB, c.filter), c.text);
        EXPECT_TRUE(ApplyIndexFilter(m_data->PatScanDB, c.filter));
        EXPECT_TRUE(m_data->PatScanDB.Filtered());
        EXPECT_EQ(Items(), c.items) << c.text;
    }
    // Clearing both switches filtering off and empties the filter text, so all three rows show
    // again.
    ClearIndexFilter(m_data->PatScanDB);
    EXPECT_FALSE(m_data->PatScanDB.Filtered());
    EXPECT_EQ(m_data->PatScanDB.Filter(), "");
    EXPECT_EQ(Items().size(), 3u);
}

// The source filter text replaces the item filter but is not applied. Filtering is off and all
// three rows show.
TEST_F(PatternIndexWindowTest, AltClickLeavesTheSourceFilterUnapplied) {
    ApplyIndexFilter(m_data->PatScanDB, IndexFilter::kItem);
    LeaveSourceFilter(m_data->PatScanDB, "Dock's");
    EXPECT_FALSE(m_data->PatScanDB.Filtered());
    EXPECT_EQ(m_data->PatScanDB.Filter(), "Source = 'Dock''s'");
    EXPECT_EQ(Items().size(), 3u);
}

// Only the item, source and date titles reorder. The record-number and key-name titles answer
// false and leave the date order in place.
TEST_F(PatternIndexWindowTest, TitlesOrderByItemSourceAndDateOnly) {
    EXPECT_TRUE(OrderIndexByTitle(m_data->PatScanDB, "Item"));
    EXPECT_EQ(Items(), (std::vector<std::string>{"Jones", "O'Neil", "Smith"}));
    EXPECT_TRUE(OrderIndexByTitle(m_data->PatScanDB, "Source"));
    EXPECT_EQ(m_data->PatScanDB.IndexName(), "Source");
    EXPECT_TRUE(OrderIndexByTitle(m_data->PatScanDB, "ReferDate"));
    EXPECT_FALSE(OrderIndexByTitle(m_data->PatScanDB, "RecNo"));
    EXPECT_FALSE(OrderIndexByTitle(m_data->PatScanDB, "PatKeyName"));
    EXPECT_EQ(m_data->PatScanDB.IndexName(), "ReferDate");
}

TEST_F(PatternIndexWindowTest, TheRowIndicatorShowsTheRecordInTheRegister) {
    AddRecord({{"Source", "A"}});
    const int wanted = AddRecord({{"Source", "B"}});
    AddRecord({{"Source", "C"}});
    EXPECT_EQ(RecordJumpFilter(17), "RecNo='17'");
    // The last row's record number is set to the middle register record. Showing it filters the
    // register down to that one record, B.
    m_data->PatScanDB.Last();
    m_data->PatScanDB.Edit();
    m_data->PatScanDB.FieldByName("RecNo").SetAsInteger(wanted);
    m_data->PatScanDB.Post();
    EXPECT_TRUE(ShowIndexRecord(m_data->PatScanDB, *m_view));
    EXPECT_TRUE(m_data->RegisterTable.Filtered());
    EXPECT_EQ(m_data->RegisterTable.Filter(), RecordJumpFilter(wanted));
    EXPECT_EQ(Read(m_data->RegisterTable, {"Source"}), (Rows{{"B"}}));
}

// At First the "Current Record" method deletes nothing. After Next it deletes Smith. Back at
// O'Neil (2/24/2008), the date method removes both rows with that date, O'Neil and Jones, which
// empties the index.
TEST_F(PatternIndexWindowTest, DeleteMethods) {
    // "Current Record" at the start mark deletes nothing; elsewhere the current row.
    m_data->PatScanDB.First();
    EXPECT_EQ(DeleteIndexRows(m_data->PatScanDB, IndexDeleteMethod::kCurrentRecord), 0);
    m_data->PatScanDB.Next();
    EXPECT_EQ(DeleteIndexRows(m_data->PatScanDB, IndexDeleteMethod::kCurrentRecord), 1);
    EXPECT_EQ(Items(), (std::vector<std::string>{"O'Neil", "Jones"}));
    // The others delete every row with the current row's value, as the index is filtered.
    m_data->PatScanDB.First();
    EXPECT_EQ(DeleteIndexRows(m_data->PatScanDB, IndexDeleteMethod::kAllReferDates), 2);
    EXPECT_TRUE(Items().empty());
}

TEST_F(PatternIndexWindowTest, DeletesBySourceAndKeyNameHonourTheFilter) {
    // Smith is also from Harbor but hidden by the filter. The source delete therefore removes only
    // O'Neil.
    ApplyIndexFilter(m_data->PatScanDB, IndexFilter::kItem);  // O'Neil alone
    EXPECT_EQ(DeleteIndexRows(m_data->PatScanDB, IndexDeleteMethod::kAllSourceItems), 1);
    ClearIndexFilter(m_data->PatScanDB);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Smith", "Jones"}));
    // After the filter is cleared, this removes the remaining "Names" row, Smith, and leaves
    // Jones. The index's controls are back on and no transaction stays open.
    EXPECT_EQ(DeleteIndexRows(m_data->PatScanDB, IndexDeleteMethod::kAllKeyName), 1);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Jones"}));
    EXPECT_FALSE(m_data->PatScanDB.ControlsDisabled());
    EXPECT_FALSE(m_data->ExternalDict.InTransaction());
}

}  // namespace
}  // namespace hadr::test
