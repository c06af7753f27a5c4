/*
 * Tests the CSV reader and writer from cli/Csv.h: ParseCsv on whole text, CsvReader on a stream
 * taken a few bytes at a time, and CsvCell and CsvRecord for writing. One table of parse cases and
 * one of error cases are run through both readers, so the stream reader must give the same cells,
 * record lines, cell lines and error positions as ParseCsv, whatever the chunk size. The writer
 * tests check when cells are quoted and that written records parse back unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Csv.h"

namespace hadr::cli {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Keeps only the cells of each row so that they compare directly with an expected table.
Rows Cells(const std::vector<CsvRow>& rows) {
    Rows out;
    for (const CsvRow& row : rows) out.push_back(row.cells);
    return out;
}

// The line on which each record starts.
std::vector<int> Lines(const std::vector<CsvRow>& rows) {
    std::vector<int> out;
    for (const CsvRow& row : rows) out.push_back(row.line);
    return out;
}

// lines holds each record's starting line, where every line break counts, including those inside
// quoted cells.
struct ParseCase {
    const char* what;
    std::string text;
    Rows rows;
    std::vector<int> lines;
};

const std::vector<ParseCase>& ParseCases() {
    static const std::vector<ParseCase> cases = {
        {"CR LF line ends", "a,b,c\r\n1,2,3\r\n", {{"a", "b", "c"}, {"1", "2", "3"}}, {1, 2}},
        {"no line end after the last record", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"LF line ends", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"CR line ends", "a\r1\r", {{"a"}, {"1"}}, {1, 2}},
        {"comma inside quotes", "\"x,y\",z", {{"x,y", "z"}}, {1}},
        {"doubled quotes", "\"He said \"\"hi\"\"\",\"\"\"\"", {{"He said \"hi\"", "\""}}, {1}},
        {"CR LF inside a quoted cell counts as a line",
         "\"l1\r\nl2\",b\r\nnext\r\n",
         {{"l1\r\nl2", "b"}, {"next"}},
         {1, 3}},
        {"LF CR inside a quoted cell kept byte for byte", "\"a\n\rb\",c\r\nd", {{"a\n\rb", "c"}, {"d"}}, {1, 4}},
        {"empty cells", ",,\r\nx,,\r\n", {{"", "", ""}, {"x", "", ""}}, {1, 2}},
        {"quoted empty cell", "\"\",a", {{"", "a"}}, {1}},
        {"blanks are part of a cell", " a , b ", {{" a ", " b "}}, {1}},
        {"byte order mark dropped", "\xEF\xBB\xBFName\r\nx\r\n", {{"Name"}, {"x"}}, {1, 2}},
        {"UTF-8 passes unchanged", "caf\xC3\xA9,\xE2\x82\2545\r\n", {{"caf\xC3\xA9", "\xE2\x82\2545"}}, {1}},
        {"blank line is a record of one empty cell", "a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}, {1, 2, 3}},
        {"empty text", "", {}, {}},
    };
    return cases;
}

TEST(CsvTest, ParsesRecordsAndCells) {
    for (const ParseCase& c : ParseCases()) {
        SCOPED_TRACE(c.what);
        const std::vector<CsvRow> rows = ParseCsv(c.text);
        EXPECT_EQ(Cells(rows), c.rows);
        EXPECT_EQ(Lines(rows), c.lines);
    }
}

TEST(CsvTest, CellLinesFollowLineBreaksInsideQuotes) {
    const std::vector<CsvRow> rows = ParseCsv("a,\"b\nc\nd\",e\r\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cellLines, (std::vector<int>{1, 1, 3}));
}

struct ErrorCase {
    const char* what;
    std::string text;
    int line;
    int column;
};

// Columns count cells from 1. An unclosed quote is reported on the line where its cell opened (2).
// Text after a closing quote is reported on the line where that quote closed (3).
const std::vector<ErrorCase>& ErrorCases() {
    static const std::vector<ErrorCase> cases = {
        {"quoted cell never closed", "a,b\r\n1,\"open\r\nmore", 2, 2},
        {"text after the closing quote", "a,b\r\n\"x\"y,2\r\n", 2, 1},
        {"text after a closing quote on a later line", "a,b\r\n1,\"x\r\ny\"z\r\n", 3, 2},
        {"quote inside an unquoted cell", "a,b,c\r\n1,2,th\"is\r\n", 2, 3},
    };
    return cases;
}

TEST(CsvTest, MalformedTextNamesLineAndColumn) {
    for (const ErrorCase& c : ErrorCases()) {
        SCOPED_TRACE(c.what);
        try {
            ParseCsv(c.text);
            ADD_FAILURE() << "no error";
        } catch (const CsvError& e) {
            EXPECT_EQ(e.Line(), c.line);
            EXPECT_EQ(e.Column(), c.column);
            // The message itself must begin with "line N, column M: ", the same numbers that
            // Line() and Column() give.
            EXPECT_EQ(std::string(e.what()).rfind(
                          "line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ": ", 0),
                      0u)
                << e.what();
        }
    }
}

// Reads every record of the text through a CsvReader that takes `chunk` bytes of the stream at a time.
std::vector<CsvRow> ReadInChunks(const std::string& text, size_t chunk) {
    std::istringstream in(text);
    CsvReader reader(in, chunk);
    std::vector<CsvRow> rows;
    // Next fills row and returns false at the end of the stream, so row is declared once and
    // reused.
    for (CsvRow row; reader.Next(row);) rows.push_back(row);
    return rows;
}

// Records, lines and errors come out of the stream as from the whole text, wherever the chunks end: on
// a quote, between CR and LF, inside the byte order mark, in a record longer than the buffer.
TEST(CsvTest, ReaderReadsAStreamAsTheWholeText) {
    std::vector<ParseCase> cases = ParseCases();
    // 10000 bytes is larger than every chunk except 1 << 20, so one quoted cell must be carried
    // across many refills.
    const std::string longCell(10000, 'x');
    cases.push_back({"record longer than the buffer",
                     "a,\"" + longCell + "\r\n" + longCell + "\"\r\nb,c\r",
                     {{"a", longCell + "\r\n" + longCell}, {"b", "c"}},
                     {1, 3}});
    // Chunks of 1 and 2 bytes split CR LF pairs, doubled quotes and the three-byte byte order
    // mark. 1 << 20 holds any case whole.
    for (const size_t chunk : {1, 2, 3, 5, 8, 64, 1 << 20}) {
        for (const ParseCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", chunk " + std::to_string(chunk));
            const std::vector<CsvRow> rows = ReadInChunks(c.text, chunk);
            EXPECT_EQ(Cells(rows), c.rows);
            EXPECT_EQ(Lines(rows), c.lines);
            const std::vector<CsvRow> whole = ParseCsv(c.text);
            // cellLines is compared only up to the shorter row count, because Cells above already
            // reports any difference in the count.
            for (size_t r = 0; r < std::min(rows.size(), whole.size()); ++r)
                EXPECT_EQ(rows[r].cellLines, whole[r].cellLines);
        }
        for (const ErrorCase& c : ErrorCases()) {
            SCOPED_TRACE(std::string(c.what) + ", chunk " + std::to_string(chunk));
            try {
                ReadInChunks(c.text, chunk);
                ADD_FAILURE() << "no error";
            } catch (const CsvError& e) {
                EXPECT_EQ(e.Line(), c.line);
                EXPECT_EQ(e.Column(), c.column);
            }
        }
    }
}

TEST(CsvTest, WritesCellsQuotedOnlyWhenNeeded) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\nonly", "\"lf\nonly\""},
        {"cr\ronly", "\"cr\ronly\""},
        {" blanks ", " blanks "},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& [cell, written] : cases) EXPECT_EQ(CsvCell(cell), written);
    // Only the cell holding a comma is quoted, and the record ends with CR LF.
    EXPECT_EQ(CsvRecord({"a", "", "b,c"}), "a,,\"b,c\"\r\n");
    // One empty cell is not an empty line, which readers would skip.
    EXPECT_EQ(CsvRecord({""}), "\"\"\r\n");
    // Two empty cells already give a comma, so no quotes are needed.
    EXPECT_EQ(CsvRecord({"", ""}), ",\r\n");
}

TEST(CsvTest, WrittenRecordsReadBackUnchanged) {
    // Includes cells holding just a comma, a quote and a CR, and single-cell rows that are empty,
    // so the writer's quoting must keep each of them a row of its own.
    const Rows rows = {
        {"REFERRER", "MemHold", "Empty"},
        {"O'Brien, Mary", "line one\r\nline two\n\r\"quoted\", yes", ""},
        {"M\xC3\xBCller, Jos\xC3\xA9", "\xE2\x82\2541,250 wire", "x"},
        {",", "\"", "\r"},
        {""},
        {"one"},
        {""},
    };
    std::string text;
    for (const auto& row : rows) text += CsvRecord(row);
    EXPECT_EQ(Cells(ParseCsv(text)), rows);
}

}  // namespace
}  // namespace hadr::cli
