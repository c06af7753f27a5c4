#include "cli/Csv.h"

#include "store/common/Format.h"

namespace hadr::cli {

CsvError::CsvError(int line, int column, const std::string& problem)
    : std::runtime_error(quorvane::Format("line %d, column %d: %s", line, column, problem.c_str())),
      m_line(line),
      m_column(column),
      m_problem(problem) {}

namespace {

// Walks the text once, cell by cell; `line` follows every line break, also those inside quotes.
class CsvParser {
public:
    explicit CsvParser(std::string_view text) : m_text(text) {
        if (m_text.substr(0, 3) == "\xEF\xBB\xBF") m_pos = 3;
    }

    std::vector<CsvRow> Parse() {
        std::vector<CsvRow> rows;
        while (m_pos < m_text.size()) {
            CsvRow row;
            row.line = m_line;
            bool more = true;
            while (more) {
                row.cellLines.push_back(m_line);
                row.cells.push_back(Cell(static_cast<int>(row.cells.size()) + 1));
                more = AtComma();
                if (more) ++m_pos;
            }
            SkipLineEnd();
            rows.push_back(std::move(row));
        }
        return rows;
    }

private:
    bool AtEnd() const { return m_pos >= m_text.size(); }
    bool AtComma() const { return !AtEnd() && m_text[m_pos] == ','; }
    bool AtLineEnd() const { return !AtEnd() && (m_text[m_pos] == '\r' || m_text[m_pos] == '\n'); }

    void SkipLineEnd() {
        if (AtEnd()) return;
        if (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n') ++m_pos;
        ++m_pos;
        ++m_line;
    }

    std::string Cell(int column) {
        if (!AtEnd() && m_text[m_pos] == '"') return QuotedCell(column);
        std::string cell;
        while (!AtEnd() && !AtComma() && !AtLineEnd()) {
            if (m_text[m_pos] == '"')
                throw CsvError(m_line, column, "a quote inside a cell that does not start with one");
            cell += m_text[m_pos++];
        }
        return cell;
    }

    std::string QuotedCell(int column) {
        const int startLine = m_line;
        ++m_pos;  // opening quote
        std::string cell;
        for (;;) {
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
                return cell;
            }
            // CR LF counts as one line break, as CR or LF alone does.
            if (c == '\n' || (c == '\r' && (AtEnd() || m_text[m_pos] != '\n'))) ++m_line;
            cell += c;
        }
    }

    std::string_view m_text;
    size_t m_pos = 0;
    int m_line = 1;
};

}  // namespace

std::vector<CsvRow> ParseCsv(std::string_view text) {
    return CsvParser(text).Parse();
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
    std::string out;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i) out += ',';
        out += CsvCell(cells[i]);
    }
    return out + "\r\n";
}

}  // namespace hadr::cli
