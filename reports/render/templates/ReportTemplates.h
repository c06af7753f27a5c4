// The program's seven report templates, built as data (one file each), and look-up by name.
#pragma once

#include <string>
#include <vector>

#include "reports/render/ReportTemplate.h"

namespace hadr::report {

ReportTemplate DisemmReportTemplate();
ReportTemplate MVReferenceReportTemplate();
ReportTemplate ReferListReportTemplate();
ReportTemplate ProgramLinkReportTemplate();
ReportTemplate StatReportTemplate();
ReportTemplate PatCharReportTemplate();
ReportTemplate WordListReportTemplate();

// "DisemmREPORT", "MVReferenceReport", "ReferListReport", "ProgramLinkReport", "StatReport",
// "PatCharReport", "WordListReport".
const std::vector<std::string>& TemplateNames();
// The template of that name (compared without regard to case); throws std::out_of_range.
ReportTemplate TemplateNamed(const std::string& name);

// The program's own small picture for report titles.
inline const QString kReportPicture = QStringLiteral(":/reports/hadr-mark.png");

}  // namespace hadr::report
