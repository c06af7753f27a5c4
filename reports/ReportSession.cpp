/*
 * Maps each report command to its template and register order, maps a template name back to a
 * command, and fills a ReportSession with what a command proposes for its exports. Prepare writes
 * into the session's files map, CSV separator and mail fields, and ProposedFile later reads that
 * map, falling back to a name built from the template; Variables hands the templates a lookup of
 * DEA, String1 and String2. Prepare only ever overwrites settings and never clears them, so the
 * order in which commands run decides what a later export proposes.
 */
#include "reports/ReportSession.h"

#include "reports/ReportText.h"

namespace hadr {

namespace {

// Joins without doubling the slash: "data/" and "data" with "a.csv" both give "data/a.csv"; an
// empty folder leaves the bare name.
std::string InFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

// The three dissemination commands share one template and order code 3; commands given -1 set no
// register order before the report.
ReportCommandSetup CommandSetup(ReportCommandId command) {
    switch (command) {
        case ReportCommandId::kDissemination:
        case ReportCommandId::kDisseminateText:
        case ReportCommandId::kDisseminatePdf:
            return {"DisemmREPORT", 3};
        case ReportCommandId::kReference:
            return {"MVReferenceReport", 5};
        case ReportCommandId::kReferrerList:
            return {"ReferListReport", -1};
        case ReportCommandId::kDistribution:
            return {"ProgramLinkReport", 3};
        case ReportCommandId::kActivity:
            return {"StatReport", -1};
        case ReportCommandId::kGlobalReport:
            return {"PatCharReport", -1};
        case ReportCommandId::kWordReport:
            return {"WordListReport", -1};
    }
    // Reached only for a value outside the enumerators: an empty template name and, from the
    // struct's default, order -1.
    return {};
}

// Case is ignored, so "statreport" gives kActivity. Any other name, DisemmREPORT included, falls
// back to kDissemination.
ReportCommandId CommandOfTemplate(const std::string& templateName) {
    const std::string name = UpperAscii(templateName);
    if (name == "MVREFERENCEREPORT") return ReportCommandId::kReference;
    if (name == "REFERLISTREPORT") return ReportCommandId::kReferrerList;
    if (name == "PROGRAMLINKREPORT") return ReportCommandId::kDistribution;
    if (name == "STATREPORT") return ReportCommandId::kActivity;
    if (name == "PATCHARREPORT") return ReportCommandId::kGlobalReport;
    if (name == "WORDLISTREPORT") return ReportCommandId::kWordReport;
    return ReportCommandId::kDissemination;
}

// Each case writes only its own formats and leaves entries from earlier commands in place;
// kActivity and kWordReport change nothing.
void ReportSession::Prepare(ReportCommandId command, const RunTimeValues& values, const FirstRecord& first) {
    const std::string& data = values.dataFolder;
    const std::string& code = values.todayDateCode;
    switch (command) {
        case ReportCommandId::kDissemination:
            // Stays '|' for every later CSV export of the session, since no other case sets it
            // back.
            csvSeparator = '|';
            files[ExportFormat::kCsv] = InFolder(data, "Desseminate " + code + ".csv");
            files[ExportFormat::kRtf] = InFolder(data, "Disseminate " + code + ".rtf");
            files[ExportFormat::kHtml] = InFolder(data, "Disseminate " + code + ".html");
            // Taken from `first`, which holds empty strings when the caller passes none.
            mailTo = first.referrerEmail;
            mailSubject = first.subject;
            break;
        case ReportCommandId::kReference:
            files[ExportFormat::kRtf] = InFolder(data, "Disseminate " + code + ".rtf");
            files[ExportFormat::kHtml] = InFolder(data, "Disseminate " + code + ".html");
            break;
        case ReportCommandId::kReferrerList:
            // The referrer list and the PDF below go to the program folder, not the data folder.
            files[ExportFormat::kHtml] = InFolder(values.programFolder, "ReferListReport.html");
            break;
        case ReportCommandId::kDistribution:
            files[ExportFormat::kRtf] = InFolder(data, "Program Link Report " + code + ".rtf");
            files[ExportFormat::kHtml] = InFolder(data, "Program Link Report " + code + ".html");
            break;
        case ReportCommandId::kDisseminateText: {
            // Only the folders: the file names stay as the last command gave them.
            auto folderOf = [&](ExportFormat format, const std::string& fallback) {
                auto found = files.find(format);
                // rfind gives npos for a name without a slash, and npos + 1 wraps to 0, so the
                // whole stored name is kept. Example: "/old/Report.rtf" with data folder "/d"
                // becomes "/d/Report.rtf"; with no stored entry the fallback name is used.
                std::string name = found == files.end() ? fallback : found->second.substr(found->second.rfind('/') + 1);
                files[format] = InFolder(data, name);
            };
            folderOf(ExportFormat::kRtf, "DisemmREPORT.rtf");
            folderOf(ExportFormat::kHtml, "DisemmREPORT.html");
            break;
        }
        case ReportCommandId::kDisseminatePdf:
            files[ExportFormat::kPdf] = InFolder(values.programFolder, "DSM" + code + ".pdf");
            break;
        case ReportCommandId::kGlobalReport:
            files[ExportFormat::kXlsx] = InFolder(data, "PatReportEXCEL.xls");
            files[ExportFormat::kXml] = InFolder(data, "PatReportXML.xls");
            files[ExportFormat::kText] = InFolder(data, "PatReportTEXT.txt");
            break;
        case ReportCommandId::kActivity:
        case ReportCommandId::kWordReport:
            break;
    }
}

// A stored path wins whatever the template; otherwise, with kCsv unset and template "StatReport",
// the result is the data folder joined with "StatReport" plus the format's extension.
std::string ReportSession::ProposedFile(ExportFormat format, const std::string& templateName,
                                        const RunTimeValues& values) const {
    auto found = files.find(format);
    if (found != files.end()) return found->second;
    return InFolder(values.dataFolder, templateName + ExportExtension(format));
}

std::function<std::optional<std::string>(const std::string& name)> ReportSession::Variables(
    const RunTimeValues& values) const {
    // Copied now, so the returned function keeps answering with these values even if string1 or
    // string2 change later or the session is destroyed.
    const std::string dea = values.userIdCode, one = string1, two = string2;
    return [dea, one, two](const std::string& name) -> std::optional<std::string> {
        const std::string upper = UpperAscii(name);
        // Matches "dea", "Dea" and so on; any other name gives nullopt, so the caller can tell an
        // unknown variable from an empty one.
        if (upper == "DEA") return dea;
        if (upper == "STRING1") return one;
        if (upper == "STRING2") return two;
        return std::nullopt;
    };
}

}  // namespace hadr
