#include "cli/ExportCommand.h"

#include "cli/Csv.h"
#include "cli/FieldText.h"
#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

ExportCommand::ExportCommand()
    : StoreCommand("export", "Writes every record of a table as CSV to standard output.", {"STORE", "TABLE"},
                   {{"index", "NAME", "the order of this index (physical order without it)"}}, true) {}

int ExportCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::shared_ptr<quorvane::Store> store = OpenStore(args, io);
    const std::shared_ptr<quorvane::StoredTable> table = store->OpenTable(EngineName(args.positionals[1]));
    const quorvane::TableSchema& schema = table->Schema();

    int index = -1;
    if (const std::optional<std::string> indexName = args.Option("index")) {
        index = schema.IndexIndex(EngineName(*indexName));
        if (index < 0) {
            throw quorvane::EABSException(quorvane::native::kCannotFindIndex,
                                          quorvane::Format("Cannot find index %s", EngineName(*indexName).c_str()));
        }
    }
    // Refuse before the first line is written rather than stop half way.
    std::vector<std::string> cells;
    for (const quorvane::FieldDef& field : schema.fields) {
        RequireTextForm(field);
        cells.push_back(quorvane::Windows1252ToUtf8(field.name));
    }
    io.out << CsvRecord(cells);

    const std::unique_ptr<quorvane::TableCursor> cursor = table->NewCursor(index);
    for (bool more = cursor->First(); more; more = cursor->Next()) {
        const quorvane::Record record = table->Read(cursor->Current());
        for (size_t i = 0; i < schema.fields.size(); ++i) cells[i] = ValueToText(schema.fields[i], record[i]);
        io.out << CsvRecord(cells);
    }
    io.out.flush();
    return kExitOk;
}

}  // namespace hadr::cli
