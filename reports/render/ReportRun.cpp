/*
 * Runs a report command's steps outside the preview. PrepareReportCommand sets the command's
 * record order and gives the session its settings. RunTemplate then opens the template's data set
 * and prepares the pages with the session's variables.
 */
#include "reports/render/ReportRun.h"

#include "reports/ReportData.h"
#include "reports/render/ReportEngine.h"
#include "store/components/TField.h"
#include "views/RecordOrder.h"

namespace hadr::report {

void PrepareReportCommand(ReportCommandId command, TDataModule1& data, RunTimeValues& values, ReportSession& session) {
    const ReportCommandSetup setup = CommandSetup(command);
    // A negative order code leaves both CurrentOrderCode and the register's order untouched.
    if (setup.orderCode >= 0) {
        values.currentOrderCode = setup.orderCode;
        ApplyRecordOrder(data.RegisterTable, setup.orderCode);
    }
    ReportSession::FirstRecord first;
    quorvane::TABSTable& view = data.RegisterTable;
    // The fields are read after the order is applied. For other commands, or for an inactive or
    // empty register, first is passed default-constructed.
    if (command == ReportCommandId::kDissemination && view.Active() && !view.IsEmpty()) {
        first.referrerEmail = view.FieldByName("ReferrerEmail").AsString();
        first.subject = view.FieldByName("REFERSUB").AsString();
    }
    session.Prepare(command, values, first);
}

std::optional<PreparedReport> RunTemplate(const ReportTemplate& report, TDataModule1& data, const RunTimeValues& values,
                                          const ReportSession& session, LocalDateTime now,
                                          const std::function<bool(int)>& progress) {
    const std::unique_ptr<ReportDataSet> rows = OpenReportData(data, report.dataSet);
    return PrepareReport(report, *rows, session.Variables(values), now, progress);
}

}  // namespace hadr::report
