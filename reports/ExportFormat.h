// The export formats of the reports, their words on the command line, file extensions, MIME types and
// titles in the export menu.
#pragma once

#include <string>

namespace hadr {

enum class ExportFormat { kPdf, kRtf, kHtml, kCsv, kXlsx, kXml, kText };

inline constexpr ExportFormat kAllExportFormats[] = {ExportFormat::kPdf, ExportFormat::kRtf,  ExportFormat::kHtml,
                                                     ExportFormat::kCsv, ExportFormat::kXlsx, ExportFormat::kXml,
                                                     ExportFormat::kText};

// "pdf", "rtf", "html", "csv", "xlsx" (or "xls"), "xml", "txt" (or "text"); false for another word.
bool ParseExportFormat(const std::string& word, ExportFormat& format);
const char* ExportWord(ExportFormat format);       // "pdf", ...
const char* ExportExtension(ExportFormat format);  // ".pdf", ".rtf", ".html", ".csv", ".xls", ".xls", ".txt"
const char* ExportMimeType(ExportFormat format);
const char* ExportTitle(ExportFormat format);  // "PDF file", "Rich Text file", ...

}  // namespace hadr
