// What the report verbs share: the data folder's run-time values a report needs (the data and program
// folders, the user's ID code, today's date code and compact date), the dictionary store opened for
// the data sets that live in it, and the statistics period of --quarter or --from/--to.
#pragma once

#include <optional>
#include <vector>

#include "cli/RegisterCommand.h"
#include "reports/ActivityStatistics.h"

namespace hadr::cli {

// --quarter, --from, --to.
std::vector<OptionRule> PeriodOptions();
// The period the options give; nothing when none is given. --quarter with --from or --to, or one of
// --from and --to alone, is a usage error.
std::optional<StatisticsPeriod> PeriodOf(const ParsedArgs& args);

// Fills the values a report reads and opens the dictionary store with PatKey and gSTATS.
void PrepareReportValues(const ParsedArgs& args, OpenedRegister& opened, CommandIo& io);

}  // namespace hadr::cli
