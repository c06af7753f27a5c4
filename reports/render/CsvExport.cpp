/*
 * Writes a report's grid as CSV, one line per grid row with CR LF after each, page by page through
 * PageOutput so each page is written and its progress reported before the next.
 */
#include "reports/render/ExportWriters.h"

namespace hadr::report {

namespace {

// RFC 4180: a field holding the separator, a quote or a line break is quoted, inner quotes doubled.
QString CsvField(const QString& text, QChar separator) {
    // A cell without the separator, quotes or line breaks goes out as it is.
    if (!text.contains(separator) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

bool WriteCsv(const PreparedReport& report, QIODevice& device, char separator, const ExportProgress& progress) {
    const QChar sep = QLatin1Char(separator);
    const ReportGrid grid = MakeGrid(report);
    PageOutput out(device, progress, report.PageCount());
    for (int p = 0; p < report.PageCount(); ++p) {
        for (const GridRow& row : grid.RowsOfPage(report, p)) {
            QStringList fields;
            for (const GridCell& cell : row.cells) {
                QString text = cell.text;
                // Line breaks inside a cell become CR LF, which then makes CsvField quote the
                // field: a, LF, b is written as a quoted field holding a, CR LF, b.
                text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
                fields.push_back(CsvField(text, sep));
            }
            out.text += fields.join(sep) + QLatin1String("\r\n");
        }
        if (!out.Write(p)) return false;
    }
    return true;
}

}  // namespace hadr::report
