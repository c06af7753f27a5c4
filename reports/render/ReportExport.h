// The exports of a prepared report: PDF, rich text, HTML, CSV, spreadsheet (xlsx), XML spreadsheet
// (SpreadsheetML 2003) and plain text. Each renders from the page model, so it holds what the preview
// shows.
//
// Files are written to a temporary file in the target's folder and renamed into place, so a failure or
// a stop leaves no partial file (and the former file, when there was one). Failures throw
// ExportError with a message for the user; a stop asked through `progress` returns false.
#pragma once

#include <QByteArray>
#include <functional>
#include <stdexcept>
#include <string>

#include "reports/ExportFormat.h"
#include "reports/render/PreparedReport.h"

namespace hadr::report {

using hadr::ExportFormat;

class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ExportSettings {
    char csvSeparator = ';';
    std::string xmlCreator = "Mirevault";
    std::string pdfCreator = "HADR";
};

// The percentage done; false asks to stop.
using ExportProgress = std::function<bool(int percent)>;

// Writes the file; false when stopped (nothing written).
bool ExportReport(const PreparedReport& report, ExportFormat format, const std::string& path,
                  const ExportSettings& settings = {}, const ExportProgress& progress = {});
// The file's bytes, for an e-mail attachment.
QByteArray ExportBytes(const PreparedReport& report, ExportFormat format, const ExportSettings& settings = {});

// The texts of a report as rows of cells, as the table-like exports lay them out: one row per line of a
// band (the objects whose tops meet), its cells from left to right, with the column each starts in
// (columns are the distinct left edges of texts through the report). The columns are found over every
// page first; the rows are then made a page at a time, so that an export holds one page's rows at once.
struct GridCell {
    int column = 0;
    QString text;
    uint32_t style = 0;
};
struct GridRow {
    int page = 0;
    std::vector<GridCell> cells;
};
struct ReportGrid {
    std::vector<double> columnLefts;  // points

    std::vector<GridRow> RowsOfPage(const PreparedReport& report, int page) const;
};
ReportGrid MakeGrid(const PreparedReport& report);

// Whether a cell's text is a plain decimal number (no leading zeros, no exponent) that a spreadsheet
// should hold as a number.
bool IsPlainNumber(const QString& text);

}  // namespace hadr::report
