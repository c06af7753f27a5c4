/*
 * Prints a table's layout. Execute opens the store read-only, looks the table up by its engine
 * name and passes its name and schema to DescribeSchema. DescribeSchema builds the whole listing
 * as one UTF-8 string. Field and index names share one padded column, so types and column lists
 * start at the same place.
 */
#include "cli/SchemaCommand.h"

#include <algorithm>

#include "store/platform/Windows1252.h"

namespace hadr::cli {

using quorvane::Windows1252ToUtf8;

namespace {

// Never truncates: a text already at or past width comes back unchanged.
std::string Padded(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string TypeText(const quorvane::FieldDef& field) {
    std::string text = quorvane::FieldTypeName(field.type);
    // A zero size is left off, so a type without a length prints as its bare name.
    if (field.size) text += "(" + std::to_string(field.size) + ")";
    return text;
}

// Columns are joined with ", " and each column's flags follow it; the index's own flags come last
// after two spaces, e.g. "Name DESC, Id  PRIMARY".
std::string ColumnsText(const quorvane::IndexDef& index) {
    std::string text;
    for (const quorvane::IndexColumn& column : index.columns) {
        if (!text.empty()) text += ", ";
        text += Windows1252ToUtf8(column.fieldName);
        if (column.descending) text += " DESC";
        if (column.caseInsensitive) text += " NOCASE";
    }
    if (index.primary) text += "  PRIMARY";
    if (index.unique) text += "  UNIQUE";
    return text;
}

}  // namespace

SchemaCommand::SchemaCommand()
    : StoreCommand("schema", "Shows a table's fields and indexes.", {"STORE", "TABLE"}, {}, true) {}

int SchemaCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::shared_ptr<quorvane::Store> store = OpenStore(args, io);
    const std::shared_ptr<quorvane::StoredTable> table = store->OpenTable(EngineName(args.positionals[1]));
    io.out << DescribeSchema(table->Name(), table->Schema());
    return kExitOk;
}

std::string DescribeSchema(const std::string& tableName, const quorvane::TableSchema& schema) {
    size_t width = 0;
    // The width is the longest field or index name plus two spaces of gap; names of 4 and 9 bytes
    // give 11.
    for (const quorvane::FieldDef& field : schema.fields) width = std::max(width, field.name.size());
    for (const quorvane::IndexDef& index : schema.indexes) width = std::max(width, index.name.size());
    width += 2;

    std::string text = "Table " + Windows1252ToUtf8(tableName) + "\nFields:\n";
    for (const quorvane::FieldDef& field : schema.fields) {
        text += "  " + Padded(Windows1252ToUtf8(field.name), width) + TypeText(field) + "\n";
    }
    text += "Indexes:\n";
    // An index-less table still gets its Indexes heading, followed by "(none)".
    if (schema.indexes.empty()) text += "  (none)\n";
    for (const quorvane::IndexDef& index : schema.indexes) {
        text += "  " + Padded(Windows1252ToUtf8(index.name), width) + ColumnsText(index) + "\n";
    }
    return text;
}

}  // namespace hadr::cli
