#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/Csv.h"

namespace hadr::cli {
namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows Cells(const std::vector<CsvRow>& rows) {
    Rows out;
    for (const CsvRow& row : rows) out.push_back(row.cells);
    return out;
}

std::vector<int> Lines(const std::vector<CsvRow>& rows) {
    std::vector<int> out;
    for (const CsvRow& row : rows) out.push_back(row.line);
    return out;
}

struct ParseCase {
    const char* what;
    std::string text;
    Rows rows;
    std::vector<int> lines;
};

TEST(CsvTest, ParsesRecordsAndCells) {
    const std::vector<ParseCase> cases = {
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
    for (const ParseCase& c : cases) {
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

TEST(CsvTest, MalformedTextNamesLineAndColumn) {
    const std::vector<ErrorCase> cases = {
        {"quoted cell never closed", "a,b\r\n1,\"open\r\nmore", 2, 2},
        {"text after the closing quote", "a,b\r\n\"x\"y,2\r\n", 2, 1},
        {"text after a closing quote on a later line", "a,b\r\n1,\"x\r\ny\"z\r\n", 3, 2},
        {"quote inside an unquoted cell", "a,b,c\r\n1,2,th\"is\r\n", 2, 3},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ParseCsv(c.text);
            ADD_FAILURE() << "no error";
        } catch (const CsvError& e) {
            EXPECT_EQ(e.Line(), c.line);
            EXPECT_EQ(e.Column(), c.column);
            EXPECT_EQ(std::string(e.what()).rfind(
                          "line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ": ", 0),
                      0u)
                << e.what();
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
    EXPECT_EQ(CsvRecord({"a", "", "b,c"}), "a,,\"b,c\"\r\n");
}

TEST(CsvTest, WrittenRecordsReadBackUnchanged) {
    const Rows rows = {
        {"REFERRER", "MemHold", "Empty"},
        {"O'Brien, Mary", "line one\r\nline two\n\r\"quoted\", yes", ""},
        {"M\xC3\xBCller, Jos\xC3\xA9", "\xE2\x82\2541,250 wire", "x"},
        {",", "\"", "\r"},
    };
    std::string text;
    for (const auto& row : rows) text += CsvRecord(row);
    EXPECT_EQ(Cells(ParseCsv(text)), rows);
}

}  // namespace
}  // namespace hadr::cli
