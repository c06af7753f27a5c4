/*
 * Opens the store and the named table, resolves an optional index by name, checks that every field
 * has a text form, and compiles an optional filter. It then streams the records the filter shows
 * as CSV. The header row holds the field names converted from Windows-1252, and the same vector is
 * then reused as each record's row buffer.
 */
#include "cli/ExportCommand.h"

#include "cli/Csv.h"
#include "cli/FieldText.h"
#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/platform/Windows1252.h"
#include "store/sql/FilteredScan.h"

namespace hadr::cli {

ExportCommand::ExportCommand()
    : StoreCommand("export", "Writes the records of a table as CSV to standard output.", {"STORE", "TABLE"},
                   {{"index", "NAME", "the order of this index (physical order without it)"},
                    {"filter", "TEXT", "only the records this filter condition shows"},
                    {"case-insensitive", "", "the filter ignores letter case"},
                    {"no-partial-compare", "", "a trailing * in the filter's strings is an ordinary character"}},
                   true) {}

int ExportCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::shared_ptr<quorvane::Store> store = OpenStore(args, io);
    const std::shared_ptr<quorvane::StoredTable> table = store->OpenTable(EngineName(args.positionals[1]));
    const quorvane::TableSchema& schema = table->Schema();

    // -1 stands for physical order when no --index is given; ForEach receives it either way.
    int index = -1;
    if (const std::optional<std::string> indexName = args.Option("index")) {
        index = schema.IndexIndex(EngineName(*indexName));
        // An unknown index name raises the engine's own exception with its native code, so it
        // prints like any other engine error.
        if (index < 0) {
            throw quorvane::EABSException(quorvane::native::kCannotFindIndex,
                                          quorvane::Format("Cannot find index %s", EngineName(*indexName).c_str()));
        }
    }
    // Refuse before the first line is written rather than stop half way.
    std::vector<std::string> cells;
    for (const quorvane::FieldDef& field : schema.fields) {
        RequireTextForm(field);
        // The cells start out as the header row and later hold one value per schema field,
        // overwritten for each record.
        cells.push_back(quorvane::Windows1252ToUtf8(field.name));
    }
    // An empty filter text means no filter, as on a dataset.
    quorvane::TABSExpression filter;
    if (const std::optional<std::string> text = args.Option("filter"); text && !text->empty()) {
        const quorvane::SchemaFieldResolver resolver(schema, table->Name());
        // Case-insensitive matching is off unless the flag is given; partial compare is on unless
        // --no-partial-compare is given.
        const quorvane::ExpressionOptions options{args.Option("case-insensitive").has_value(),
                                                  !args.Option("no-partial-compare").has_value()};
        filter = quorvane::TABSExpression::CompileFilter(EngineName(*text), resolver, options);
    }
    // The scan finds every record the filter shows before it hands over the first, so a condition that
    // raises on some record writes nothing.
    bool headerWritten = false;
    quorvane::FilteredScan(*table, filter).ForEach(index, [&](const quorvane::RecordRef& ref) {
        // The header is written inside the callback, so it appears only once the scan has accepted
        // every record.
        if (!headerWritten) {
            io.out << CsvRecord(cells);
            headerWritten = true;
        }
        const quorvane::Record record = table->Read(ref);
        for (size_t i = 0; i < schema.fields.size(); ++i) cells[i] = ValueToText(schema.fields[i], record[i]);
        io.out << CsvRecord(cells);
        // Returning true lets the scan go on to the next record.
        return true;
    });
    // When the filter shows no record, the header row alone is still written.
    if (!headerWritten) io.out << CsvRecord(cells);
    io.out.flush();
    return kExitOk;
}

}  // namespace hadr::cli
