// The report verbs (stats, report, dissem) run in this process on a data folder on disk, with today
// pinned, so that the files they write can be read back by the tools they are meant for.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/Cli.h"
#include "cli/Csv.h"
#include "register/Installation.h"
#include "store/common/Dates.h"
#include "tests/cli/CliProcess.h"

namespace hadr::cli {
namespace {

namespace fs = std::filesystem;
using Table = std::vector<std::vector<std::string>>;

// The install day and the pinned today are four days apart. Today goes into every CommandIo, so
// dated file names such as the "24Feb08" code and the DISM file come out the same on every run.
const int32_t kInstallDay = quorvane::DayNumberFromCivil(2008, 2, 20);
const int32_t kToday = quorvane::DayNumberFromCivil(2008, 2, 24);

// Asks the shell's `command -v` whether the program is on the PATH. Exit status 0 means it was
// found, and then the PDF text checks can run instead of being skipped.
bool HaveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs pdftotext in layout mode with "-" as the output, so the text comes back through the pipe.
// The path is single-quoted so blanks in the temporary folder survive the shell. If popen fails,
// the result is empty and the later find checks fail rather than crash.
std::string PdfText(const std::string& path) {
    std::string text;
    if (FILE* pipe = popen(("pdftotext -layout '" + path + "' -").c_str(), "r")) {
        char buffer[4096];
        size_t read;
        while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, read);
        pclose(pipe);
    }
    return text;
}

// Each test gets a fresh temporary folder with the stores installed under password "pw" on the
// install day. Cli then runs commands in this process against that folder with today pinned.
class ReportVerbsTest : public ::testing::Test {
protected:
    // m_folder is declared before m_dir, so it is built first and its path exists when m_dir
    // copies it. Swapping the two fields would read an unbuilt folder. InstallStores runs only
    // after both are set.
    ReportVerbsTest() : m_dir(m_folder.Path().string()) {
        InstallStores(m_dir, "pw", 0, kInstallDay, quorvane::FileSystem::Default());
    }

    // The exit status of one command and everything it wrote to stdout and stderr.
    struct Run {
        int status;
        std::string out;
        std::string err;
    };

    // Captures both streams in string streams. The password "pw" matches the one InstallStores
    // used. secret is an optional callback and is empty unless a test passes one.
    Run Cli(std::vector<std::string> args, std::function<std::optional<std::string>(const std::string&)> secret = {}) {
        std::ostringstream out, err;
        CommandIo io{out, err, quorvane::FileSystem::Default(), std::string("pw"), std::move(secret), kToday};
        const int status = RunCli(args, io);
        return {status, out.str(), err.str()};
    }
    // Runs a command that must succeed and parses its stdout as CSV rows. A bad status is only
    // recorded (EXPECT, with stderr in the message), so the caller still gets whatever table was
    // printed.
    Table Cells(std::vector<std::string> args) {
        const Run run = Cli(std::move(args));
        EXPECT_EQ(run.status, kExitOk) << run.err;
        Table cells;
        for (const CsvRow& row : ParseCsv(run.out)) cells.push_back(row.cells);
        return cells;
    }
    // Appends one record with "add --no-stamp" and one "--set FIELD=value" pair per entry. The
    // ASSERT on failure leaves only this helper, not the calling test.
    void Add(const std::vector<std::string>& sets) {
        std::vector<std::string> args = {"add", m_dir, "--no-stamp"};
        for (const std::string& set : sets) {
            args.push_back("--set");
            args.push_back(set);
        }
        const Run run = Cli(args);
        ASSERT_EQ(run.status, kExitOk) << run.err;
    }
    // Four records of three referrers and two assessed types, one type stored with surrounding
    // blanks. Three disposition days fall inside the second quarter and one on the day before it.
    // The second referrer has one record of each type, and the DEA records carry the notified and
    // program flags.
    void AddSample() {
        Add({"REFERRER=Smith", "ASSESSED=DEA", "REFERSUB=Surveillance case", "DISPNOTIFI=4/2/2008", "DEANotified=True",
             "REFERDATE=2/1/2008", "ReferrerEmail=smith@example.org"});
        Add({"REFERRER=Jones", "ASSESSED=DEA", "REFERSUB=Second", "DISPNOTIFI=6/1/2008", "AddRefer=True",
             "REFERDATE=2/2/2008", "ReferrerEmail=jones@example.org"});
        Add({"REFERRER=Jones", "ASSESSED= CRIMPAT ", "REFERSUB=Third", "DISPNOTIFI=5/5/2008", "REFERDATE=2/3/2008"});
        Add({"REFERRER=Brown", "ASSESSED=CRIMPAT", "REFERSUB=Out of period", "DISPNOTIFI=3/31/2008",
             "REFERDATE=2/4/2008"});
    }
    // Joins a file name to the data folder with "/", as the verbs build their default output
    // paths.
    std::string InDir(const std::string& name) const { return m_dir + "/" + name; }
    static std::string Read(const std::string& path) { return test::ReadAll(path); }

    test::TempFolder m_folder;
    std::string m_dir;
};

TEST_F(ReportVerbsTest, StatsReplacesTheRowsOfAPeriodAndPrintsThem) {
    AddSample();
    // --quarter takes any day and widens it to that whole quarter, as the TimeFrame cell below
    // shows.
    Table cells = Cells({"stats", m_dir, "--quarter", "5/15/2008"});
    ASSERT_EQ(cells.size(), 4u);  // the header, two types, the quarter's row
    // Finds the column by its header name. An absent name records a failure and yields empty
    // strings, so the comparisons fail cleanly instead of indexing past the row; header.size()
    // serves as the not-found mark.
    auto column = [&](const std::string& name) {
        const std::vector<std::string> header = cells.at(0);
        std::vector<std::string> values;
        const size_t at = std::find(header.begin(), header.end(), name) - header.begin();
        EXPECT_LT(at, header.size()) << name;
        for (size_t i = 1; i < cells.size(); ++i) values.push_back(at < header.size() ? cells[i][at] : "");
        return values;
    };
    // Types trimmed and counted whatever blanks they were stored with.
    EXPECT_EQ(column("cTypeCheck"), (std::vector<std::string>{"CRIMPAT", "DEA", ""}));
    // Worked numbers: the quarter holds two DEA records and one CRIMPAT record, the fourth lying
    // before the quarter. nReferrers counts distinct referrers per type, so DEA has 2 and CRIMPAT
    // 1. The last row is blank in these columns.
    EXPECT_EQ(column("nTotalChecks"), (std::vector<std::string>{"1", "2", ""}));
    EXPECT_EQ(column("nNotified"), (std::vector<std::string>{"0", "1", ""}));
    EXPECT_EQ(column("nProgram"), (std::vector<std::string>{"0", "1", ""}));
    EXPECT_EQ(column("nReferrers"), (std::vector<std::string>{"1", "2", ""}));
    // Only the extra period row fills TimeFrame, which begins with a blank, and StatTitle, which
    // names the first and last disposition days inside the quarter.
    EXPECT_EQ(column("TimeFrame"), (std::vector<std::string>{"", "", " 4/1/2008 - 6/30/2008"}));
    EXPECT_EQ(column("StatTitle"), (std::vector<std::string>{"", "", "First action: 4/2/2008 Last action: 6/1/2008"}));

    // A range replaces the rows and has no extra row.
    cells = Cells({"stats", m_dir, "--from", "3/1/2008", "--to", "4/30/2008"});
    EXPECT_EQ(column("cTypeCheck"), (std::vector<std::string>{"CRIMPAT", "DEA"}));
    EXPECT_EQ(column("nTotalChecks"), (std::vector<std::string>{"1", "1"}));
}

TEST_F(ReportVerbsTest, StatsRefusesAMissingOrMixedPeriod) {
    // Each case must be refused with nothing on stdout and a message on stderr. The cases are: no
    // period, a quarter mixed with a range, a range with no end, an unreadable quarter, and a
    // range ending before it starts.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"stats", m_dir},
             {"stats", m_dir, "--quarter", "5/15/2008", "--from", "1/1/2008", "--to", "2/1/2008"},
             {"stats", m_dir, "--from", "1/1/2008"},
             {"stats", m_dir, "--quarter", "someday"},
             {"stats", m_dir, "--from", "2/1/2008", "--to", "1/1/2008"},
         }) {
        const Run run = Cli(args);
        // args.size() in the message tells which of the cases failed.
        EXPECT_EQ(run.status, kExitRefused) << args.size();
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
    }
}

TEST_F(ReportVerbsTest, ReportWritesAPdfToTheFileGiven) {
    AddSample();
    const std::string out = InDir("reference.pdf");
    const Run run = Cli({"report", m_dir, "MVReferenceReport", "--out", out});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // Stdout starts with the written path and a comma, followed by the page count.
    EXPECT_EQ(run.out.substr(0, out.size() + 1), out + ",");  // the file and its number of pages
    ASSERT_TRUE(fs::exists(out));
    // Every PDF file starts with the "%PDF-" header bytes.
    EXPECT_EQ(Read(out).substr(0, 5), "%PDF-");
    // The text checks need pdftotext; without it the test stops here and the file checks above
    // stand as the result.
    if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext not installed (poppler-utils)";
    const std::string text = PdfText(out);
    EXPECT_NE(text.find("Halvek Analysis Data Research Reference Report"), std::string::npos) << text;
    EXPECT_NE(text.find("Surveillance case"), std::string::npos);
    // The record outside the quarter is also printed: this report is not limited to a period.
    EXPECT_NE(text.find("Out of period"), std::string::npos);
}

// Without --out, the file name follows from the template and the format, with the pinned day's
// code in it. The names are checked exactly as the commands spell them. Both xlsx and xml end in
// ".xls", and MVReferenceReport in rtf reuses the name DisemmREPORT's rtf run wrote.
TEST_F(ReportVerbsTest, ReportFilesTakeTheNamesTheCommandsPropose) {
    AddSample();
    struct Case {
        std::string templateName, format, file;
    };
    for (const Case& c : std::vector<Case>{
             {"DisemmREPORT", "csv", "Desseminate 24Feb08.csv"},
             {"DisemmREPORT", "rtf", "Disseminate 24Feb08.rtf"},
             {"DisemmREPORT", "html", "Disseminate 24Feb08.html"},
             {"MVReferenceReport", "rtf", "Disseminate 24Feb08.rtf"},
             {"ProgramLinkReport", "rtf", "Program Link Report 24Feb08.rtf"},
             {"PatCharReport", "xlsx", "PatReportEXCEL.xls"},
             {"PatCharReport", "xml", "PatReportXML.xls"},
             {"PatCharReport", "txt", "PatReportTEXT.txt"},
             {"WordListReport", "pdf", "WordListReport.pdf"},
         }) {
        const Run run = Cli({"report", m_dir, c.templateName, "--format", c.format});
        EXPECT_EQ(run.status, kExitOk) << c.templateName << " " << run.err;
        EXPECT_TRUE(fs::exists(InDir(c.file))) << c.file;
        // Stdout up to its first comma is the full path that was written.
        EXPECT_EQ(run.out.substr(0, run.out.find(',')), InDir(c.file));
    }
    // "Dissemnation"'s CSV has "|" between its cells; the records come ordered by referrer.
    const std::string csv = Read(InDir("Desseminate 24Feb08.csv"));
    EXPECT_NE(csv.find("|"), std::string::npos);
    // Order is checked by where each referrer first appears. A missing name gives npos, which is
    // the largest value, so an absence fails these comparisons.
    EXPECT_LT(csv.find("Brown"), csv.find("Jones"));
    EXPECT_LT(csv.find("Jones"), csv.find("Smith"));
}

TEST_F(ReportVerbsTest, FilterAndIndexActOnTheTemplatesDataSet) {
    AddSample();
    const std::string out = InDir("list.csv");
    // The filter keeps only the second referrer's two records, and the RecSeq index orders them
    // within the template's data set.
    Run run = Cli({"report", m_dir, "ReferListReport", "--format", "csv", "--out", out, "--filter",
                   "REFERRER = 'Jones'", "--index", "RecSeq"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const std::string csv = Read(out);
    EXPECT_EQ(csv.find("Smith"), std::string::npos);
    EXPECT_EQ(csv.find("Brown"), std::string::npos);
    EXPECT_NE(csv.find("Second"), std::string::npos);
    EXPECT_NE(csv.find("Third"), std::string::npos);
    // A wrong filter is refused and writes nothing.
    run = Cli({"report", m_dir, "ReferListReport", "--out", InDir("bad.pdf"), "--filter", "NOFIELD = 1"});
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_FALSE(fs::exists(InDir("bad.pdf")));
}

TEST_F(ReportVerbsTest, StatReportHasNoPageWithoutRowsAndRunsTheStatisticsWithAPeriod) {
    AddSample();
    const std::string out = InDir("stats.txt");
    // No statistics rows exist yet, so the report has no pages. That ends in kExitFaults, not a
    // refusal, and no file is left.
    Run run = Cli({"report", m_dir, "StatReport", "--format", "txt", "--out", out});
    EXPECT_EQ(run.status, kExitFaults);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_NE(run.err.find("no pages"), std::string::npos);

    // With a period, the statistics are computed and stored first, then printed.
    run = Cli({"report", m_dir, "StatReport", "--format", "txt", "--out", out, "--quarter", "5/15/2008"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const std::string text = Read(out);
    EXPECT_NE(text.find("Tabulation Report of Research Activity"), std::string::npos);
    EXPECT_NE(text.find("Covering period 4/1/2008 to 6/30/2008"), std::string::npos) << text;
    EXPECT_NE(text.find("First action: 4/2/2008 Last action: 6/1/2008"), std::string::npos);
    EXPECT_NE(text.find("CRIMPAT"), std::string::npos);
    // The rows stay: the report prints them again without a period.
    run = Cli({"report", m_dir, "StatReport", "--format", "txt", "--out", InDir("again.txt")});
    EXPECT_EQ(run.status, kExitOk) << run.err;
}

TEST_F(ReportVerbsTest, UnknownTemplateOrFormatIsRefused) {
    // An unknown template, an unknown format, and --send given without the mail options the next
    // test supplies are each refused.
    EXPECT_EQ(Cli({"report", m_dir, "NoSuchReport"}).status, kExitRefused);
    EXPECT_EQ(Cli({"report", m_dir, "MVReferenceReport", "--format", "doc"}).status, kExitRefused);
    EXPECT_EQ(Cli({"report", m_dir, "MVReferenceReport", "--send", "smtp://127.0.0.1:1"}).status, kExitRefused);
}

TEST_F(ReportVerbsTest, MailNeedsARecipientWhenSeveralReferrersAreInView) {
    AddSample();
    // DisemmREPORT covers all four records of three referrers, so no single recipient follows from
    // the view. The message gives both counts and asks for --mail-to.
    const Run run =
        Cli({"report", m_dir, "DisemmREPORT", "--send", "smtp://127.0.0.1:1", "--mail-from", "me@example.org"});
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_EQ(run.err, "The report holds 4 records of 3 referrers: give --mail-to.\n");
}

TEST_F(ReportVerbsTest, DissemWritesTheViewByReferrerToTheDatedFile) {
    AddSample();
    // dissem writes "DISM" plus today's month, day and four-digit year, with ".txt". Stdout is the
    // path, a comma and the record count.
    Run run = Cli({"dissem", m_dir});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const std::string path = InDir("DISM02242008.txt");
    EXPECT_EQ(run.out, path + ",4\n");
    const std::string text = Read(path);
    // The first block is the alphabetically first referrer, its name padded with blanks to fill
    // the 18 characters checked.
    EXPECT_EQ(text.substr(0, 18), "Referrer: Brown   ");
    EXPECT_LT(text.find("Referrer: Jones"), text.find("Referrer: Smith"));
    // A record's DEA line ends in CRLF and prints the True notified flag as "Yes".
    EXPECT_NE(text.find("DEA Indiced Check Begin: Date Notified 4/2/2008 DEA Notified Yes\r\n"), std::string::npos);

    // A filter narrows the view; the same day's file is replaced whole.
    run = Cli({"dissem", m_dir, "--filter", "REFERRER = 'Smith'"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, path + ",1\n");
    EXPECT_EQ(Read(path).find("Jones"), std::string::npos);
    // Nothing is left beside it.
    int files = 0;
    // rfind at position 0 is a prefix test. Exactly one DISM file means no backup or temporary
    // copy was left beside it.
    for (const fs::directory_entry& entry : fs::directory_iterator(m_dir))
        files += entry.path().filename().string().rfind("DISM", 0) == 0;
    EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace hadr::cli
