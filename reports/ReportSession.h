// What the report commands prepare and remember while the program runs: the export settings each
// command gives (file names and folders, the CSV separator, the e-mail's address and subject), the
// statistics' two report lines, and the values the templates ask the program for (DEA, String1,
// String2). Settings a command gives stay until another command changes them: the CSV separator is
// "|" once "Dissemnation" has run, and "Reference" proposes the same rich-text file as "Dissemnation".
//
// Plain data; one instance per main window (or per command-line run).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/RunTimeValues.h"
#include "reports/ExportFormat.h"

namespace hadr {

// The report commands of the menus.
enum class ReportCommandId {
    kDissemination,    // "Dissemnation" (also "Disseminate" > "MS Word")
    kReference,        // "Reference"
    kReferrerList,     // "Referer List" (also "Lists" > "Referrers")
    kDistribution,     // "Distribution Report"
    kActivity,         // "Generate Activity Report", "View Activity Report"
    kDisseminateText,  // "Disseminate" > "Text"
    kDisseminatePdf,   // "Disseminate" > "DissmPDF"
    kGlobalReport,     // the pattern index window's "Global Report"
    kWordReport,       // the word list window's "Word Report"
};

struct ReportCommandSetup {
    std::string templateName;
    int orderCode = -1;  // the register order set before the report; -1 for none
};
ReportCommandSetup CommandSetup(ReportCommandId command);

// The command of a template run on its own (the command line): the one that shows it from the main menu.
ReportCommandId CommandOfTemplate(const std::string& templateName);

class ReportSession {
public:
    std::string string1, string2;  // the last statistics run's lines
    char csvSeparator = ';';
    std::map<ExportFormat, std::string> files;  // the file each export proposes, folder included
    std::string mailTo, mailSubject;
    // What the e-mail dialog was last given (never a password).
    std::string mailServer = "smtp://localhost:25", mailFrom, mailUser;
    // The export the preview's quick export repeats.
    ExportFormat lastExport = ExportFormat::kPdf;

    // Sets what the command prepares for its exports. `first` holds ReferrerEmail and REFERSUB of the
    // register's first record after the command's order (for "Dissemnation"'s e-mail).
    struct FirstRecord {
        std::string referrerEmail, subject;
    };
    void Prepare(ReportCommandId command, const RunTimeValues& values, const FirstRecord& first = {});

    // The file an export proposes for a template: the command's setting when it gave one, else the
    // template's name and the format's extension in the data folder.
    std::string ProposedFile(ExportFormat format, const std::string& templateName, const RunTimeValues& values) const;

    // The variables the templates ask for: "DEA" (the user's ID code), "String1", "String2"; names
    // compared without regard to case.
    std::function<std::optional<std::string>(const std::string& name)> Variables(const RunTimeValues& values) const;
};

}  // namespace hadr
