/*
 * Writes a prepared report as one HTML document: a header with the report name as title and a
 * fixed style sheet, then one positioned block per page in which lines, shapes and texts sit at
 * their rectangles in points. The text is gathered in PageOutput and written after each page, so
 * progress is reported page by page and a stop ends the export there.
 */
#include "reports/render/ExportWriters.h"

namespace hadr::report {

namespace {

// Gives points with two decimals: 12 becomes "12.00pt".
QString Px(double points) {
    return QString::number(points, 'f', 2) + QLatin1String("pt");
}

// Width and colour come from the style's frame; `on` only decides whether this side gets them.
QString Border(bool on, const ItemStyle& style) {
    return on ? Px(style.frameWidth) + QLatin1String(" solid ") + HexColour(style.frameColor) : QStringLiteral("none");
}

QString BoxStyle(const QRectF& rect) {
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
        .arg(Px(rect.left()), Px(rect.top()), Px(rect.width()), Px(rect.height()));
}

}  // namespace

// One UTF-8 file: every page a fixed-width block of its size, each item placed where the page has it;
// every text escaped.
bool WriteHtml(const PreparedReport& report, QIODevice& device, const ExportProgress& progress) {
    PageOutput output(device, progress, report.PageCount());
    QString& out = output.text;
    out += QStringLiteral(
               "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<style>\n"
               ".page{position:relative;margin:0 0 12pt 0;overflow:hidden;}\n"
               ".page div{position:absolute;box-sizing:border-box;}\n"
               ".t{white-space:pre;overflow:visible;}\n</style>\n</head>\n<body>\n")
               .arg(QString::fromStdString(report.name).toHtmlEscaped());
    // Page ids count from 1, so page index 0 is "page1".
    for (int p = 0; p < report.PageCount(); ++p) {
        out += QStringLiteral("<div class=\"page\" id=\"page%1\" style=\"width:%2;height:%3;\">\n")
                   .arg(p + 1)
                   .arg(Px(report.pageSize.width()), Px(report.pageSize.height()));
        const std::shared_ptr<const PreparedPage> page = report.Page(p);
        for (const PageItem& item : page->items) {
            const ItemStyle& style = report.StyleOf(item);
            switch (item.kind) {
                case ObjectKind::kLine: {
                    // Normalized so a line drawn right to left or bottom to top still has a
                    // positive width and height.
                    const QRectF rect = item.rect.normalized();
                    // A line is an empty box of zero width or height whose one border is the line:
                    // a rect 2 wide and 50 high is vertical and uses border-left; a square counts
                    // as horizontal.
                    const bool vertical = rect.width() < rect.height();
                    const QRectF box = vertical ? QRectF(rect.left(), rect.top(), 0, rect.height())
                                                : QRectF(rect.left(), rect.top(), rect.width(), 0);
                    out +=
                        QStringLiteral("<div style=\"%1%2:%3;\"></div>\n")
                            .arg(BoxStyle(box), vertical ? QStringLiteral("border-left") : QStringLiteral("border-top"),
                                 Border(true, style));
                    break;
                }
                case ObjectKind::kShape:
                    out += QStringLiteral("<div style=\"%1background:%2;\"></div>\n")
                               .arg(BoxStyle(item.rect),
                                    style.fill.isValid() ? HexColour(style.fill) : QStringLiteral("transparent"));
                    break;
                case ObjectKind::kPicture:
                    break;
                case ObjectKind::kText: {
                    QString css = BoxStyle(item.rect);
                    css += QStringLiteral("font-family:'%1',Arial,sans-serif;font-size:%2;color:%3;")
                               .arg(style.text.family, Px(style.text.size), HexColour(style.text.color));
                    if (style.text.bold) css += QLatin1String("font-weight:bold;");
                    if (style.text.italic) css += QLatin1String("font-style:italic;");
                    if (style.text.underline) css += QLatin1String("text-decoration:underline;");
                    if (style.text.align & Qt::AlignRight) css += QLatin1String("text-align:right;");
                    // When both alignment flags are set, the later centre declaration is the one
                    // the browser applies.
                    if (style.text.align & Qt::AlignHCenter) css += QLatin1String("text-align:center;");
                    if (style.fill.isValid()) css += QLatin1String("background:") + HexColour(style.fill) + ';';
                    // Padding is kTextPadding on top, right and bottom, widened on the left by the
                    // style's indent, matching the CSS shorthand's top, right, bottom, left order.
                    css += QStringLiteral("padding:%1 %1 %1 %2;line-height:%3;")
                               .arg(Px(kTextPadding), Px(kTextPadding + style.indent), Px(style.lineHeight));
                    // Sides without a frame get "none", so once any side is framed every side is
                    // set explicitly.
                    if (style.frame.Any()) {
                        css += QLatin1String("border-left:") + Border(style.frame.left, style) +
                               QLatin1String(";border-top:") + Border(style.frame.top, style) +
                               QLatin1String(";border-right:") + Border(style.frame.right, style) +
                               QLatin1String(";border-bottom:") + Border(style.frame.bottom, style) + ';';
                    }
                    // Escaped so record text shows as written; white-space:pre from the .t class
                    // keeps its spaces and line breaks.
                    out += QStringLiteral("<div class=\"t\" style=\"%1\">%2</div>\n")
                               .arg(css, report.ItemText(item).toHtmlEscaped());
                    break;
                }
            }
        }
        out += QLatin1String("</div>\n");
        // Returns false as soon as the progress callback asks to stop, leaving the file without
        // its closing tags.
        if (!output.Write(p)) return false;
    }
    out += QLatin1String("</body>\n</html>\n");
    // Writes the closing tags, which no page's write carried.
    output.Write();
    return true;
}

}  // namespace hadr::report
