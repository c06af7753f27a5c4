// The writers behind ExportReport, one per format (ReportExport.h has the contract).
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <string>

#include "reports/render/ReportExport.h"

namespace hadr::report {

// Each writes page after page to the device, so that an export holds one page at a time, and reports
// its progress after each page; false when asked to stop. A write that fails throws ExportError.
bool WritePdf(const PreparedReport& report, QIODevice& device, const ExportSettings& settings,
              const ExportProgress& progress);
bool WriteRtf(const PreparedReport& report, QIODevice& device, const ExportProgress& progress);
bool WriteHtml(const PreparedReport& report, QIODevice& device, const ExportProgress& progress);
bool WriteCsv(const PreparedReport& report, QIODevice& device, char separator, const ExportProgress& progress);
bool WriteSpreadsheetXml(const PreparedReport& report, QIODevice& device, const ExportSettings& settings,
                         const ExportProgress& progress);
bool WriteText(const PreparedReport& report, QIODevice& device, const ExportProgress& progress);
// Throws ExportError. A worksheet holds at most `rowsPerSheet` rows (and never more than the format's
// 1,048,576); the rest go on in the next.
void WriteXlsx(const PreparedReport& report, const std::string& path, uint32_t rowsPerSheet = UINT32_MAX);

// Text gathered a page at a time and written to the device in UTF-8.
class PageOutput {
public:
    PageOutput(QIODevice& device, const ExportProgress& progress, int pages)
        : m_device(device), m_progress(progress), m_pages(pages) {}
    QString text;
    // Writes what was gathered; after page `page` (from 0) reports the progress: false to stop.
    bool Write(int page = -1);

private:
    QIODevice& m_device;
    const ExportProgress& m_progress;
    int m_pages;
};

// Colour as #RRGGBB.
QString HexColour(const QColor& colour);

}  // namespace hadr::report
