// Comma-separated text as RFC 4180 has it: cells separated by ",", records by a line end, a cell in
// double quotes may hold commas, line breaks and doubled quotes. Pure functions over bytes; the
// command line keeps the text in UTF-8.
#pragma once

#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hadr::cli {

// A malformed text or cell, with the place it was found (both counted from 1; the column is the
// cell's number within its record).
class CsvError : public std::runtime_error {
public:
    CsvError(int line, int column, const std::string& problem);
    int Line() const { return m_line; }
    int Column() const { return m_column; }
    const std::string& Problem() const { return m_problem; }

private:
    int m_line;
    int m_column;
    std::string m_problem;
};

struct CsvRow {
    int line = 0;  // the line the record starts on
    std::vector<std::string> cells;
    std::vector<int> cellLines;  // the line each cell starts on
};

// Splits a text into records. Records end with CR LF, LF or CR; line breaks inside quoted cells are
// kept byte for byte. A leading UTF-8 byte order mark and the line end after the last record are
// dropped. Throws CsvError for a quote inside an unquoted cell, text after a closing quote, or a
// quoted cell that is never closed.
std::vector<CsvRow> ParseCsv(std::string_view text);

// The records of a stream one at a time, as ParseCsv reads them from the whole text, holding only the
// record being read and a buffer of the stream (grown only for a record longer than the buffer).
class CsvReader {
public:
    static constexpr size_t kDefaultChunk = 1 << 20;
    explicit CsvReader(std::istream& in, size_t chunk = kDefaultChunk);

    // The next record into `row`; false at the end of the text. Throws CsvError as ParseCsv does, and
    // std::runtime_error when the stream cannot be read.
    bool Next(CsvRow& row);

private:
    // Appends up to `amount` bytes of the stream to the buffer; false when none came.
    bool Fill(size_t amount);

    std::istream& m_in;
    size_t m_chunk;
    std::string m_buffer;
    size_t m_pos = 0;  // where the next record starts in m_buffer
    int m_line = 1;    // the line it starts on
    bool m_eof = false;
    bool m_started = false;
};

// A cell as written: in quotes (inner quotes doubled) when it holds a comma, a quote, CR or LF.
std::string CsvCell(std::string_view text);
// One record: the cells joined by "," and ended by CR LF. A record of one empty cell is written as ""
// so that it is not an empty line.
std::string CsvRecord(const std::vector<std::string>& cells);

}  // namespace hadr::cli
