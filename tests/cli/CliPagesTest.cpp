// hadr-cli pages: the list of a store's pages, one page decoded, and what it says of damage.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/CliProcess.h"

namespace hadr::cli::test {
namespace {

// A store with three register records, one with a known referrer; the first page of the list whose
// line matches is found by FindPage.
class CliPages : public ::testing::Test {
protected:
    // The three records include a quoted referrer that holds a comma and non-ASCII letters, and a
    // record with an empty Source.
    void SetUp() override {
        ASSERT_EQ(Init(m_folder.Path(), 0).status, 0);
        WriteAll(m_folder / "in.csv", "REFERRER,Source\r\n\"M\xC3\xBCller, Zo\xC3\xAB\",Harbor\r\nDoe,Tip\r\nRoe,\r\n");
        ASSERT_EQ(RunCli({"import", Main(), "Ledgra", m_folder / "in.csv", "--password", kPassword}).status, 0);
    }

    std::string Main() const { return m_folder / "LedgroD.abs"; }
    // Extra arguments such as a page number go after the password.
    CliRun Pages(const std::vector<std::string>& more = {}) {
        std::vector<std::string> args{"pages", Main(), "--password", kPassword};
        args.insert(args.end(), more.begin(), more.end());
        return RunCli(args);
    }
    // The number of the first listed page whose line matches the pattern.
    std::optional<std::string> FindPage(const std::string& list, const std::string& pattern) {
        for (const std::string& line : LinesOf(list)) {
            std::smatch match;
            if (std::regex_search(line, match, std::regex("^([0-9]+) .*" + pattern))) return match[1].str();
        }
        return std::nullopt;
    }

    TempFolder m_folder;
};

TEST_F(CliPages, TheListHasALineForEveryPageAndNamesWhatItHolds) {
    const CliRun run = Pages();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = LinesOf(run.out);
    ASSERT_GE(lines.size(), 3u);
    std::smatch count;
    // The summary line fixes the format, the page size, the closed state and the cipher, and
    // captures the page count.
    ASSERT_TRUE(std::regex_search(lines[0], count,
                                  std::regex("^Store: format 5\\.13, page size 4096, 8 pages per "
                                             "extent, ([0-9]+) pages, .*state 2 \\(closed "
                                             "correctly\\), encrypted with cipher 0 "
                                             "\\(Rijndael_128\\)$")))
        << lines[0];
    // The list has one line per page plus the summary and the header: 30 pages would give 32
    // lines.
    EXPECT_EQ(lines.size(), std::stoul(count[1]) + 2);
    EXPECT_EQ(lines[1], "Page    Type                      Used  Next    Table         Writes  Content");
    EXPECT_EQ(lines[2].rfind("0       PFS Page                  yes   -1      -", 0), 0u) << lines[2];
    // Each of these kinds of content must be on some page. "3 of 7 slots used" is the three
    // imported records.
    for (const char* holds :
         {"FileSystemDirectory Page .*system directory, 10 bytes", "TableList Page .*table list, 816 bytes",
          "TableMetaData Page .*metadata file of table Ledgra", "TableMostUpdated Page .*counters file of table Ledgra",
          "TableLocks Page .*lock file of table adminlc",
          "TableIndex Page .*leaf, 3 entries.*index Referrer of table Ledgra",
          "TableIndex Page .*record-page index of table Ledgra", "TableRecord Page .*Ledgra .*3 of 7 slots used"}) {
        EXPECT_TRUE(FindPage(run.out, holds)) << holds;
    }
}

// For each kind of page, this finds its number in the list and dumps that page. The first line
// must start "Page N of", and the expected lines must follow in the given order.
TEST_F(CliPages, OnePageIsDecodedAsItsTypeLaysItOut) {
    const std::string list = Pages().out;
    struct Case {
        std::string pattern;             // finds the page in the list
        std::vector<std::string> lines;  // lines its dump holds, in order
    };
    const std::vector<Case> cases = {
        {"PFS Page", {"Header: mark \"ABSP\"", "Pages in use: 0-"}},
        {"system directory",
         {"First page of the system directory: header length 10, stored length 10, length before compression 10, "
          "compression 0",
          "Entry kind 1 \\(table list\\): first page [0-9]+", "Entry kind 2 \\(connection slots\\): first page 3"}},
        {"table list", {"Table Ledgra: number 1, metadata page [0-9]+, counters page [0-9]+, lock file page [0-9]+"}},
        {"metadata file of table Ledgra",
         {"compression 1$", "Table Ledgra", "  REFERRER +STRING\\(50\\)", "Indexes:", "Tree roots: record-page index"}},
        {"counters file of table Ledgra", {"Record count 3, change counter 3, last auto-increment values: 3"}},
        {"TableRecord Page .*Ledgra",
         {"Records of table Ledgra: record width [0-9]+, 7 slots, 3 used",
          "Slot 0:", "  REFERRER = M\xC3\xBCller, Zo\xC3\xAB", "  RECNO = 1", "  Source = Harbor",
          "Slot 2:", "  REFERRER = Roe", "  Source = $"}},
        {"index Referrer of table Ledgra",
         {"B-tree page of the index Referrer of table Ledgra: root 1, leaf 1, first root 1, prior -1, next -1, "
          "reference flag 0, key length 28, 3 entries, extra length 0",
          "  0: key 00446F65.* \"\\\\x00Doe\\\\x00.* -> record [0-9]+/1"}},
        {"record-page index of table Ledgra", {"key length 4, 1 entries", "  0: page [0-9]+ -> 3"}},
        {"Empty Page", {"all 4056 bytes are zero"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::optional<std::string> page = FindPage(list, c.pattern);
        ASSERT_TRUE(page) << list;
        const CliRun run = Pages({*page});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = LinesOf(run.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].rfind("Page " + *page + " of ", 0), 0u) << lines[0];
        // The search for each expected line starts where the previous one matched. A line that is
        // never found leaves at at the end, so the lines after it fail too.
        size_t at = 1;
        for (const std::string& expected : c.lines) {
            while (at < lines.size() && !std::regex_search(lines[at], std::regex(expected))) ++at;
            EXPECT_LT(at, lines.size()) << "no line '" << expected << "' in order in:\n" << run.out;
        }
    }
}

TEST_F(CliPages, DamageAndMistakes) {
    const std::string list = Pages().out;
    const std::optional<std::string> record = FindPage(list, "TableRecord Page .*Ledgra");
    ASSERT_TRUE(record);
    // One byte of the encrypted data area changed: the page no longer passes its checksum.
    std::string bytes = ReadAll(Main());
    // The byte sits at 380 + page × 4096 + 140. For page 5 that is 20,620.
    const size_t at = 380 + std::stoul(*record) * 4096 + 40 + 100;
    // XOR with a nonzero mask always changes the byte.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    WriteAll(Main(), bytes);
    // The list still covers every page but exits 1, and the damaged page's line reports the CRC
    // failure with its page number.
    const CliRun damagedList = Pages();
    EXPECT_EQ(damagedList.status, 1);
    EXPECT_TRUE(FindPage(damagedList.out,
                         "TableRecord Page .*cannot be read: Decrypt page error. Check CRC failed. "
                         "PageNo: " +
                             *record))
        << damagedList.out;
    const CliRun damagedPage = Pages({*record});
    EXPECT_EQ(damagedPage.status, 1);
    EXPECT_NE(damagedPage.out.find("The data cannot be read: Decrypt page error"), std::string::npos)
        << damagedPage.out;

    // A page past the end is refused with exit 2.
    ExpectRefused(Pages({"100000"}), "The store has no page 100000: its pages are 0 to ");
    const CliRun notANumber = Pages({"seven"});
    EXPECT_EQ(notANumber.status, 2);
    // Usage errors exit 2 with text that may run past one line, so only the start is checked.
    EXPECT_EQ(notANumber.err.rfind("PAGE is a page number (0 or more).", 0), 0u) << notANumber.err;
    const CliRun tooMany = Pages({"1", "2"});
    EXPECT_EQ(tooMany.status, 2);
    EXPECT_EQ(tooMany.err.rfind("Usage: hadr-cli pages STORE [PAGE] [--password P]", 0), 0u) << tooMany.err;
    EXPECT_NE(RunCli({"help"}).out.find("  pages   Lists the pages of a store"), std::string::npos);
}

}  // namespace
}  // namespace hadr::cli::test
