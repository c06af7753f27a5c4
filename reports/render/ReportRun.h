// A report command run without a preview: the command's preparation (its order and export settings),
// the template prepared over its data set, then exported or mailed. The command line and the
// benchmarks use it; the windows run the same steps around the preview.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/Clock.h"
#include "core/RunTimeValues.h"
#include "register/DataModule.h"
#include "reports/ReportSession.h"
#include "reports/render/PreparedReport.h"
#include "reports/render/ReportTemplate.h"

namespace hadr::report {

// The steps before the report: CurrentOrderCode set to the command's order and applied to the register
// (moving it to its first record), then the export settings the command gives, with the first record's
// e-mail and subject for "Dissemnation".
void PrepareReportCommand(ReportCommandId command, TDataModule1& data, RunTimeValues& values, ReportSession& session);

// Prepares the template over its data set (which must be open); nothing when `progress` stopped it.
std::optional<PreparedReport> RunTemplate(const ReportTemplate& report, TDataModule1& data, const RunTimeValues& values,
                                          const ReportSession& session, LocalDateTime now,
                                          const std::function<bool(int)>& progress = {});

}  // namespace hadr::report
