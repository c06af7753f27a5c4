/*
 * Rebuilds the STATS rows for one period and prints them as CSV. The period is required and
 * checked before the register opens. PrepareReportValues then opens PatKey and gSTATS, which
 * RunActivityReport fills. The rows are printed under a header of the table's field names in
 * schema order.
 */
#include "cli/StatsCommand.h"

#include "cli/Csv.h"
#include "cli/FieldText.h"
#include "cli/ReportOptions.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

StatsCommand::StatsCommand()
    : RegisterCommand("stats",
                      "Replaces the activity statistics (STATS) with those of a period and prints them as CSV.",
                      {"DIR"}, PeriodOptions()) {}

int StatsCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::optional<StatisticsPeriod> period = PeriodOf(args);
    if (!period) throw UsageError("Give the period: --quarter DATE, or --from DATE and --to DATE.");
    const std::unique_ptr<OpenedRegister> opened = OpenRegister(args, io);
    PrepareReportValues(args, *opened, io);
    TDataModule1& data = opened->data;
    InOneTransaction(*opened, [&] {});  // the day roll of the start-up is committed before the run
    // The last argument tells the run whether the period came from --quarter rather than
    // --from/--to.
    RunActivityReport(opened->view, data.PatKey, data.gSTATS, *period, args.Option("quarter").has_value());
    const quorvane::TableSchema& schema = data.gSTATS.Table()->Schema();
    // One cells vector is reused: every row overwrites each slot in schema order, so its size
    // always matches the header.
    std::vector<std::string> cells;
    for (const quorvane::FieldDef& field : schema.fields) cells.push_back(quorvane::Windows1252ToUtf8(field.name));
    io.out << CsvRecord(cells);
    for (data.gSTATS.First(); !data.gSTATS.Eof(); data.gSTATS.Next()) {
        for (size_t i = 0; i < schema.fields.size(); ++i)
            cells[i] = ValueToText(schema.fields[i], data.gSTATS.FieldByName(schema.fields[i].name).Value());
        io.out << CsvRecord(cells);
    }
    return kExitOk;
}

}  // namespace hadr::cli
