// The view verbs (view, search, flags, duplicates, sync-email) and --step on the register verbs, run in
// this process on a data folder in memory with today pinned.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/Cli.h"
#include "cli/Csv.h"
#include "register/Installation.h"
#include "store/common/Dates.h"
#include "tests/cli/InstalledFolderFixture.h"

namespace hadr::cli {
namespace {

using namespace test;

// The fixture supplies Run, Cli and Cells against an installed data folder named "/d" held in
// memory.
class ViewVerbsTest : public InstalledFolderFixture {
protected:
    // Appends a record (Services "Add": no stamp) with these fields.
    void Add(const std::vector<std::string>& sets) {
        // Same form as Services "Add": the "add" verb with --no-stamp and one --set per field.
        std::vector<std::string> args = {"add", "/d", "--no-stamp"};
        for (const std::string& set : sets) {
            args.push_back("--set");
            args.push_back(set);
        }
        const Run run = Cli(args);
        ASSERT_EQ(run.status, kExitOk) << run.err;
    }
    // RECNO of each record of the view the arguments make.
    std::vector<std::string> RecNos(std::vector<std::string> args) {
        // Prepends "view" with only the RECNO field, so each row's first cell is the number. Row
        // 0, the header, is skipped.
        args.insert(args.begin(), {"view", "/d", "--fields", "RECNO"});
        std::vector<std::string> recnos;
        const Table cells = Cells(args);
        for (size_t i = 1; i < cells.size(); ++i) recnos.push_back(cells[i][0]);
        return recnos;
    }
    // RECNO follows add order, 1 to 4. Records 1 and 2 share a referrer, and their subjects differ
    // only in letter case and a trailing blank. Record 3 names both search words only in MemHold.
    // Record 4 has the earliest date, a "*" in its source and the CRIMPAT type.
    void AddFour() {
        Add({"REFERRER=Smith, Al", "Source=Web", "REFERDATE=1/5/2008", "AddRefer=True", "REFERSUB=Smith case",
             "ReferrerEmail=al.smith@example.org"});
        Add({"REFERRER=Smith, Al", "Source=Mail", "REFERDATE=1/31/2008", "SIGNI=True", "REFERSUB=smith case "});
        Add({"REFERRER=Jones", "Source=Web", "REFERDATE=2/2/2008", "REFERSUB=Other", "MemHold=JONES AND SMITH"});
        Add({"REFERRER=O'Neil", "Source=Harb*", "REFERDATE=12/31/2007", "ASSESSED=CRIMPAT"});
    }
};

TEST_F(ViewVerbsTest, ViewWritesTheViewInItsOrder) {
    AddFour();
    // Order 2 (start date newest first) without --order.
    EXPECT_EQ(RecNos({}), (std::vector<std::string>{"3", "2", "1", "4"}));
    // Order 6 gives the reverse of order 2 here, oldest first.
    EXPECT_EQ(RecNos({"--order", "6"}), (std::vector<std::string>{"4", "1", "2", "3"}));
    // The RecSeq index lists the records by descending RECNO.
    EXPECT_EQ(RecNos({"--index", "RecSeq"}), (std::vector<std::string>{"4", "3", "2", "1"}));
    // Both ends of the range are included, so record 2, dated on the last day, appears with record
    // 1.
    EXPECT_EQ(RecNos({"--step", "start-date=1/1/2008..1/31/2008"}), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(RecNos({"--step", "referrer=Smith, Al", "--step", "source=Web", "--step", "source=Harb*"}),
              (std::vector<std::string>{"1", "4"}));
    // An apostrophe in the value does not break the filter built from the step.
    EXPECT_EQ(RecNos({"--step", "referrer=O'Neil"}), (std::vector<std::string>{"4"}));
    EXPECT_EQ(RecNos({"--step", "type=CRIMPAT", "--step", "show-all", "--step", "secondary"}),
              (std::vector<std::string>{"2"}));
    // An empty view: the header alone, a success.
    const Run empty = Cli({"view", "/d", "--step", "referrer=Nobody", "--fields", "RECNO,Source"});
    EXPECT_EQ(empty.status, kExitOk);
    EXPECT_EQ(empty.out, "RECNO,Source\r\n");
    // Every field without --fields.
    EXPECT_EQ(Cells({"view", "/d"}).at(0).size(), 22u);
}

TEST_F(ViewVerbsTest, CountsAsTheStripShowsThem) {
    AddFour();
    // Work Count is the view after the steps and Total Count is the whole table. Each line matches
    // the strip's label text exactly.
    Run run = Cli({"view", "/d", "--counts", "--step", "source=Web"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, "Work Count: 2\nTotal Count: 4\nPrimary Item: 50%\nSecondary Item: 0%\nDistributed: 0%\n");
    // A backward end-date range prints "Date Range Invalid" on stderr and leaves that step out, so
    // the count stays at all four records.
    run = Cli({"view", "/d", "--counts", "--step", "end-date=2/1/2008..1/1/2008"});
    EXPECT_EQ(run.err, "Date Range Invalid\n");
    EXPECT_EQ(run.out.substr(0, 14), "Work Count: 4\n");
}

TEST_F(ViewVerbsTest, SearchPrintsWhereFindStops) {
    AddFour();
    // Only the first match in view order is printed. That is record 3, through its MemHold,
    // because the default order puts it first.
    Run run = Cli({"search", "/d", "smith"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, "3\n");
    // --all prints every match in view order; record 4 holds neither word.
    run = Cli({"search", "/d", "smith", "--all"});
    EXPECT_EQ(run.out, "3\n2\n1\n");
    EXPECT_EQ(run.err, "");
    // The words are split at the comma and upper-cased. Each searched field must contain all of
    // them (AND), and the fields are joined by OR.
    run = Cli({"search", "/d", "smith, jones", "--filter"});
    EXPECT_EQ(run.out,
              "3\n (ReferSub Like '%SMITH%' AND ReferSub like '%JONES%' ) OR (Dispos Like '%SMITH%' AND Dispos "
              "Like '%JONES%' ) OR (DEACaseAgent Like '%SMITH%' AND DEACaseAgent Like '%JONES%' ) OR (MemHold "
              "Like '%SMITH%' AND MemHold Like '%JONES%')\n");
    run = Cli({"search", "/d", "smith", "--step", "source=Mail", "--all"});
    EXPECT_EQ(run.out, "2\n");
    // No match gives status 1 rather than a refusal, with the message on stderr.
    run = Cli({"search", "/d", "nowhere"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Your Search Key was not found.\n");
    // The search step is the filter "X" sets.
    EXPECT_EQ(RecNos({"--step", "search=smith, jones"}), (std::vector<std::string>{"3"}));
}

TEST_F(ViewVerbsTest, FlagsOverTheView) {
    AddFour();
    // Marks the two Web records and prints how many flags changed, not how many records are in
    // view.
    Run run = Cli({"flags", "/d", "--mark-todo", "--step", "source=Web"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, "2\n");
    EXPECT_EQ(RecNos({"--step", "todo"}), (std::vector<std::string>{"3", "1"}));
    // Over the whole view only the two unmarked records change, so the count is 2. All four are
    // then marked, so unmarking changes 4. No library flag is set, so clearing it changes 0.
    EXPECT_EQ(Cli({"flags", "/d", "--mark-todo"}).out, "2\n");
    EXPECT_EQ(Cli({"flags", "/d", "--unmark-todo"}).out, "4\n");
    EXPECT_EQ(Cli({"flags", "/d", "--clear-library"}).out, "0\n");
    // Giving no flag action, or more than one, is refused.
    EXPECT_EQ(Cli({"flags", "/d"}).status, kExitRefused);
    EXPECT_EQ(Cli({"flags", "/d", "--mark-todo", "--clear-import"}).status, kExitRefused);
}

TEST_F(ViewVerbsTest, DuplicatesMarksAndShows) {
    AddFour();
    // A fifth record with a subject only, which has no twin.
    Add({"REFERSUB=Lone"});
    // Records 1 and 2: "Smith case" and "smith case " with empty raw data.
    EXPECT_EQ(RecNos({"--step", "duplicates"}), std::vector<std::string>{});
    Table cells = Cells({"duplicates", "/d", "--fields", "RECNO,DupMark"});
    EXPECT_EQ(cells, (Table{{"RECNO", "DupMark"}, {"2", "*"}, {"1", "*"}}));
    cells = Cells({"duplicates", "/d", "--view-only", "--fields", "RECNO"});
    EXPECT_EQ(cells, (Table{{"RECNO"}, {"2"}, {"1"}}));
    // Over a view of one source only record 1's mark stays.
    cells = Cells({"duplicates", "/d", "--step", "source=Web", "--fields", "RECNO"});
    EXPECT_EQ(cells, (Table{{"RECNO"}, {"1"}}));
}

TEST_F(ViewVerbsTest, SyncEmailAddsThePairsOnce) {
    AddFour();
    // Adds each referrer and email pair from the records to the EMail table in ExDict.abs. Only
    // one record has an email, and a second run finds the pair already there, so it adds 0.
    Run run = Cli({"sync-email", "/d"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, "1\n");
    EXPECT_EQ(Cli({"sync-email", "/d"}).out, "0\n");
    const Table list = Cells({"query", "/d/ExDict.abs", "SELECT REFERRER, ReferrerEmail FROM EMail"});
    EXPECT_EQ(list, (Table{{"REFERRER", "ReferrerEmail"}, {"Smith, Al", "al.smith@example.org"}}));
}

TEST_F(ViewVerbsTest, TheRegisterVerbsTakeSteps) {
    AddFour();
    // Add Check Query in the view of one source gives the new record that source.
    const Table added = Cells({"add", "/d", "--step", "source=Harbor"});
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[1][3], "Harbor");
    // Filling over an empty view changes no record and still succeeds.
    const Run run = Cli({"source", "/d", "--fill", "Filled", "--step", "referrer=Nobody"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, "Filled 0 records with source 'Filled'.\n");
}

TEST_F(ViewVerbsTest, StepsThatAreNotUnderstoodOrRejected) {
    AddFour();
    // An unknown step is refused, and the message quotes the step text.
    Run run = Cli({"view", "/d", "--step", "bogus"});
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_EQ(run.err.substr(0, 26), "Unknown filter step 'bogus");
    // A filter that ends after OR is refused before anything is printed.
    run = Cli({"view", "/d", "--step", "filter=REFERRER = 'A' OR"});
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_EQ(run.out, "");
    // An --order of 12 is refused.
    run = Cli({"view", "/d", "--order", "12"});
    EXPECT_EQ(run.status, kExitRefused);
}

}  // namespace
}  // namespace hadr::cli
