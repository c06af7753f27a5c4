// The register verbs (add, continue, edit, delete, restamp, source) run in this process on a data
// folder in memory, with today pinned, and once as a program for the shape of a refusal.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/Cli.h"
#include "cli/Csv.h"
#include "register/Installation.h"
#include "store/common/Dates.h"
#include "tests/cli/CliProcess.h"
#include "tests/cli/InstalledFolderFixture.h"

namespace hadr::cli {
namespace {

using namespace test;

// The helpers read results back through the query verb, so every check passes through the CLI
// rather than the store API.
class RegisterVerbsTest : public InstalledFolderFixture {
protected:
    // Runs a verb that must succeed, quietly, and gives its CSV.
    Table Cells(std::vector<std::string> args) {
        const Run run = Cli(std::move(args));
        EXPECT_EQ(run.status, kExitOk) << run.err;
        EXPECT_EQ(run.err, "");
        return CsvCells(run);
    }
    // One field of every record in RECNO order, through the query verb.
    std::vector<std::string> Column(const std::string& field) {
        std::vector<std::string> values;
        // Row 0 of the CSV is the header and is skipped. Index i is then the (i+1)th surviving
        // record in RECNO order.
        const Table cells = Cells({"query", "/d/LedgroD.abs", "SELECT " + field + " FROM Ledgra ORDER BY RECNO"});
        for (size_t i = 1; i < cells.size(); ++i) values.push_back(cells[i][0]);
        return values;
    }
    std::string Setting(const std::string& field) {
        // at(1) throws when adminlc has no row, which fails the test instead of reading past the
        // end.
        return Cells({"query", "/d/LedgroD.abs", "SELECT " + field + " FROM adminlc"}).at(1).at(0);
    }
    // A refusal: exit 2, one line on standard error, nothing on standard output.
    void ExpectRefused(const Run& run, const std::string& line) {
        EXPECT_EQ(run.status, kExitRefused);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, line + "\n");
    }
};

// add and continue print these four columns for each record they create.
const std::vector<std::string> kHeader = {"RECNO", "DayChkSq", "DayChkNo", "Source"};

TEST_F(RegisterVerbsTest, AddPrintsTheNewRecord) {
    // The stamp's leading number matches the AddRecCount left after the add: 00002 with count 2,
    // then 00003 and 00004. Its last part follows DayChkNo.
    EXPECT_EQ(Cells({"add", "/d"}), (Table{kHeader, {"1", "00002-PRIM-01", "1", "UNK-01"}}));
    EXPECT_EQ(Setting("AddRecCount"), "2");
    EXPECT_EQ(Setting("AddRecDate"), "2/24/2008");  // the sequence day rolled first, as start-up does
    // Field names in --set are matched regardless of case ("refersub" sets REFERSUB).
    EXPECT_EQ(Cells({"add", "/d", "--set", "Source=Harbor", "--set", "refersub=Manifest"}),
              (Table{kHeader, {"2", "00003-PRIM-02", "2", "Harbor"}}));
    EXPECT_EQ(Column("REFERSUB"), (std::vector<std::string>{"", "Manifest"}));
    // The default source of a view filtered to one source, with the filter's own quoting.
    EXPECT_EQ(Cells({"add", "/d", "--filter", "REFERRER = 'Smith' AND Source = 'O''Brien'"}),
              (Table{kHeader, {"3", "00004-PRIM-03", "3", "O'Brien"}}));
    // The Services tab's Add: today's record, no stamp, the counter moved on.
    EXPECT_EQ(Cells({"add", "/d", "--no-stamp", "--set", "Source=Walk-in"}),
              (Table{kHeader, {"4", "", "", "Walk-in"}}));
    // The unstamped add still moved the counter, from 4 to 5.
    EXPECT_EQ(Setting("AddRecCount"), "5");
    // All four records carry today's date, the unstamped one included.
    EXPECT_EQ(Column("REFERDATE"), (std::vector<std::string>(4, "2/24/2008")));
}

TEST_F(RegisterVerbsTest, ContinuePressesDuplicateCurrentInOneSeries) {
    Cells({"add", "/d", "--set", "REFERSUB=Vessel manifest"});
    // Three copies of record 1 follow it as secondaries of the same series. They keep 00002,
    // number on as -02 to -04 and copy the source UNK-01.
    EXPECT_EQ(Cells({"continue", "/d", "1", "--times", "3"}), (Table{kHeader,
                                                                     {"2", "00002-SEC-02", "2", "UNK-01"},
                                                                     {"3", "00002-SEC-03", "3", "UNK-01"},
                                                                     {"4", "00002-SEC-04", "4", "UNK-01"}}));
    // MemHold carries the copy's stamp and the primary's subject. The first copy has one "\n"
    // before the closing "\r" and the third has two.
    const std::vector<std::string> raw = Column("MemHold");
    EXPECT_EQ(raw[1], "[00002-SEC-02]  * CONTINUED from primary: Vessel manifest\n\r");
    EXPECT_EQ(raw[3], "[00002-SEC-04]  * CONTINUED from primary: Vessel manifest\n\n\r");
    // One add and three continues leave the counter at 4.
    EXPECT_EQ(Setting("AddRecCount"), "4");
    // A copy's own subject becomes "New Subject", while the primary's subject survives only in
    // MemHold.
    EXPECT_EQ(Column("REFERSUB")[1], "New Subject");
}

TEST_F(RegisterVerbsTest, EditRunsTheDetailCommandsInOrder) {
    Cells({"add", "/d", "--set", "REFERSUB=Check", "--set", "DISPOS=a\tb\r\n\r\nc"});
    // The options are applied in the order given, and each assertion below checks the result of
    // one of them.
    const Table cells = Cells({"edit", "/d", "1", "--paste-name", "Mary Ann Van Dyke\r\n", "--paste-date",
                               "December 11, 2008", "--delete-tabs", "--delete-blank-lines", "--mark", "--end-date",
                               "3/1/2008", "--seq", "7", "--secondary"});
    ASSERT_EQ(cells.size(), 2u);
    std::map<std::string, std::string> record;
    for (size_t i = 0; i < cells[0].size(); ++i) record[cells[0][i]] = cells[1][i];
    // --paste-name put the surname in capitals, then the given names, in front of the subject.
    // --paste-date added the date as M/D/YYYY at the end.
    EXPECT_EQ(record["REFERSUB"], "VAN DYKE, Mary Ann Check 12/11/2008");
    // The tab became a space and the empty line went away. --mark put a bracketed line with
    // today's date as 24FEB08, plus CR LF, at the front.
    EXPECT_EQ(record["DISPOS"], "[CHECK 24FEB08 NEGATIVE]\r\na b \r\nc");
    EXPECT_EQ(record["DISPNOTIFI"], "3/1/2008");
    // --seq 7 with --secondary rewrote the stamp to a SEC stamp ending 07 and left DayChkNo at 1.
    EXPECT_EQ(record["DayChkSq"], "00001-SEC-07");
    EXPECT_EQ(record["DayChkNo"], "1");

    // --stamp sets DISPNOTIFI to today, replacing the 3/1/2008 set above. --tag supplies the
    // bracketed text that --mark writes.
    Cells({"edit", "/d", "1", "--stamp", "--mark", "--tag", "[SEEN]"});
    EXPECT_EQ(Column("DISPNOTIFI"), std::vector<std::string>{"2/24/2008"});
    EXPECT_EQ(Column("DISPOS")[0].substr(0, 8), "[SEEN]\r\n");
}

// Two adds leave the counter at 3. Deleting a record brings it to 2, and the message reports the
// new value.
TEST_F(RegisterVerbsTest, DeleteFollowsTheCounterRule) {
    Cells({"add", "/d"});
    Cells({"add", "/d"});
    const Run run = Cli({"delete", "/d", "1"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, "Deleted record 1; the day counter is 2.\n");
    EXPECT_EQ(Column("RECNO"), std::vector<std::string>{"2"});
    EXPECT_EQ(Setting("AddRecCount"), "2");
}

TEST_F(RegisterVerbsTest, RestampListsTheRecordsItRewrote) {
    // Record 1 gets a full stamp, while records 2 and 3 get short forms for restamp to rewrite.
    for (const char* stamp : {"00045-PRIM-03", "7-03", "8-04"})
        Cells({"add", "/d", "--set", std::string("DayChkSq=") + stamp});
    // The "CONTINUED" text in MemHold is what turns record 3's new stamp into SEC.
    Cells({"edit", "/d", "3", "--set", "MemHold=[x] CONTINUED"});
    // Only rewritten records are listed, so the untouched record 1 is missing. A second run finds
    // nothing to rewrite and prints the header alone.
    EXPECT_EQ(Cells({"restamp", "/d"}), (Table{{"RECNO", "DayChkSq"}, {"2", "00002-PRIM-03"}, {"3", "00002-SEC-04"}}));
    EXPECT_EQ(Column("DayChkSq"), (std::vector<std::string>{"00045-PRIM-03", "00002-PRIM-03", "00002-SEC-04"}));
    EXPECT_EQ(Cells({"restamp", "/d"}), (Table{{"RECNO", "DayChkSq"}}));
}

TEST_F(RegisterVerbsTest, SourceClearsAndFills) {
    // The four sources differ in case and include an empty one.
    for (const char* source : {"Web", "web", "", "Web"}) Cells({"add", "/d", "--set", std::string("Source=") + source});
    // The add gave the empty one its default source: take it away again.
    Cells({"edit", "/d", "3", "--set", "Source="});
    // Matching is case-sensitive: "web" is kept, so 2 records are cleared and given the
    // replacement.
    Run run = Cli({"source", "/d", "--clear", "Web", "--replace-with", "Internet"});
    EXPECT_EQ(run.out, "Cleared source code 'Web' from 2 records.\n");
    // --fill touches only records whose source is empty. With RECNO > 1, only record 3 qualifies
    // and record 2's "web" is kept.
    run = Cli({"source", "/d", "--fill", "Tip Line", "--filter", "RECNO > 1"});
    EXPECT_EQ(run.out, "Filled 1 records with source 'Tip Line'.\n");
    EXPECT_EQ(Column("Source"), (std::vector<std::string>{"Internet", "web", "Tip Line", "Internet"}));
}

TEST_F(RegisterVerbsTest, RefusalsChangeNothing) {
    // The malformed number at the end of this stamp is what makes the later continue refuse.
    Cells({"add", "/d", "--set", "DayChkSq=00001-PRIM-7x"});
    const struct {
        std::vector<std::string> args;
        const char* line;
    } cases[] = {
        {{"add", "/d", "--set", "Nope=1"}, "Field 'Nope' not found"},
        {{"add", "/d", "--set", "REFERDATE=2/30/2008"}, nullptr},
        {{"continue", "/d", "9"}, "Record RECNO 9 not found"},
        {{"continue", "/d", "1"}, "'7x' is not a valid integer value"},
        {{"edit", "/d", "1", "--set", "REFERSUB=changed", "--mark", "--end-date", "someday"},
         "'someday' is not a valid date"},
        {{"edit", "/d", "1", "--set", "REFERSUB=changed", "--paste-date", "December 1, 2008"}, nullptr},
        {{"delete", "/d", "9"}, "Record RECNO 9 not found"},
        {{"restamp", "/d", "--filter", "Nope = 1"}, nullptr},
        {{"add", "/nowhere"}, "Database file '/nowhere/LedgroD.abs' does not exist"},
    };
    // Some edit cases pair a valid --set with a later failing option. The checks after the loop
    // show no partial write happened.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const Run run = Cli(c.args);
        EXPECT_EQ(run.status, kExitRefused);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        if (c.line) {
            EXPECT_EQ(run.err, std::string(c.line) + "\n");
        }
    }
    // After every refusal there is still one record, its subject is still empty and the counter is
    // still 2.
    EXPECT_EQ(Column("RECNO"), std::vector<std::string>{"1"});
    EXPECT_EQ(Column("REFERSUB"), std::vector<std::string>{""});
    EXPECT_EQ(Setting("AddRecCount"), "2");
}

TEST_F(RegisterVerbsTest, UsageMistakes) {
    // These cases give --tag or --secondary alone, a non-numeric RECNO, a zero --times, source
    // with no mode or two modes, --replace-with with --fill, and --set without '='. Each must be
    // refused and print nothing on standard output.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"edit", "/d", "1", "--tag", "x"},
             {"edit", "/d", "1", "--secondary"},
             {"edit", "/d", "x1"},
             {"continue", "/d", "1", "--times", "0"},
             {"source", "/d"},
             {"source", "/d", "--clear", "A", "--fill", "B"},
             {"source", "/d", "--fill", "B", "--replace-with", "C"},
             {"add", "/d", "--set", "NoEquals"},
         }) {
        const Run run = Cli(args);
        EXPECT_EQ(run.status, kExitRefused) << args.back();
        EXPECT_EQ(run.out, "");
    }
}

// As a program: the refusal is one line on standard error with exit status 2.
TEST(RegisterVerbsProgram, ARefusalIsOneLineAndExitTwo) {
    // This runs the built program on a real temporary folder, with the password on the command
    // line.
    test::TempFolder folder;
    ASSERT_EQ(test::Init(folder.Path(), 3).status, 0);
    test::ExpectRefused(test::RunCli({"continue", folder.Path().string(), "99", "--password", test::kPassword}),
                        "Record RECNO 99 not found");
    const test::CliRun added = test::RunCli({"add", folder.Path().string(), "--password", test::kPassword});
    EXPECT_EQ(added.status, 0) << added.err;
    // The 32 bytes are the 30-character header plus CR LF.
    EXPECT_EQ(added.out.substr(0, 32), "RECNO,DayChkSq,DayChkNo,Source\r\n");
}

}  // namespace
}  // namespace hadr::cli
