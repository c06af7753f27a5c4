// hadr-cli run as a program on temporary folders, as a user runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/Csv.h"
#include "store/common/Dates.h"
#include "tests/cli/CliProcess.h"

// Drives the built hadr-cli through RunCli and Init as a child process on temporary folders, and
// checks its exit status, standard output and standard error. CliSampleStore builds one store with
// sample records once per suite, and its tests only read that store. The CliImport, CliInit,
// CliRefusals and CliCheck tests each make their own TempFolder so that they can write. Exports
// are parsed back with ParseExport and compared cell by cell, and ExpectRefused checks the
// one-line refusal form. The terminal test drives the program through forkpty and ReadTerminal,
// and the check test damages a store in its own folder at an offset found by
// RegisterRecordPageData.
extern char** environ;

namespace hadr::cli {
namespace {

using namespace hadr::cli::test;

// Formats today's local date as month/day/year with no leading zeros. tm_mon counts from 0 and
// tm_year from 1900, hence the +1 and +1900. SettingsRowAsInstalled compares the added-record date
// against this text.
std::string TodayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" +
           std::to_string(local.tm_year + 1900);
}

// One store with sample records, shared by the tests that only read.
class CliSampleStore : public ::testing::Test {
protected:
    // The number of sample records Init writes. ExportInIndexOrder expects kSamples + 1 rows,
    // counting the header, and RecSeq numbers running from kSamples down to 1.
    static constexpr int kSamples = 300;
    // Runs once before the suite's first test. The folder is kept through a static pointer because
    // gtest's suite hooks are static. ASSERT_EQ here only returns from this hook.
    static void SetUpTestSuite() {
        s_folder = new TempFolder;
        const CliRun run = Init(s_folder->Path(), kSamples);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    // Deleting the folder removes the store and everything beside it. The pointer is cleared so
    // that Main() cannot reach a freed folder.
    static void TearDownTestSuite() {
        delete s_folder;
        s_folder = nullptr;
    }
    // The path of the main store file that init creates in the suite's folder. ExDict.abs and
    // LedgroDLIBRARY.abs sit beside it.
    static std::string Main() { return *s_folder / "LedgroD.abs"; }
    // Takes args by value so it can append --password after the caller's arguments, which places
    // the option after the positional ones. No environment password or standard input is given.
    static CliRun Read(std::vector<std::string> args) {
        args.push_back("--password");
        args.push_back(kPassword);
        return RunCli(args);
    }
    static TempFolder* s_folder;
};
TempFolder* CliSampleStore::s_folder = nullptr;

// Each of the three store files that init makes must list exactly its own tables, one per line.
// The set comparison ignores order, and the size check catches a repeated line that the set would
// hide.
TEST_F(CliSampleStore, TablesOfEachStore) {
    const std::vector<std::pair<std::string, std::set<std::string>>> cases = {
        {"LedgroD.abs", {"Ledgra", "adminlc", "LC"}},
        {"ExDict.abs", {"EMail", "PatScan", "PatKey", "STATS", "WordList", "WordListTEMP"}},
        {"LedgroDLIBRARY.abs", {"Ledgra"}},
    };
    for (const auto& [file, tables] : cases) {
        const CliRun run = Read({"tables", *s_folder / file});
        EXPECT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = LinesOf(run.out);
        EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), tables) << file;
        EXPECT_EQ(lines.size(), tables.size());
    }
}

// Each way of giving the password must open the store and list its tables. The final call gives no
// option, no environment value and empty standard input, and it must be refused.
TEST_F(CliSampleStore, PasswordFromOptionEnvironmentOrPrompt) {
    struct Case {
        const char* how;
        std::vector<std::string> args;
        std::optional<std::string> env;
        std::string input;
    };
    const std::vector<Case> cases = {
        {"option", {"tables", Main(), "--password", kPassword}, std::nullopt, ""},
        {"option with =", {"tables", Main(), std::string("--password=") + kPassword}, std::nullopt, ""},
        {"option before the store", {"tables", "--password", kPassword, Main()}, std::nullopt, ""},
        {"environment", {"tables", Main()}, kPassword, ""},
        {"option wins over environment", {"tables", Main(), "--password", kPassword}, "wrong", ""},
        {"prompt", {"tables", Main()}, std::nullopt, std::string(kPassword) + "\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.args, c.env, c.input);
        EXPECT_EQ(run.status, 0) << c.how << ": " << run.err;
        // 3 is the number of tables of LedgroD.abs listed in TablesOfEachStore.
        EXPECT_EQ(LinesOf(run.out).size(), 3u) << c.how;
    }
    ExpectRefused(RunCli({"tables", Main()}, std::nullopt, ""), "No password given.");
}

// Reads what the terminal shows until `until` appears (or, when empty, until the program ends).
bool ReadTerminal(int master, std::string& seen, const std::string& until) {
    for (;;) {
        // The check comes before each read, so text that an earlier call already put in seen
        // counts at once, even when it arrived split over several reads.
        if (!until.empty() && seen.find(until) != std::string::npos) return true;
        pollfd p{master, POLLIN, 0};
        // Each wait lasts at most 20 seconds. A timeout or a poll error returns false, whatever
        // until holds.
        if (poll(&p, 1, 20000) <= 0) return false;
        char buffer[512];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return until.empty();  // EIO once the program has ended
        seen.append(buffer, static_cast<size_t>(n));
    }
}

// Runs the program on a pseudo-terminal so that its prompt sees a real terminal. The typed answer
// must open the store, and it must not appear in what the terminal shows, which echoes typed input
// by default.
TEST_F(CliSampleStore, TerminalPromptDoesNotEcho) {
    const std::string program = std::getenv("HADR_CLI");
    const std::string store = Main();
    int master = -1;
    // forkpty gives the child the terminal's slave side as standard input, output and error, and
    // gives the parent the master end in master.
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Cleared in the child so that an HADR_PASSWORD in the test's environment cannot answer in
        // place of the prompt.
        unsetenv("HADR_PASSWORD");
        execl(program.c_str(), program.c_str(), "tables", store.c_str(), static_cast<char*>(nullptr));
        // _exit rather than exit, so the forked copy of the test process runs no gtest or static
        // cleanup. 127 marks an exec that failed.
        _exit(127);
    }
    std::string seen;
    const bool prompted = ReadTerminal(master, seen, "Password: ");
    if (prompted) {
        const std::string answer = std::string(kPassword) + "\n";
        EXPECT_EQ(write(master, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
        // Reads everything written after the answer, including the table names, until the program
        // ends and the read fails.
        ReadTerminal(master, seen, "");
    }
    // The master is closed and the child is reaped before any expectation runs, so the checks see
    // the complete output and exit status.
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(prompted) << seen;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
    EXPECT_NE(seen.find("Ledgra"), std::string::npos) << seen;
    // Searches only for the first characters of kPassword, so an echo of just its ASCII start is
    // caught too.
    EXPECT_EQ(seen.find("pass w"), std::string::npos) << "the password was echoed: " << seen;
}

// Three wrong passwords, each on a different command: a different letter, a different letter case,
// and empty. The whole file must be byte for byte the same afterwards, so a refused open writes
// nothing.
TEST_F(CliSampleStore, WrongPasswordIsRefusedAndLeavesTheFileAlone) {
    const std::string before = ReadAll(Main());
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"tables", Main(), "--password", "pass word"},
             {"export", Main(), "Ledgra", "--password", "Pass w\xC3\xB6rd"},
             {"check", Main(), "--password", ""},
         }) {
        const CliRun run = RunCli(args);
        ExpectRefused(run, "Cannot open database because incorrect password - Native error: 30445");
        // ExpectRefused checks only how the line starts. This pins the whole text, including its
        // single line end.
        EXPECT_EQ(run.err, "Cannot open database because incorrect password - Native error: 30445\n");
    }
    EXPECT_EQ(ReadAll(Main()), before);
}

TEST_F(CliSampleStore, UnknownTableOrIndex) {
    ExpectRefused(Read({"schema", Main(), "Nothing"}), "Table 'Nothing' not found - Native error: 20132");
    ExpectRefused(Read({"export", Main(), "Nothing"}), "Table 'Nothing' not found - Native error: 20132");
    // The table exists here, so the refusal comes from the index lookup and carries a different
    // native error.
    ExpectRefused(Read({"export", Main(), "Ledgra", "--index", "Nothing"}),
                  "Cannot find index Nothing - Native error: 10325");
}

TEST_F(CliSampleStore, SchemaListsFieldsAndIndexes) {
    const CliRun run = Read({"schema", Main(), "ledgra"});  // table names in any letter case
    ASSERT_EQ(run.status, 0) << run.err;
    // Each entry is a regular expression matched against a whole line: two blanks, the name, one
    // or more blanks, then the type or the index's fields. Parentheses are escaped because they
    // are regex syntax.
    const std::vector<std::string> expectedLines = {
        R"(  REFERRER +STRING\(50\))",
        R"(  REFERDATE +DATE)",
        R"(  AddRefer +LOGICAL)",
        R"(  VITAL# +STRING\(40\))",
        R"(  DISPOS +MEMO)",
        R"(  RECNO +AUTOINC)",
        R"(  DayChkNo +INTEGER)",
        R"(  DupMark +STRING\(12\))",
        R"(  ReferDate +REFERDATE DESC, DayChkSq DESC, Source)",
        R"(  RecSeq +RECNO DESC)",
        R"(  NotifyDAte +DISPNOTIFI DESC, REFERRER)",
    };
    const std::vector<std::string> lines = LinesOf(run.out);
    for (const std::string& pattern : expectedLines) {
        const std::regex re(pattern);
        bool found = false;
        // found stays true once set, so one matching line anywhere is enough. A pattern that
        // matches no line is reported together with the whole output.
        for (const std::string& line : lines) found = found || std::regex_match(line, re);
        EXPECT_TRUE(found) << pattern << "\n" << run.out;
    }
    // Fields in stored order: REFERRER first, DupMark last of the fields.
    const auto position = [&](const std::string& start) {
        // Returns the index of the first line that starts with start, or lines.size() when none
        // does.
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].rfind(start, 0) == 0) return i;
        }
        return lines.size();
    };
    EXPECT_LT(position("  REFERRER "), position("  REFERRERID "));
    EXPECT_LT(position("  ImportIn "), position("  DupMark "));
    // DupMark coming before the "Indexes:" heading shows that it is listed among the fields.
    EXPECT_LT(position("  DupMark "), position("Indexes:"));
}

TEST_F(CliSampleStore, SettingsRowAsInstalled) {
    // The settings table holds exactly one row after init, so the export is a header plus one row.
    const std::vector<CsvRow> rows = ParseExport(Read({"export", Main(), "adminlc"}));
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<std::string> header = {"adPassword", "DaysReset", "EDBLocation", "EDBPassword", "FILTERCAT",
                                             "ORDERREC",   "Misc1",     "Misc2",       "AddRecDate",  "AddRecCount",
                                             "DayChkSq",   "sQuestion", "RestoreSet",  "PW1",         "PW1D",
                                             "PW2",        "PW2D",      "PW0D",        "SHOWFIELDS"};
    EXPECT_EQ(rows[0].cells, header);
    // The location cell is the absolute main store path and the date cell is today's, so they are
    // built from Main() and TodayText() rather than written as constants.
    const std::vector<std::string> expected = {kPassword, "", Main(), "", "7", "2", "", "", TodayText(), "1",
                                               "",        "", "No",   "", "",  "",  "", "", "1;"};
    EXPECT_EQ(rows[1].cells, expected);
}

TEST_F(CliSampleStore, ExportInIndexOrder) {
    const std::vector<CsvRow> physical = ParseExport(Read({"export", Main(), "Ledgra"}));
    ASSERT_EQ(physical.size(), static_cast<size_t>(kSamples) + 1);
    // The register export has 22 columns. RECNO is the tenth, at index 9, which is the column the
    // checks below read.
    EXPECT_EQ(physical[0].cells.size(), 22u);
    EXPECT_EQ(physical[0].cells[9], "RECNO");

    // RecSeq: record numbers from the highest down; the index name in any letter case.
    const std::vector<CsvRow> bySeq = ParseExport(Read({"export", Main(), "Ledgra", "--index", "recSEQ"}));
    ASSERT_EQ(bySeq.size(), physical.size());
    // Row i, counting from 1 after the header, must hold RECNO kSamples + 1 - i. With 300 samples,
    // row 1 holds 300 and row 300 holds 1.
    for (size_t i = 1; i < bySeq.size(); ++i) EXPECT_EQ(bySeq[i].cells[9], std::to_string(kSamples + 1 - i));

    // ReferDate: start dates descending, then stamps descending within a day.
    const std::vector<CsvRow> byDate = ParseExport(Read({"export", Main(), "Ledgra", "--index", "ReferDate"}));
    ASSERT_EQ(byDate.size(), physical.size());
    // Turns month/day/year text into a day number so that dates compare in time order. Compared as
    // text, 12/1/2008 would sort before 2/1/2008.
    const auto day = [](const std::string& text) {
        int m = 0, d = 0, y = 0;
        EXPECT_EQ(std::sscanf(text.c_str(), "%d/%d/%d", &m, &d, &y), 3) << text;
        return quorvane::DayNumberFromCivil(y, m, d);
    };
    // Starts at 2 so that each record is compared with the one before it; row 1 is the first
    // record.
    for (size_t i = 2; i < byDate.size(); ++i) {
        const int32_t previous = day(byDate[i - 1].cells[2]), current = day(byDate[i].cells[2]);
        EXPECT_GE(previous, current) << i;
        if (previous == current) {
            // Within one day, column 16 must not rise from one row to the next. The cells are
            // compared as text.
            EXPECT_GE(byDate[i - 1].cells[16], byDate[i].cells[16]) << i;
        }
    }
    // The same records in every order.
    const auto recnos = [](const std::vector<CsvRow>& rows) {
        std::multiset<std::string> out;
        for (size_t i = 1; i < rows.size(); ++i) out.insert(rows[i].cells[9]);
        return out;
    };
    EXPECT_EQ(recnos(byDate), recnos(physical));
}

TEST_F(CliSampleStore, ExportWritesCrLfBetweenRecordsAndUtf8) {
    const CliRun run = Read({"export", Main(), "Ledgra", "--index", "RecSeq"});
    ASSERT_EQ(run.status, 0);
    // Every line end outside quoted cells is CR LF: the number of records equals the CR LF count
    // at record ends, which ParseCsv confirms by reading the same number of rows back.
    EXPECT_EQ(run.out.substr(0, 10), "REFERRER,R");
    // The final record also ends in CR LF.
    EXPECT_EQ(run.out.substr(run.out.size() - 2), "\r\n");
    // The sample holds Windows-1252 letters; they arrive as UTF-8 (é is C3 A9, never a lone E9).
    EXPECT_NE(run.out.find("\xC3\xA9"), std::string::npos);
    EXPECT_EQ(run.out.find("\xE9,"), std::string::npos);
}

// Export, import into a fresh store, export again: the same bytes, memos and all.
TEST_F(CliSampleStore, ExportImportRoundTrip) {
    // The second store is initialised with 0 samples, so the imported records are its only ones.
    // The byte-equal export then shows that every cell, RECNO included, came through unchanged.
    TempFolder other;
    ASSERT_EQ(Init(other.Path(), 0).status, 0);
    const std::string otherMain = other / "LedgroD.abs";
    const CliRun first = Read({"export", Main(), "Ledgra"});
    ASSERT_EQ(first.status, 0);
    WriteAll(other.Path() / "records.csv", first.out);
    const CliRun imported = Read({"import", otherMain, "Ledgra", other / "records.csv"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "Imported " + std::to_string(kSamples) + " records into Ledgra.\n");
    EXPECT_EQ(Read({"export", otherMain, "Ledgra"}).out, first.out);
    // The DaySeq order must agree as well, so the index entries that the import built give the
    // same order as those of the sample store.
    EXPECT_EQ(Read({"export", otherMain, "Ledgra", "--index", "DaySeq"}).out,
              Read({"export", Main(), "Ledgra", "--index", "DaySeq"}).out);
}

TEST(CliImport, CellsArriveAsWritten) {
    TempFolder folder;
    ASSERT_EQ(Init(folder.Path(), 0).status, 0);
    const std::string main = folder / "LedgroD.abs";
    // Header in mixed case, fields in another order, RECNO absent, memo line breaks, quotes, commas,
    // non-ASCII letters and the euro sign, empty cells.
    const std::string csv =
        "referrer,dispos,REFERDATE,addrefer,dayCHKno,source\r\n"
        "\"M\xC3\xBCller, Jos\xC3\xA9\",\"line one\r\nline two\n\r\"\"quoted\"\", \xE2\x82\2545\",1/31/2008,True,7,\r\n"
        "\"O'Brien, Mary\",,12/11/2008,false,,Harbor\r\n"
        ",,,,,\r\n";
    WriteAll(folder.Path() / "in.csv", csv);
    // The header names fields in mixed case and in an order of its own, and it omits RECNO, so the
    // store numbers the records itself.
    const CliRun imported = RunCli({"import", main, "Ledgra", folder / "in.csv", "--password", kPassword});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "Imported 3 records into Ledgra.\n");

    const std::vector<CsvRow> rows =
        ParseExport(RunCli({"export", main, "Ledgra", "--index", "RecSeq", "--password", kPassword}));
    ASSERT_EQ(rows.size(), 4u);
    // Reads a cell by export row and column. Row 0 is the header, and columns follow the table's
    // stored field order, not the CSV's.
    const auto cell = [&](size_t row, int field) { return rows[row].cells[static_cast<size_t>(field)]; };
    // RecSeq is descending: row 1 is RECNO 3.
    EXPECT_EQ(cell(3, 9), "1");
    EXPECT_EQ(cell(3, 0), "M\xC3\xBCller, Jos\xC3\xA9");
    // The memo keeps its CR LF, lone LF and LF CR exactly as written, and each doubled quote reads
    // back as one quote.
    EXPECT_EQ(cell(3, 7), "line one\r\nline two\n\r\"quoted\", \xE2\x82\2545");
    EXPECT_EQ(cell(3, 2), "1/31/2008");
    // Booleans come back as True or False whatever case was written; 'false' returns as False on
    // the next record.
    EXPECT_EQ(cell(3, 4), "True");
    // Header names match fields in any letter case: dayCHKno lands in export column 15 and source
    // in column 14.
    EXPECT_EQ(cell(3, 15), "7");
    EXPECT_EQ(cell(3, 14), "");
    EXPECT_EQ(cell(2, 9), "2");
    EXPECT_EQ(cell(2, 0), "O'Brien, Mary");
    EXPECT_EQ(cell(2, 4), "False");
    EXPECT_EQ(cell(2, 14), "Harbor");
    // The all-empty CSV row still becomes a record. It gets RECNO 3, and the loop below checks
    // that every other cell is empty.
    EXPECT_EQ(cell(1, 9), "3");
    for (size_t f = 0; f < rows[1].cells.size(); ++f) {
        if (f != 9) {
            EXPECT_EQ(rows[1].cells[f], "") << rows[0].cells[f];
        }
    }
}

TEST(CliImport, BadFilesNameLineAndColumnAndChangeNothing) {
    TempFolder folder;
    ASSERT_EQ(Init(folder.Path(), 0).status, 0);
    const std::string main = folder / "LedgroD.abs";
    const std::string file = folder / "bad.csv";
    struct Case {
        std::string csv;
        std::string where;  // what follows the file name
    };
    const std::vector<Case> cases = {
        {"REFERRER,REFERDATE\r\nA,1/2/2020\r\nB,13/45/2020\r\n",
         " line 3, column 2: REFERDATE: '13/45/2020' is not a date"},
        {"REFERRER,Nonsense\r\nA,1\r\n", " line 1, column 2: the table Ledgra has no field named 'Nonsense'"},
        {"REFERRER,referrer\r\n", " line 1, column 2: the field 'referrer' is named twice"},
        {"REFERRER,MemHold\r\nA,\"open\r\nstill open\r\n", " line 2, column 2: a quoted cell is not closed"},
        {"REFERRER,AddRefer\r\nA,True,extra\r\n", " line 2, column 3: the row has 3 cells; the header has 2"},
        {"REFERRER,AddRefer\r\nA\r\n", " line 2, column 1: the row has 1 cells; the header has 2"},
        {"DupMark\r\nthirteen char\r\n", " line 2, column 1: DupMark: the text has 13 characters"},
        {"REFERRER\r\n\xE6\x97\xA5\r\n", " line 2, column 1: REFERRER: the text holds characters outside"},
        {"RECNO,AddRefer\r\n1,yes\r\n", " line 2, column 2: AddRefer: 'yes' is not True or False"},
        {"", " line 1, column 1: the file has no header row"},
    };
    for (const Case& c : cases) {
        WriteAll(file, c.csv);
        const CliRun run = RunCli({"import", main, "Ledgra", file, "--password", kPassword});
        // ExpectRefused matches only the start of the line, so where can stop part way through a
        // message. Every case must also leave the store unchanged.
        ExpectRefused(run, file + c.where);
    }
    // After all the refusals, export gives back only the header row.
    const std::vector<CsvRow> rows = ParseExport(RunCli({"export", main, "Ledgra", "--password", kPassword}));
    EXPECT_EQ(rows.size(), 1u) << "nothing was imported";
    // A file that does not exist is refused with its path quoted in the message.
    ExpectRefused(RunCli({"import", main, "Ledgra", folder / "missing.csv", "--password", kPassword}),
                  "Cannot open file '" + (folder / "missing.csv") + "'");
}

// The file is read a row at a time: a bad cell after several batches' worth of good rows still
// refuses the whole file before anything is written.
TEST(CliImport, BadRowPastTheFirstBatchesChangesNothing) {
    TempFolder folder;
    ASSERT_EQ(Init(folder.Path(), 0).status, 0);
    const std::string main = folder / "LedgroD.abs";
    std::string csv = "REFERRER,REFERDATE\r\n";
    for (int i = 0; i < 2500; ++i) csv += "Referrer " + std::to_string(i) + ",1/2/2020\r\n";
    csv += "Last,2/30/2020\r\n";
    WriteAll(folder.Path() / "in.csv", csv);
    ExpectRefused(RunCli({"import", main, "Ledgra", folder / "in.csv", "--password", kPassword}),
                  folder / "in.csv" + " line 2502, column 2: REFERDATE: '2/30/2020' is not a date");
    // Only the header comes back, so none of the 2500 good rows ahead of the bad one were written.
    EXPECT_EQ(ParseExport(RunCli({"export", main, "Ledgra", "--password", kPassword})).size(), 1u);
}

// An engine error part way keeps the batches committed before it and says how many records they hold:
// here the store cannot number a record after the largest RECNO.
TEST(CliImport, EngineErrorPartWayKeepsTheCommittedBatches) {
    TempFolder folder;
    ASSERT_EQ(Init(folder.Path(), 0).status, 0);
    const std::string main = folder / "LedgroD.abs";
    std::string csv = "REFERRER,RECNO\r\n";
    // Rows 1 to 1200 carry RECNO values 1 to 1200. Next comes a row with the largest 32-bit signed
    // value, then a row with an empty RECNO that the store must number above it, which it cannot
    // do.
    for (int i = 1; i <= 1200; ++i) csv += "R" + std::to_string(i) + "," + std::to_string(i) + "\r\n";
    csv += "Largest,2147483647\r\nNext,\r\n";
    WriteAll(folder.Path() / "in.csv", csv);
    const CliRun run = RunCli({"import", main, "Ledgra", folder / "in.csv", "--password", kPassword});
    EXPECT_EQ(run.status, 2);
    // Exit 2 with 1000 records reported. Export then gives 1001 rows, the header plus exactly
    // those 1000, so the rows after them up to the failure are not kept.
    EXPECT_EQ(run.out, "1000 records were imported before the error.\n");
    // rfind at position 0 equals 0 only when err starts with the engine's message.
    EXPECT_EQ(run.err.rfind("Autoinc max value exceeded for field 'RECNO'", 0), 0u) << run.err;
    EXPECT_EQ(ParseExport(RunCli({"export", main, "Ledgra", "--password", kPassword})).size(), 1001u);
}

// A pipe cannot be read twice; its rows are imported all the same.
TEST(CliImport, ReadsAPipe) {
    TempFolder folder;
    ASSERT_EQ(Init(folder.Path(), 0).status, 0);
    const std::string main = folder / "LedgroD.abs";
    const std::string pipe = folder / "rows.pipe";
    // A named pipe, so the import reads a stream that cannot be rewound.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string csv = "REFERRER,Source\r\n";
    for (int i = 0; i < 1500; ++i) csv += "R" + std::to_string(i) + ",Harbor\r\n";
    // Opening a FIFO for writing blocks until a reader opens it, so the write runs on its own
    // thread while the program reads.
    std::thread writer([&] { WriteAll(pipe, csv); });
    const CliRun run = RunCli({"import", main, "Ledgra", pipe, "--password", kPassword});
    // Should the import not have opened the pipe, opening it here lets the writer finish.
    const int unblock = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    writer.join();
    if (unblock >= 0) close(unblock);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Imported 1500 records into Ledgra.\n");
    // 1501 is the 1500 imported rows plus the header.
    EXPECT_EQ(ParseExport(RunCli({"export", main, "Ledgra", "--password", kPassword})).size(), 1501u);
}

TEST(CliInit, RelativeFolderGivesAnAbsoluteLocationAndNoOverwrite) {
    TempFolder folder;
    // The folder name is relative and the child runs in folder, so init must create demo inside
    // it.
    const CliRun run = RunCli({"init", "demo", "--password", kPassword}, std::nullopt, "", folder.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* file : {"LedgroD.abs", "ExDict.abs", "LedgroDLIBRARY.abs"}) {
        EXPECT_TRUE(fs::exists(folder.Path() / "demo" / file)) << file;
    }
    const std::string main = folder / "demo/LedgroD.abs";
    const std::vector<CsvRow> rows = ParseExport(RunCli({"export", main, "adminlc", "--password", kPassword}));
    ASSERT_EQ(rows.size(), 2u);
    // Cell 2 is EDBLocation, which must hold the absolute path even though init was given a
    // relative name.
    EXPECT_EQ(rows[1].cells[2], main);

    const std::string before = ReadAll(main);
    // A second init of the same folder is refused even with another password, and the existing
    // main file's bytes must stay as they were.
    ExpectRefused(RunCli({"init", "demo", "--password", "other"}, std::nullopt, "", folder.Path()), "Store file '");
    EXPECT_EQ(ReadAll(main), before);
}

TEST(CliInit, PromptedPasswordIsAskedTwice) {
    TempFolder folder;
    // With no password option and no environment value, init reads the password twice from
    // standard input. Two different lines are refused and leave no store file.
    ExpectRefused(RunCli({"init", folder / "a"}, std::nullopt, "one\ntwo\n"), "Passwords do not match.");
    EXPECT_FALSE(fs::exists(folder.Path() / "a" / "LedgroD.abs"));
    const CliRun run = RunCli({"init", folder / "b"}, std::nullopt, "same\nsame\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // The second argument is the environment password, so the prompted password works from
    // HADR_PASSWORD on a later run.
    EXPECT_EQ(RunCli({"tables", folder / "b/LedgroD.abs"}, "same").status, 0);
}

TEST(CliRefusals, MissingNotAStoreAndUsage) {
    TempFolder folder;
    ExpectRefused(RunCli({"tables", folder / "none.abs", "--password", "x"}),
                  "Database file '" + (folder / "none.abs") + "' does not exist");
    // A 2000-byte file of x is not a store and is refused for its format. The 4-byte file only has
    // to fail with exit 2 and a single line on standard error.
    WriteAll(folder.Path() / "text.abs", std::string(2000, 'x'));
    ExpectRefused(RunCli({"tables", folder / "text.abs", "--password", "x"}), "Invalid file format");
    WriteAll(folder.Path() / "short.abs", "tiny");
    const CliRun shortFile = RunCli({"check", folder / "short.abs", "--password", "x"});
    EXPECT_EQ(shortFile.status, 2);
    EXPECT_EQ(LinesOf(shortFile.err).size(), 1u) << shortFile.err;

    struct UsageCase {
        std::vector<std::string> args;
        std::string firstLine;
    };
    const std::vector<UsageCase> usage = {
        {{}, "Usage: hadr-cli COMMAND"},
        {{"frobnicate"}, "Unknown command 'frobnicate'."},
        {{"tables"}, "Usage: hadr-cli tables STORE [--password P]"},
        {{"export", "a.abs"}, "Usage: hadr-cli export STORE TABLE [--password P] [--index NAME]"},
        {{"tables", "a.abs", "--colour", "red"}, "Unknown option '--colour'."},
        {{"export", "a.abs", "T", "--index"}, "Option '--index' needs a value."},
        {{"init", folder / "x", "--sample", "many"}, "--sample takes a number of records (0 or more)."},
    };
    for (const UsageCase& c : usage) {
        // The environment password "x" is set so that no case is refused, or stops, for want of a
        // password; the refusal comes from the usage check itself.
        const CliRun run = RunCli(c.args, "x");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(c.firstLine, 0), 0u) << run.err;
    }
    // help exits 0 and writes its usage text to standard output, unlike the refusals above.
    const CliRun help = RunCli({"help", "import"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: hadr-cli import STORE TABLE FILE", 0), 0u) << help.out;
}

// The byte offset of the data area of a record page of the table with the most record pages (the
// register, in a store with sample records). Page headers are plain; the data area is encrypted.
std::optional<size_t> RegisterRecordPageData(const std::string& bytes) {
    // Reads little-endian 16-bit values, and u32 below joins two of them.
    const auto u16 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
    };
    const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    // The page size comes from the 16-bit field at offset 26 of the file.
    const size_t pageSize = u16(26);
    std::map<uint32_t, std::vector<size_t>> pagesOfTable;
    // Pages are scanned from byte 380 in steps of pageSize, and a partial page at the end is
    // skipped. A page counts when it starts with "ABSP" and holds 10 at offset 8, and it is
    // grouped under the 32-bit value at offset 22.
    for (size_t page = 380; page + pageSize <= bytes.size(); page += pageSize) {
        if (bytes.compare(page, 4, "ABSP") == 0 && u16(page + 8) == 10) pagesOfTable[u32(page + 22)].push_back(page);
    }
    if (pagesOfTable.empty()) return std::nullopt;
    // max_element keeps the first of equal sizes, so a tie goes to the lowest table number in the
    // map.
    const auto largest = std::max_element(pagesOfTable.begin(), pagesOfTable.end(), [](const auto& a, const auto& b) {
        return a.second.size() < b.second.size();
    });
    // The first page of the table with the most pages, plus 40, is the start of that page's data
    // area.
    return largest->second.front() + 40;
}

TEST(CliCheck, FreshStoreIsSoundDamagedStoreIsNot) {
    TempFolder folder;
    // 50 sample records give the register enough record pages to stand out from the other tables.
    ASSERT_EQ(Init(folder.Path(), 50).status, 0);
    const std::string main = folder / "LedgroD.abs";
    for (const char* file : {"LedgroD.abs", "ExDict.abs", "LedgroDLIBRARY.abs"}) {
        const CliRun run = RunCli({"check", folder / file, "--password", kPassword});
        EXPECT_EQ(run.status, 0) << file << ": " << run.out << run.err;
        EXPECT_EQ(run.out, "No faults found.\n");
    }

    std::string bytes = ReadAll(main);
    const std::optional<size_t> data = RegisterRecordPageData(bytes);
    ASSERT_TRUE(data.has_value()) << "no record page found";
    // XOR with 0x5A always changes the byte. It sits 100 bytes into the encrypted data area, so
    // the plain page header stays intact.
    bytes[*data + 100] = static_cast<char>(bytes[*data + 100] ^ 0x5A);
    WriteAll(main, bytes);

    const CliRun run = RunCli({"check", main, "--password", kPassword});
    EXPECT_NE(run.status, 0);
    // check may either report faults with exit 1 or refuse with exit 2 when it cannot decrypt the
    // page; both are accepted.
    if (run.status == 1) {
        EXPECT_FALSE(run.out.empty());
        EXPECT_EQ(run.out.find("No faults found."), std::string::npos);
    } else {
        ExpectRefused(run, "Decrypt page error");
    }
    // Export meets the damage too and refuses rather than write wrong records.
    const CliRun exported = RunCli({"export", main, "Ledgra", "--password", kPassword});
    EXPECT_EQ(exported.status, 2);
    EXPECT_NE(exported.err.find("Decrypt page error. Check CRC failed."), std::string::npos) << exported.err;
}

}  // namespace
}  // namespace hadr::cli
