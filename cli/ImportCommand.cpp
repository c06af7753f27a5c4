#include "cli/ImportCommand.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "cli/Csv.h"
#include "cli/FieldText.h"
#include "store/common/Format.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

using quorvane::Format;
using quorvane::Record;
using quorvane::TableSchema;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("Cannot open file '" + path + "': " + std::strerror(errno));
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) throw std::runtime_error("Cannot read file '" + path + "': " + std::strerror(errno));
    return content.str();
}

// The field position of each header cell.
std::vector<int> MapHeader(const CsvRow& header, const std::string& tableName, const TableSchema& schema) {
    std::vector<int> fields;
    for (size_t c = 0; c < header.cells.size(); ++c) {
        const int column = static_cast<int>(c) + 1;
        const int field = schema.FieldIndex(quorvane::Utf8ToWindows1252(header.cells[c]));
        if (field < 0) {
            throw CsvError(header.line, column,
                           "the table " + quorvane::Windows1252ToUtf8(tableName) + " has no field named '" +
                               header.cells[c] + "'");
        }
        if (std::find(fields.begin(), fields.end(), field) != fields.end()) {
            throw CsvError(header.line, column, "the field '" + header.cells[c] + "' is named twice");
        }
        RequireTextForm(schema.fields[static_cast<size_t>(field)]);
        fields.push_back(field);
    }
    return fields;
}

Record ToRecord(const CsvRow& row, const std::vector<int>& fields, const TableSchema& schema) {
    if (row.cells.size() != fields.size()) {
        const size_t column = std::min(row.cells.size(), fields.size()) + (row.cells.size() > fields.size());
        throw CsvError(row.line, static_cast<int>(column),
                       Format("the row has %zu cells; the header has %zu", row.cells.size(), fields.size()));
    }
    Record record(schema.fields.size());
    for (size_t c = 0; c < row.cells.size(); ++c) {
        const quorvane::FieldDef& field = schema.fields[static_cast<size_t>(fields[c])];
        try {
            record[static_cast<size_t>(fields[c])] = TextToValue(field, row.cells[c]);
        } catch (const FieldTextError& e) {
            throw CsvError(row.cellLines[c], static_cast<int>(c) + 1,
                           quorvane::Windows1252ToUtf8(field.name) + ": " + e.what());
        }
    }
    return record;
}

}  // namespace

std::vector<Record> RecordsFromCsv(const std::string& text, const std::string& tableName, const TableSchema& schema) {
    const std::vector<CsvRow> rows = ParseCsv(text);
    if (rows.empty()) throw CsvError(1, 1, "the file has no header row naming the fields");
    const std::vector<int> fields = MapHeader(rows[0], tableName, schema);
    std::vector<Record> records;
    for (size_t r = 1; r < rows.size(); ++r) {
        // A blank line is no record, unless the table has a single column and it stands for null.
        if (fields.size() > 1 && rows[r].cells.size() == 1 && rows[r].cells[0].empty()) continue;
        records.push_back(ToRecord(rows[r], fields, schema));
    }
    return records;
}

ImportCommand::ImportCommand()
    : StoreCommand("import", "Appends the rows of a CSV file (header row of field names) to a table.",
                   {"STORE", "TABLE", "FILE"}, {}, false) {}

int ImportCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::string& path = args.positionals[2];
    const std::string text = ReadFile(path);
    const std::shared_ptr<quorvane::Store> store = OpenStore(args, io);
    const std::shared_ptr<quorvane::StoredTable> table = store->OpenTable(EngineName(args.positionals[1]));

    std::vector<Record> records;
    try {
        records = RecordsFromCsv(text, table->Name(), table->Schema());
    } catch (const CsvError& e) {
        throw std::runtime_error(path + " " + e.what());
    }

    size_t imported = 0;
    try {
        while (imported < records.size()) {
            const size_t end = std::min(records.size(), imported + kImportBatch);
            store->BeginTransaction();
            for (size_t i = imported; i < end; ++i) table->Insert(records[i]);
            store->Commit();
            imported = end;
        }
    } catch (...) {
        if (store->InTransaction()) store->Rollback();
        if (imported) io.out << imported << " records were imported before the error.\n";
        throw;
    }
    io.out << "Imported " << imported << " records into " << quorvane::Windows1252ToUtf8(table->Name()) << ".\n";
    return kExitOk;
}

}  // namespace hadr::cli
