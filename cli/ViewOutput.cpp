/*
 * Helpers shared by the view verbs, all working on one OpenedRegister. ApplyViewOrder sets the
 * register table's order and position. ViewFields resolves --fields against the table's schema.
 * WriteView then walks that table from its first record, and WriteCounts reads the view's
 * counters. Errors in the options come out as UsageError before anything is written.
 */
#include "cli/ViewOutput.h"

#include <charconv>

#include "cli/Csv.h"
#include "store/components/TABSTable.h"
#include "store/platform/CaseMapping.h"
#include "views/RecordOrder.h"

namespace hadr::cli {

std::vector<OptionRule> ViewOrderOptions() {
    return {{"order", "CODE", "the order code 0 to 9 (2, start date newest first, without it)"},
            {"index", "NAME", "the order of this index instead"}};
}

OptionRule ViewFieldsOption() {
    return {"fields", "LIST", "the fields written, comma-separated (every field without it)"};
}

void ApplyViewOrder(const ParsedArgs& args, OpenedRegister& opened) {
    quorvane::TABSTable& view = opened.data.RegisterTable;
    const std::optional<std::string> order = args.Option("order");
    const std::optional<std::string> index = args.Option("index");
    if (order && index) throw UsageError("Give --order or --index, not both.");
    // An index order goes straight to the engine and returns at once, so currentOrderCode keeps
    // whatever value it had before.
    if (index) {
        view.SetIndexName(EngineName(*index));
        view.First();
        return;
    }
    int code = kStartOrderCode;
    if (order) {
        // The whole text must be digits that from_chars consumes, so "3x" and "" are rejected.
        // OrderIndexName returning null rejects any number that has no order, such as 12.
        const auto [end, ec] = std::from_chars(order->data(), order->data() + order->size(), code);
        if (order->empty() || ec != std::errc() || end != order->data() + order->size() ||
            OrderIndexName(code) == nullptr)
            throw UsageError("--order takes an order code from 0 to 9, not '" + *order + "'.");
    }
    // Recorded before the order is applied, so the run-time values name the code the view is
    // sorted by.
    opened.values.currentOrderCode = code;
    ApplyRecordOrder(view, code);
}

std::vector<std::string> ViewFields(const ParsedArgs& args, OpenedRegister& opened) {
    std::vector<std::string> fields;
    const quorvane::TableSchema& schema = opened.data.RegisterTable.Table()->Schema();
    const std::optional<std::string> list = args.Option("fields");
    if (!list) {
        for (const quorvane::FieldDef& field : schema.fields) fields.push_back(field.name);
        return fields;
    }
    size_t start = 0;
    // Using `<=` lets a trailing comma produce one more, empty name. "Date," therefore fails on
    // the name '' rather than being accepted silently.
    while (start <= list->size()) {
        const size_t comma = list->find(',', start);
        const std::string name = EngineName(list->substr(start, comma == std::string::npos ? comma : comma - start));
        bool known = false;
        for (const quorvane::FieldDef& field : schema.fields) {
            // Matching ignores case but pushes the schema's spelling. "date,DATE" writes the Date
            // column twice, because each listed name is kept.
            if (quorvane::UpperCase(field.name) == quorvane::UpperCase(name)) {
                fields.push_back(field.name);
                known = true;
            }
        }
        if (!known) throw UsageError("--fields: the register has no field '" + name + "'.");
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

void WriteView(OpenedRegister& opened, const std::vector<std::string>& fields, std::ostream& out) {
    quorvane::TABSTable& view = opened.data.RegisterTable;
    out << RegisterCommand::CsvHeader(fields);
    // Controls stay disabled only while the loop walks the table. The catch re-enables them before
    // rethrowing, so a failed write never leaves them off.
    view.DisableControls();
    try {
        for (view.First(); !view.Eof(); view.Next()) out << RegisterCommand::CsvFields(view, fields);
    } catch (...) {
        view.EnableControls();
        throw;
    }
    view.EnableControls();
    out.flush();
}

void WriteCounts(OpenedRegister& opened, std::ostream& out) {
    // ShowViewCounts runs first because Ratios and WorkCount are read right after it. Total Count
    // is the table's own record count, whatever the filter steps hid.
    opened.view.ShowViewCounts();
    const ViewRatios& ratios = opened.view.Ratios();
    out << "Work Count: " << opened.view.WorkCount() << "\n"
        << "Total Count: " << opened.data.RegisterTable.Table()->RecordCount() << "\n"
        << "Primary Item: " << RatioText(ratios.primary) << "\n"
        << "Secondary Item: " << RatioText(ratios.secondary) << "\n"
        << "Distributed: " << RatioText(ratios.distributed) << "\n";
}

}  // namespace hadr::cli
