#include "cli/Csv.h"

#include <algorithm>

#include "store/common/Format.h"

namespace hadr::cli {

CsvError::CsvError(int line, int column, const std::string& problem)
    : std::runtime_error(quorvane::Format("line %d, column %d: %s", line, column, problem.c_str())),
      m_line(line),
      m_column(column),
      m_problem(problem) {}

namespace {

// The text ran out before the record did, and more of it may follow (a reader's buffer).
struct NeedMoreText {};

// Reads records from a text, cell by cell; `line` follows every line break, also those inside quotes.
// With `final` false the text is a buffer that more may follow: a record that runs into its end
// throws NeedMoreText, and is read again from its start once the buffer holds more.
class CsvParser {
public:
    CsvParser(std::string_view text, size_t pos, int line, bool final)
        : m_text(text), m_pos(pos), m_line(line), m_final(final) {}

    size_t Pos() const { return m_pos; }
    int Line() const { return m_line; }

    // The row's strings keep their storage from the row before, so that a reader's rows cost no
    // allocation once the cells have grown to their widths.
    void Record(CsvRow& row) {
        row.line = m_line;
        size_t cells = 0;
        bool more = true;
        while (more) {
            if (cells == row.cells.size()) {
                row.cells.emplace_back();
                row.cellLines.emplace_back();
            }
            row.cellLines[cells] = m_line;
            Cell(static_cast<int>(cells) + 1, row.cells[cells]);
            ++cells;
            more = AtComma();
            if (more) ++m_pos;
        }
        row.cells.resize(cells);
        row.cellLines.resize(cells);
        SkipLineEnd();
    }

private:
    bool AtEnd() const {
        if (m_pos < m_text.size()) return false;
        if (!m_final) throw NeedMoreText{};
        return true;
    }
    bool AtComma() const { return !AtEnd() && m_text[m_pos] == ','; }
    bool AtLineEnd() const { return !AtEnd() && (m_text[m_pos] == '\r' || m_text[m_pos] == '\n'); }
    // The end of the run of characters from m_pos on that none of `stops` ends (a search within
    // the text read so far; AtEnd then tells whether the run went to its end).
    size_t RunEnd(const char* stops) const {
        const size_t end = m_text.find_first_of(stops, m_pos);
        return end == std::string_view::npos ? m_text.size() : end;
    }

    void SkipLineEnd() {
        if (AtEnd()) return;
        if (m_text[m_pos] == '\r') {
            ++m_pos;
            if (!AtEnd() && m_text[m_pos] == '\n') ++m_pos;
        } else {
            ++m_pos;
        }
        ++m_line;
    }

    void Cell(int column, std::string& cell) {
        cell.clear();
        if (!AtEnd() && m_text[m_pos] == '"') return QuotedCell(column, cell);
        const size_t start = m_pos;
        m_pos = RunEnd(",\r\n\"");
        if (!AtEnd() && m_text[m_pos] == '"')
            throw CsvError(m_line, column, "a quote inside a cell that does not start with one");
        cell.assign(m_text, start, m_pos - start);
    }

    void QuotedCell(int column, std::string& cell) {
        const int startLine = m_line;
        ++m_pos;  // opening quote
        for (;;) {
            const size_t run = RunEnd("\"\r\n");
            cell.append(m_text, m_pos, run - m_pos);
            m_pos = run;
            if (AtEnd()) throw CsvError(startLine, column, "a quoted cell is not closed");
            const char c = m_text[m_pos++];
            if (c == '"') {
                if (!AtEnd() && m_text[m_pos] == '"') {
                    cell += '"';
                    ++m_pos;
                    continue;
                }
                if (!AtEnd() && !AtComma() && !AtLineEnd()) {
                    throw CsvError(m_line, column, "text after the closing quote of a cell");
                }
                return;
            }
            // CR LF counts as one line break, as CR or LF alone does.
            if (c == '\n' || (c == '\r' && (AtEnd() || m_text[m_pos] != '\n'))) ++m_line;
            cell += c;
        }
    }

    std::string_view m_text;
    size_t m_pos;
    int m_line;
    bool m_final;
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::vector<CsvRow> ParseCsv(std::string_view text) {
    const size_t start = text.substr(0, 3) == kByteOrderMark ? 3 : 0;
    CsvParser parser(text, start, 1, true);
    std::vector<CsvRow> rows;
    while (parser.Pos() < text.size()) {
        CsvRow row;
        parser.Record(row);
        rows.push_back(std::move(row));
    }
    return rows;
}

CsvReader::CsvReader(std::istream& in, size_t chunk) : m_in(in), m_chunk(chunk ? chunk : 1) {}

bool CsvReader::Fill(size_t amount) {
    if (m_eof) return false;
    const size_t old = m_buffer.size();
    m_buffer.resize(old + amount);
    m_in.read(m_buffer.data() + old, static_cast<std::streamsize>(amount));
    const size_t got = static_cast<size_t>(m_in.gcount());
    m_buffer.resize(old + got);
    if (m_in.bad()) throw std::runtime_error("the file cannot be read");
    if (got < amount) m_eof = true;
    return got > 0;
}

bool CsvReader::Next(CsvRow& row) {
    if (!m_started) {
        m_started = true;
        while (m_buffer.size() < kByteOrderMark.size() && Fill(m_chunk)) {
        }
        if (std::string_view(m_buffer).substr(0, 3) == kByteOrderMark) m_pos = 3;
    }
    for (;;) {
        if (m_pos == m_buffer.size()) {
            // Drop what was read; an empty buffer at the end of the stream is the end of the text.
            m_buffer.clear();
            m_pos = 0;
            if (!Fill(m_chunk)) return false;
        }
        CsvParser parser(m_buffer, m_pos, m_line, m_eof);
        try {
            parser.Record(row);
        } catch (const NeedMoreText&) {
            // Keep the record's start and read more after it; a record longer than the buffer doubles
            // it, so that reading it again from its start costs no more than reading it once.
            m_buffer.erase(0, m_pos);
            m_pos = 0;
            Fill(std::max(m_chunk, m_buffer.size()));
            continue;
        }
        m_pos = parser.Pos();
        m_line = parser.Line();
        return true;
    }
}

std::string CsvCell(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string CsvRecord(const std::vector<std::string>& cells) {
    // A record of one empty cell would be an empty line, which CSV readers skip or read as no cells.
    if (cells.size() == 1 && cells[0].empty()) return "\"\"\r\n";
    std::string out;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i) out += ',';
        out += CsvCell(cells[i]);
    }
    return out + "\r\n";
}

}  // namespace hadr::cli
