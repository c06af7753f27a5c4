/*
 * Implements the report verb. The template, the format and the --send/--mail-from pairing are
 * checked before the register is opened. Then the report values are prepared, the template's data
 * set is opened, optional activity statistics fill the session strings, and --index and --filter
 * are applied. The template runs offscreen, and the prepared report is either exported to a file
 * or mailed as an attachment. The ReportSession carries the CSV separator, the mail fields and the
 * proposed file name from preparation through to export.
 */
#include "cli/ReportCommand.h"

#include "cli/ReportOptions.h"
#include "reports/ReportData.h"
#include "reports/ReportMail.h"
#include "reports/ReportSession.h"
#include "reports/render/OffscreenGui.h"
#include "reports/render/ReportExport.h"
#include "reports/render/ReportRun.h"
#include "reports/render/templates/ReportTemplates.h"
#include "store/components/TField.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

namespace {

std::vector<OptionRule> Options() {
    std::vector<OptionRule> options = {
        {"format", "FORMAT", "pdf (the default), rtf, html, csv, xlsx, xml or txt"},
        {"out", "FILE", "the file written (else the file the report's command proposes)"},
        {"filter", "TEXT", "a filter on the template's data set"},
        {"index", "NAME", "the order of the template's data set"},
    };
    // The period options go after the first four options and before the mail options.
    for (const OptionRule& option : PeriodOptions()) options.push_back(option);
    options.push_back({"send", "URL", "mails the report through smtp://HOST[:PORT] or smtps://HOST[:PORT]"});
    options.push_back({"mail-from", "ADDR", "the sender's address (with --send)"});
    options.push_back({"mail-to", "ADDR", "the recipient (with --send; else the first record's e-mail)"});
    options.push_back({"mail-user", "NAME", "the mail server's user name; the password is asked for"});
    return options;
}

}  // namespace

ReportCommand::ReportCommand()
    : RegisterCommand("report", "Renders a report template and writes it in a format, or mails it.",
                      {"DIR", "TEMPLATE"}, Options()) {}

int ReportCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const report::ReportTemplate layout = report::TemplateNamed(args.positionals.at(1));
    ExportFormat format = ExportFormat::kPdf;
    // pdf is the default; an unknown word is refused before any password is asked for.
    if (const std::optional<std::string> word = args.Option("format"); word && !ParseExportFormat(*word, format))
        throw UsageError("--format takes pdf, rtf, html, csv, xlsx, xml or txt, not '" + *word + "'.");
    const std::optional<StatisticsPeriod> period = PeriodOf(args);
    const std::optional<std::string> send = args.Option("send");
    if (send && !args.Option("mail-from")) throw UsageError("--send needs --mail-from.");

    const std::unique_ptr<OpenedRegister> opened = OpenRegister(args, io);
    PrepareReportValues(args, *opened, io);
    TDataModule1& data = opened->data;
    RunTimeValues& values = opened->values;
    quorvane::TABSTable* rows = DataSetBehind(data, layout.dataSet);
    // Opened only when it is not active already; the register table, for one, is opened by
    // OpenRegister.
    if (!rows->Active()) rows->Open();

    ReportSession session;
    const ReportCommandId command = CommandOfTemplate(layout.name);
    // The statistics run only when a period was given, and only their two strings pass into the
    // session.
    if (period) {
        const StatisticsRun run =
            RunActivityReport(opened->view, data.PatKey, data.gSTATS, *period, args.Option("quarter").has_value());
        session.string1 = run.period.string1;
        session.string2 = run.string2;
    }
    // This runs before --index and --filter are applied, so for dissemination it runs again once
    // the view is re-sorted or filtered.
    report::PrepareReportCommand(command, data, values, session);
    if (const std::optional<std::string> index = args.Option("index")) rows->SetIndexName(EngineName(*index));
    if (const std::optional<std::string> filter = args.Option("filter"); filter && !filter->empty()) {
        rows->SetFilter(EngineName(*filter));
        rows->SetFiltered(true);
    }
    if (args.Option("index") || args.Option("filter")) {
        rows->First();
        // The e-mail goes to the first record of the view as the report shows it.
        if (command == ReportCommandId::kDissemination) report::PrepareReportCommand(command, data, values, session);
    }

    report::EnsureOffscreenGui();
    const std::optional<report::PreparedReport> prepared =
        report::RunTemplate(layout, data, values, session, opened->clock.Now());
    // No report, or one with zero pages, writes nothing and exits with kExitFaults.
    if (!prepared || prepared->PageCount() == 0) {
        io.err << "The report " << layout.name << " has no pages; nothing was written.\n";
        return kExitFaults;
    }
    report::ExportSettings settings;
    settings.csvSeparator = session.csvSeparator;

    if (send) {
        MailMessage message;
        message.from = *args.Option("mail-from");
        // Referrers are counted only when the template's data set is the register table itself.
        const bool registerData = rows == &data.RegisterTable;
        const ReferrerCount count = registerData ? CountReferrers(data.RegisterTable) : ReferrerCount{};
        // --mail-to wins. Otherwise more than one referrer is refused with the counts, as in "The
        // report holds 12 records of 3 referrers", and a single referrer uses the session's
        // address converted to UTF-8.
        if (const std::optional<std::string> to = args.Option("mail-to")) {
            message.to = *to;
        } else if (count.referrers > 1) {
            throw std::runtime_error("The report holds " + std::to_string(count.records) + " records of " +
                                     std::to_string(count.referrers) + " referrers: give --mail-to.");
        } else {
            message.to = quorvane::Windows1252ToUtf8(session.mailTo);
        }
        if (message.to.empty()) throw UsageError("No recipient: give --mail-to.");
        message.subject = session.mailSubject.empty() ? layout.name : quorvane::Windows1252ToUtf8(session.mailSubject);
        message.body = "The report " + layout.name + " is attached.";
        const std::string proposed = session.ProposedFile(format, layout.name, values);
        // Keeps the part after the last '/': "out/Report.pdf" gives "Report.pdf". With no '/',
        // npos + 1 wraps to 0 and the whole name is kept.
        message.attachmentName = quorvane::Windows1252ToUtf8(proposed.substr(proposed.rfind('/') + 1));
        message.attachmentType = ExportMimeType(format);
        const QByteArray bytes = report::ExportBytes(*prepared, format, settings);
        message.attachment.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
        MailServer server;
        server.url = *send;
        if (const std::optional<std::string> user = args.Option("mail-user")) {
            server.user = *user;
            // The mail password is asked for only with --mail-user, and a missing answer is
            // refused.
            const std::optional<std::string> password = io.readSecret("Mail password for " + *user + ": ");
            if (!password) throw std::runtime_error("No mail password was given.");
            server.password = *password;
        }
        SendMail(server, message);
        io.out << "sent " << layout.name << " to " << message.to << " (" << prepared->PageCount() << " pages)\n";
        return kExitOk;
    }

    // ProposedFile is called even when --out is given, because value_or's argument is always
    // evaluated.
    const std::string out = args.Option("out").value_or(session.ProposedFile(format, layout.name, values));
    report::ExportReport(*prepared, format, out, settings);
    // Prints the file and its page count, for example "Report.pdf,3".
    io.out << out << "," << prepared->PageCount() << "\n";
    return kExitOk;
}

}  // namespace hadr::cli
