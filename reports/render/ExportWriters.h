// The writers behind ExportReport, one per format (ReportExport.h has the contract).
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <string>

#include "reports/render/ReportExport.h"

namespace hadr::report {

bool WritePdf(const PreparedReport& report, QIODevice& device, const ExportSettings& settings,
              const ExportProgress& progress);
QByteArray RtfBytes(const PreparedReport& report);
QByteArray HtmlBytes(const PreparedReport& report);
QByteArray CsvBytes(const PreparedReport& report, char separator);
QByteArray SpreadsheetXmlBytes(const PreparedReport& report, const ExportSettings& settings);
QByteArray TextBytes(const PreparedReport& report);
// Throws ExportError.
void WriteXlsx(const PreparedReport& report, const std::string& path);

// Colour as #RRGGBB.
QString HexColour(const QColor& colour);

}  // namespace hadr::report
