// The analysis verbs over a data folder (addkey, patindex, wordlist, storewords), run in this process on
// a data folder in memory with today pinned: what they print, the files they write, their refusals.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/Cli.h"
#include "cli/Csv.h"
#include "register/Installation.h"
#include "store/common/Dates.h"
#include "tests/cli/InstalledFolderFixture.h"

namespace hadr::cli {
namespace {

using namespace test;

// This fixture works on the data folder "/d" and adds helpers for records, file contents and
// refusals.
class AnalysisVerbsTest : public InstalledFolderFixture {
protected:
    // Adds a record and answers its RECNO.
    std::string Add(const std::vector<std::string>& sets) {
        // Each given "FIELD=value" is passed as its own --set pair, and --no-stamp is always
        // added.
        std::vector<std::string> args = {"add", "/d", "--no-stamp"};
        for (const std::string& set : sets) {
            args.push_back("--set");
            args.push_back(set);
        }
        // The RECNO is the first cell of the first data row of add's output table. at() throws
        // std::out_of_range if no row came back, so a failed add stops the test loudly.
        return Cells(args).at(1).at(0);
    }
    // This reads the whole file from the in-memory file system. "<missing>" lets a test assert
    // that a verb wrote no file, and an empty file skips the Read of zero bytes.
    std::string File(const std::string& path) {
        if (!m_fs->Exists(path)) return "<missing>";
        std::unique_ptr<quorvane::File> file = m_fs->Open(path, quorvane::OpenMode::kReadOnly);
        std::string text(file->Size(), '\0');
        if (!text.empty()) file->Read(0, text.data(), text.size());
        return text;
    }
    // Unlike the CliProcess helper, this one compares the whole of standard error against exactly
    // one line, not just a prefix.
    void ExpectRefused(const Run& run, const std::string& line) {
        EXPECT_EQ(run.status, kExitRefused);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, line + "\n");
    }
};

TEST_F(AnalysisVerbsTest, AddKeyChecksAndStoresTheKey) {
    // addkey prints the stored row back as a PatName,PatChar table.
    EXPECT_EQ(Cells({"addkey", "/d", "Phone", "(((-(((("}), (Table{{"PatName", "PatChar"}, {"Phone", "(((-(((("}}));
    // The refused key writes both check messages to standard error and is not stored, so the query
    // below sees only "Phone".
    const Run refused = Cli({"addkey", "/d", "Star", "*>"});
    EXPECT_EQ(refused.status, kExitRefused);
    EXPECT_EQ(refused.err,
              "Wild card pattern code * can not be at end of pattern key\n"
              "Wild card pattern code * or ? can not be at beginning of pattern key\n");
    EXPECT_EQ(Cells({"query", "/d/ExDict.abs", "SELECT PatName FROM PatKey"}), (Table{{"PatName"}, {"Phone"}}));
}

TEST_F(AnalysisVerbsTest, PatIndexWritesTheFileAndTheRows) {
    const std::string first = Add({"REFERDATE=2/24/2008", "ASSESSED=DEA", "MemHold=Call 555-1234 or 555-9876 today"});
    Add({"REFERDATE=2/25/2008", "ASSESSED=DEA", "Source=Dock", "MemHold=Again 555-1234 about the boat"});
    Cells({"addkey", "/d", "Phone", "(((-(((("});
    // The two records give three hits: 555-1234 in both and 555-9876 in the first.
    EXPECT_EQ(Cells({"patindex", "/d", "--key", "Phone", "--index", "RecSeq"}),
              (Table{{"Records", "Hits", "NewRows"}, {"2", "3", "3"}}));
    // Each row holds the hit, REFERDATE, Source (NONE when it was not set), ASSESSED and RECNO,
    // ending in CRLF. The second record's 555-1234 row comes ahead of the first record's.
    EXPECT_EQ(File("/d/PatternText.txt"), "555-1234,2/25/2008,Dock,DEA,2\r\n555-1234,2/24/2008,NONE,DEA," + first +
                                              "\r\n555-9876,2/24/2008,NONE,DEA," + first + "\r\n");
    // --keep adds only what is new; --filter narrows the register.
    EXPECT_EQ(Cells({"patindex", "/d", "--key", "Phone", "--keep"}),
              (Table{{"Records", "Hits", "NewRows"}, {"2", "3", "0"}}));
    // The filter leaves only the Dock record: one record scanned, its one hit written.
    EXPECT_EQ(Cells({"patindex", "/d", "--key", "Phone", "--filter", "Source = 'Dock'"}),
              (Table{{"Records", "Hits", "NewRows"}, {"1", "1", "1"}}));
    EXPECT_EQ(Cells({"patindex", "/d", "--key", "Phone", "--no-raw"}),
              (Table{{"Records", "Hits", "NewRows"}, {"2", "0", "0"}}));
    // PatScan holds no rows after these runs.
    EXPECT_EQ(Cells({"query", "/d/ExDict.abs", "SELECT COUNT(*) FROM PatScan"}), (Table{{"EXPR_1"}, {"0"}}));
}

TEST_F(AnalysisVerbsTest, PatIndexRefusals) {
    Add({"MemHold=Call 555-1234 or 555-9876 today"});
    ExpectRefused(Cli({"patindex", "/d", "--key", "Nope"}), "Pattern key 'Nope' not found");
    // Leaving out --key is refused.
    EXPECT_EQ(Cli({"patindex", "/d"}).status, kExitRefused);
    // A key stored without the check (New/Edit in the grid) may be empty: the scan's message, exit 2.
    // (import reads its CSV from the disk)
    const std::filesystem::path csv =
        std::filesystem::temp_directory_path() / ("hadr-keys-" + std::to_string(::getpid()) + ".csv");
    // The temporary stream is flushed and closed at the end of this statement, before import reads
    // the file.
    std::ofstream(csv) << "PatName,PatChar\r\nEmpty,\r\n";
    const Run imported = Cli({"import", "/d/ExDict.abs", "PatKey", csv.string()});
    // The file is removed before any check that could end the test early.
    std::filesystem::remove(csv);
    EXPECT_EQ(imported.status, kExitOk) << imported.err;
    ExpectRefused(Cli({"patindex", "/d", "--key", "Empty"}),
                  "No Character Pattern template selected. Operation aborted.");
    // A refused scan leaves no PatternText.txt behind.
    EXPECT_EQ(File("/d/PatternText.txt"), "<missing>");
}

TEST_F(AnalysisVerbsTest, WordListAndStoreWords) {
    const std::string recno =
        Add({"Source=Dock Watch",
             "MemHold=Subject: Johnson reported that the shipment, arrived early at Dock 7 near here"});
    const Table words = Cells({"wordlist", "/d", recno});
    // Eight rows are the header plus seven words. RecNo numbers the words 1 to 7, Position is the
    // place in the text (Dock is 9), and Source is copied from the record.
    ASSERT_EQ(words.size(), 8u);
    EXPECT_EQ(words[0], (std::vector<std::string>{"RecNo", "Word", "Position", "Source"}));
    EXPECT_EQ(words[1], (std::vector<std::string>{"1", "Subject: Johnson", "1", "Dock Watch"}));
    EXPECT_EQ(words[7], (std::vector<std::string>{"7", "Dock", "9", "Dock Watch"}));
    // The first 24 bytes are the first listing line, CRLF included.
    EXPECT_EQ(File("/d/WordExt.txt").substr(0, 24), "Subject: Johnson     1\r\n");

    // --row picks words by their temporary RecNo, and the message counts only the words actually
    // added.
    Run run = Cli({"storewords", "/d", "--row", "2", "--row", "4"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, "2 non-duplicate selected words have been added to permanent word list.\n");
    // --all adds 5: the seven words minus the two already stored by --row.
    run = Cli({"storewords", "/d", "--all"});
    EXPECT_EQ(run.out, "5 non-duplicate selected words have been added to permanent word list.\n");
    EXPECT_EQ(Cells({"query", "/d/ExDict.abs",
                     "SELECT Word, DocuCount, TotalCount FROM WordList WHERE Word = 'reported' OR Word = 'that'"}),
              (Table{{"Word", "DocuCount", "TotalCount"}, {"reported", "0", "1"}, {"that", "1", "0"}}));
    // An unknown row is refused by its RecNo. Giving no selection, or both --all and --row, is
    // refused too.
    ExpectRefused(Cli({"storewords", "/d", "--row", "99"}), "Temporary word RecNo 99 not found");
    EXPECT_EQ(Cli({"storewords", "/d"}).status, kExitRefused);
    EXPECT_EQ(Cli({"storewords", "/d", "--all", "--row", "1"}).status, kExitRefused);
}

// The three refusals are an Unknown source, raw data that is too short and a RECNO that does not
// exist. None of them writes WordExt.txt.
TEST_F(AnalysisVerbsTest, WordListRefusals) {
    const std::string unknown = Add({"Source=Unknown", "MemHold=plenty of raw data in this record"});
    const std::string shortData = Add({"Source=Dock", "MemHold=too short"});
    ExpectRefused(Cli({"wordlist", "/d", unknown}), "No SOURCE entered.  You must have a source for the word list.");
    ExpectRefused(Cli({"wordlist", "/d", shortData}), "Raw data too short for a word list");
    ExpectRefused(Cli({"wordlist", "/d", "77"}), "Record RECNO 77 not found");
    EXPECT_EQ(File("/d/WordExt.txt"), "<missing>");
}

}  // namespace
}  // namespace hadr::cli
