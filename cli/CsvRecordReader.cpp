/*
 * Turns a CSV stream into records of one table. The constructor reads the header row and maps each
 * cell to a field position. For the lookup, names are converted from UTF-8 to Windows-1252. Next
 * fills a record of the schema's full width, converts each mapped cell with TextToValue and turns
 * conversion errors into CsvError. The error names the cell's own line and column. The same CsvRow
 * is reused for every row.
 */
#include "cli/CsvRecordReader.h"

#include <algorithm>

#include "cli/FieldText.h"
#include "store/common/Format.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

using quorvane::Format;
using quorvane::Record;
using quorvane::TableSchema;

namespace {

// The field position of each header cell.
std::vector<int> MapHeader(const CsvRow& header, const std::string& tableName, const TableSchema& schema) {
    std::vector<int> fields;
    for (size_t c = 0; c < header.cells.size(); ++c) {
        const int column = static_cast<int>(c) + 1;
        // FieldIndex gives a negative number when the table has no such field.
        const int field = schema.FieldIndex(quorvane::Utf8ToWindows1252(header.cells[c]));
        if (field < 0) {
            throw CsvError(header.line, column,
                           "the table " + quorvane::Windows1252ToUtf8(tableName) + " has no field named '" +
                               header.cells[c] + "'");
        }
        if (std::find(fields.begin(), fields.end(), field) != fields.end()) {
            throw CsvError(header.line, column, "the field '" + header.cells[c] + "' is named twice");
        }
        // Called only for its check: a field without a text form is refused while the header is
        // read, before any row is.
        RequireTextForm(schema.fields[static_cast<size_t>(field)]);
        fields.push_back(field);
    }
    return fields;
}

}  // namespace

CsvRecordReader::CsvRecordReader(std::istream& in, const std::string& tableName, const TableSchema& schema)
    : m_csv(in), m_schema(schema) {
    if (!m_csv.Next(m_row)) throw CsvError(1, 1, "the file has no header row naming the fields");
    m_fields = MapHeader(m_row, tableName, schema);
}

bool CsvRecordReader::Next(Record& record) {
    for (;;) {
        if (!m_csv.Next(m_row)) return false;
        // A blank line is no record, unless the table has a single column and it stands for null.
        if (m_fields.size() > 1 && m_row.cells.size() == 1 && m_row.cells[0].empty()) continue;
        break;
    }
    if (m_row.cells.size() != m_fields.size()) {
        // Picks the first cell beyond the header when the row is too long: with 3 header cells, a
        // 4-cell row gives 3 + 1 = 4. A 2-cell row gives 2 + 0 = 2, its own last cell.
        const size_t column = std::min(m_row.cells.size(), m_fields.size()) + (m_row.cells.size() > m_fields.size());
        throw CsvError(m_row.line, static_cast<int>(column),
                       Format("the row has %zu cells; the header has %zu", m_row.cells.size(), m_fields.size()));
    }
    // Every field starts as Value{}, so fields the header leaves out keep that value.
    record.assign(m_schema.fields.size(), quorvane::Value{});
    for (size_t c = 0; c < m_row.cells.size(); ++c) {
        const size_t f = static_cast<size_t>(m_fields[c]);
        const quorvane::FieldDef& field = m_schema.fields[f];
        try {
            record[f] = TextToValue(field, m_row.cells[c]);
        } catch (const FieldTextError& e) {
            // The cell's own line is used, which is later than the row's line when an earlier
            // quoted cell spans line breaks.
            throw CsvError(m_row.cellLines[c], static_cast<int>(c) + 1,
                           quorvane::Windows1252ToUtf8(field.name) + ": " + e.what());
        }
    }
    return true;
}

}  // namespace hadr::cli
