/*
 * Writes a prepared report as a SpreadsheetML 2003 workbook. MakeGrid gives the columns and rows.
 * A pass over the pages collects the style indexes of the texts, so every style is declared in
 * Styles before the table refers to it. Then each page's rows are written and handed to PageOutput
 * page by page. The title, the author, the font names and the cell texts all pass through XmlText.
 */
#include <QDateTime>
#include <map>

#include "reports/render/ExportWriters.h"

namespace hadr::report {

namespace {

// XML 1.0 allows tab, line feed, carriage return and the characters from 0x20 on, less the surrogates'
// halves standing alone and U+FFFE, U+FFFF; the others are removed.
QString XmlText(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const ushort code = c.unicode();
        // A high surrogate followed by a low one is a valid pair, so both halves are kept and the
        // index moves past the low half.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            kept += c;
            kept += text[++i];
            continue;
        }
        if (c.isSurrogate() || code == 0xFFFE || code == 0xFFFF) continue;
        if (code < 0x20 && code != 0x09 && code != 0x0A && code != 0x0D) continue;
        kept += c;
    }
    // toHtmlEscaped escapes &, <, > and the double quote. The quote matters because the result
    // also goes into attribute values such as the font name.
    QString escaped = kept.toHtmlEscaped();
    // Line feeds and carriage returns become character references.
    escaped.replace(QLatin1String("\n"), QLatin1String("&#10;"));
    escaped.replace(QLatin1String("\r"), QLatin1String("&#13;"));
    return escaped;
}

}  // namespace

// SpreadsheetML 2003: one worksheet, a row per line of the report, cells in the columns of the texts'
// left edges, numbers as numbers; fonts, colours and the texts' backgrounds as styles.
bool WriteSpreadsheetXml(const PreparedReport& report, QIODevice& device, const ExportSettings& settings,
                         const ExportProgress& progress) {
    const ReportGrid grid = MakeGrid(report);
    PageOutput output(device, progress, report.PageCount());
    QString& out = output.text;
    out += QLatin1String(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
        "xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
        "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\" xmlns:html=\"http://www.w3.org/TR/REC-html40\">\n");
    out += QStringLiteral(
               "<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">\n<Title>%1</Title>\n"
               "<Author>%2</Author>\n<Created>%3</Created>\n</DocumentProperties>\n")
               .arg(XmlText(QString::fromStdString(report.name)), XmlText(QString::fromStdString(settings.xmlCreator)),
                    QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    out += QLatin1String(
        "<Styles>\n<Style ss:ID=\"Default\" ss:Name=\"Normal\"><Alignment ss:Vertical=\"Top\" "
        "ss:WrapText=\"1\"/><Font ss:FontName=\"Arial\" ss:Size=\"10\"/></Style>\n");
    // The looks of the texts, found before the rows are written.
    std::map<uint32_t, QString> styleIds;
    // The std::map keeps style indexes sorted, and emplace ignores repeats, so each style a text
    // uses is declared once, in index order.
    for (int p = 0; p < report.PageCount(); ++p) {
        const std::shared_ptr<const PreparedPage> held = report.Page(p);
        for (const PageItem& item : held->items) {
            if (item.kind == ObjectKind::kText) styleIds.emplace(item.style, QString());
        }
    }
    for (auto& [index, id] : styleIds) {
        const ItemStyle& style = report.styles[index];
        // The id is the style's index into report.styles, so style 7 becomes "s7".
        id = QStringLiteral("s%1").arg(index);
        out += QStringLiteral(
                   "<Style ss:ID=\"%1\"><Alignment ss:Horizontal=\"%2\" ss:Vertical=\"Top\" "
                   "ss:WrapText=\"1\"/><Font ss:FontName=\"%3\" ss:Size=\"%4\" ss:Color=\"%5\"%6%7%8/>")
                   .arg(id,
                        (style.text.align & Qt::AlignRight)     ? QStringLiteral("Right")
                        : (style.text.align & Qt::AlignHCenter) ? QStringLiteral("Center")
                                                                : QStringLiteral("Left"),
                        XmlText(style.text.family), QString::number(style.text.size), HexColour(style.text.color),
                        style.text.bold ? QStringLiteral(" ss:Bold=\"1\"") : QString(),
                        style.text.italic ? QStringLiteral(" ss:Italic=\"1\"") : QString(),
                        style.text.underline ? QStringLiteral(" ss:Underline=\"Single\"") : QString());
        if (style.fill.isValid())
            out += QStringLiteral("<Interior ss:Color=\"%1\" ss:Pattern=\"Solid\"/>").arg(HexColour(style.fill));
        out += QLatin1String("</Style>\n");
    }
    out += QLatin1String("</Styles>\n<Worksheet ss:Name=\"Report\">\n<Table>\n");
    for (size_t c = 0; c < grid.columnLefts.size(); ++c) {
        // A column is as wide as the gap to the next column's left edge. The last one gets 80,
        // none gets less than 12, and widths are written with one decimal.
        const double width = c + 1 < grid.columnLefts.size() ? grid.columnLefts[c + 1] - grid.columnLefts[c] : 80.0;
        out += QStringLiteral("<Column ss:Width=\"%1\"/>\n").arg(std::max(width, 12.0), 0, 'f', 1);
    }
    for (int p = 0; p < report.PageCount(); ++p) {
        for (const GridRow& row : grid.RowsOfPage(report, p)) {
            out += QLatin1String("<Row>");
            for (const GridCell& cell : row.cells) {
                const bool number = IsPlainNumber(cell.text);
                // ss:Index is one-based, so grid column 0 is written as 1. The type is Number only
                // when IsPlainNumber accepts the text.
                out += QStringLiteral("<Cell ss:Index=\"%1\" ss:StyleID=\"%2\"><Data ss:Type=\"%3\">%4</Data></Cell>")
                           .arg(cell.column + 1)
                           .arg(styleIds[cell.style], number ? QStringLiteral("Number") : QStringLiteral("String"),
                                XmlText(cell.text));
            }
            out += QLatin1String("</Row>\n");
        }
        // When output.Write(p) returns false, the export stops with false and the workbook is left
        // unclosed.
        if (!output.Write(p)) return false;
    }
    out += QLatin1String("</Table>\n</Worksheet>\n</Workbook>\n");
    output.Write();
    return true;
}

}  // namespace hadr::report
