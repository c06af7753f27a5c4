#include "reports/render/ExportWriters.h"

namespace hadr::report {

namespace {

// RFC 4180: a field holding the separator, a quote or a line break is quoted, inner quotes doubled.
QString CsvField(const QString& text, QChar separator) {
    if (!text.contains(separator) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

QByteArray CsvBytes(const PreparedReport& report, char separator) {
    const QChar sep = QLatin1Char(separator);
    const ReportGrid grid = MakeGrid(report);
    QString out;
    for (const GridRow& row : grid.rows) {
        QStringList fields;
        for (const GridCell& cell : row.cells) {
            QString text = cell.text;
            text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
            fields.push_back(CsvField(text, sep));
        }
        out += fields.join(sep) + QLatin1String("\r\n");
    }
    return out.toUtf8();
}

}  // namespace hadr::report
