/*
 * Turns the period options into a StatisticsPeriod and readies an opened register for a report.
 * PeriodOf checks that --quarter and the --from/--to pair exclude each other before it parses any
 * date. PrepareReportValues fills the run-time values from the data folder argument, the admin row
 * and io.today, then opens the dictionary store with the PatKey and gSTATS sets. A missing
 * dictionary file throws before any of the three is opened.
 */
#include "cli/ReportOptions.h"

#include <filesystem>

#include "cli/FieldText.h"
#include "core/DateText.h"
#include "store/common/Errors.h"
#include "store/components/TField.h"

namespace hadr::cli {

std::vector<OptionRule> PeriodOptions() {
    return {{"quarter", "DATE", "the statistics of the calendar quarter of DATE (M/d/yyyy)"},
            {"from", "DATE", "the statistics from this end date (with --to)"},
            {"to", "DATE", "the statistics to this end date (with --from)"}};
}

std::optional<StatisticsPeriod> PeriodOf(const ParsedArgs& args) {
    const std::optional<std::string> quarter = args.Option("quarter");
    const std::optional<std::string> from = args.Option("from");
    const std::optional<std::string> to = args.Option("to");
    // Both conflict checks run before any date is parsed, so a mixed or half-given range is a
    // usage error even when its dates are malformed.
    if (quarter && (from || to)) throw UsageError("Give --quarter or --from and --to, not both.");
    if (from.has_value() != to.has_value()) throw UsageError("--from and --to go together.");
    if (quarter) {
        std::optional<StatisticsPeriod> period = QuarterPeriod(TextToDate(*quarter));
        if (!period) throw UsageError("--quarter takes a date, not '" + *quarter + "'.");
        return period;
    }
    if (from) {
        const int32_t first = TextToDate(*from), last = TextToDate(*to);
        // A reversed range is a plain runtime error, not a usage error; equal first and last dates
        // pass this check.
        if (last < first) throw std::runtime_error("Date Range Invalid");
        std::optional<StatisticsPeriod> period = DatesPeriod(first, last);
        if (!period) throw UsageError("--from and --to take dates of the form M/d/yyyy.");
        return period;
    }
    return std::nullopt;
}

void PrepareReportValues(const ParsedArgs& args, OpenedRegister& opened, CommandIo& io) {
    RunTimeValues& values = opened.values;
    std::error_code error;
    // The error_code overloads keep absolute() and current_path() from throwing; on failure they
    // yield an empty path rather than an exception.
    const std::filesystem::path folder = std::filesystem::absolute(args.positionals.at(0), error);
    // Trailing slashes are trimmed but a lone "/" is kept, so "/data/" becomes "/data" and the
    // root stays "/".
    values.dataFolder = folder.lexically_normal().generic_string();
    while (values.dataFolder.size() > 1 && values.dataFolder.back() == '/') values.dataFolder.pop_back();
    values.programFolder = std::filesystem::current_path(error).generic_string();
    values.userIdCode = opened.data.lcAdminD.FieldByName("DayChkSq").AsString();
    DateTextOutputs outputs;
    // DateCode also fills outputs, so compactDate is read from it only after this call.
    values.todayDateCode = DateCode(io.today, outputs);
    values.compactDate = outputs.compactDate;
    quorvane::TABSDatabase& dictionary = opened.data.ExternalDict;
    // The existence check goes through the dictionary's own file system and gives the same message
    // OpenStore gives for a missing store file.
    if (!dictionary.GetFileSystem().Exists(dictionary.DatabaseFileName()))
        throw quorvane::EDatabaseError("", "Database file '" + dictionary.DatabaseFileName() + "' does not exist");
    dictionary.Open();
    opened.data.PatKey.Open();
    opened.data.gSTATS.Open();
}

}  // namespace hadr::cli
