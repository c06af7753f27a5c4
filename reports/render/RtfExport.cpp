/*
 * Writes a prepared report as RTF. A first pass over every page collects the fonts and colours the
 * texts use, so both tables can go in the header before any row. A second pass builds the same
 * rows again and hands them to PageOutput page by page. On each page, texts are grouped into lines
 * by their tops, and each line becomes one table row whose cell boundaries come from the texts'
 * left and right edges.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include "reports/render/ExportWriters.h"

namespace hadr::report {

namespace {

// Points to twips, twenty to the point, rounded to the nearest: 10.5 points gives 210.
int Twips(double points) {
    return static_cast<int>(std::lround(points * 20));
}

// Backslash and braces escaped, characters above 127 as \uN? (with "?" for readers without Unicode),
// line breaks inside a text as \line.
QString RtfText(const QString& text) {
    QString out;
    for (QChar c : text) {
        const ushort code = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\\line ");
        } else if (c == QLatin1Char('\t')) {
            out += QLatin1String("\\tab ");
        } else if (code > 127) {
            out += QStringLiteral("\\u%1?").arg(static_cast<short>(code));
        } else if (code >= 32) {
            out += c;
        }
    }
    return out;
}

}  // namespace

// What-you-see layout as tables: one table row per line of a band, a cell per text, the cells as wide
// as the texts on the page (empty cells for the gaps between them); fonts and colours in their tables.
// No page breaks, no pictures; page headers and footers come as the text rows they are.
bool WriteRtf(const PreparedReport& report, QIODevice& device, const ExportProgress& progress) {
    std::vector<QString> fonts;
    // Black is entered first, so it always takes colour index 1.
    std::vector<QColor> colours = {QColor(Qt::black)};
    auto fontIndex = [&](const QString& family) {
        auto found = std::find(fonts.begin(), fonts.end(), family);
        if (found != fonts.end()) return static_cast<int>(found - fonts.begin());
        fonts.push_back(family);
        return static_cast<int>(fonts.size() - 1);
    };
    auto colourIndex = [&](const QColor& colour) {
        auto found = std::find(colours.begin(), colours.end(), colour);
        // Indexes are one-based because the colour table is written with an empty first entry at
        // index 0.
        if (found != colours.end()) return static_cast<int>(found - colours.begin()) + 1;
        colours.push_back(colour);
        return static_cast<int>(colours.size());
    };
    // Finds the leftmost edge of any item on any page. It serves as the left margin and as the
    // zero of every cell position; with no items the sentinel remains and the margin is 0.
    const double left = [&] {
        double x = 1e9;
        for (int p = 0; p < report.PageCount(); ++p) {
            const std::shared_ptr<const PreparedPage> held = report.Page(p);
            for (const PageItem& item : held->items) x = std::min(x, item.rect.left());
        }
        return x > 1e8 ? 0 : x;
    }();
    auto rowsOfPage = [&](int p) {
        QString body;
        const std::shared_ptr<const PreparedPage> held = report.Page(p);
        const PreparedPage& page = *held;
        std::map<double, std::vector<const PageItem*>> lines;
        for (const PageItem& item : page.items) {
            if (item.kind == ObjectKind::kText) lines[std::round(item.rect.top() / 2.0) * 2.0].push_back(&item);
        }
        for (auto& [top, items] : lines) {
            std::stable_sort(items.begin(), items.end(),
                             [](const PageItem* a, const PageItem* b) { return a->rect.left() < b->rect.left(); });
            QString row = QStringLiteral("\\trowd\\trgaph40\\trleft0");
            QString cells;
            int edge = 0;
            for (size_t i = 0; i < items.size(); ++i) {
                const PageItem& item = *items[i];
                const ItemStyle& style = report.StyleOf(item);
                const int start = Twips(item.rect.left() - left);
                // A gap of more than 20 twips before a text gets an empty cell of its own, so the
                // text starts where it stands on the page.
                if (start > edge + 20) {
                    row += QStringLiteral("\\cellx%1").arg(start);
                    cells += QLatin1String("\\pard\\intbl\\cell");
                    edge = start;
                }
                int right = Twips(item.rect.right() - left);
                // Each cell is cut back to the next text's left edge, then kept at least 20 twips
                // past the previous boundary, so the \cellx positions always increase.
                if (i + 1 < items.size()) right = std::min(right, Twips(items[i + 1]->rect.left() - left));
                right = std::max(right, edge + 20);
                if (style.fill.isValid()) row += QStringLiteral("\\clcbpat%1").arg(colourIndex(style.fill));
                if (style.frame.left) row += QLatin1String("\\clbrdrl\\brdrs\\brdrw10");
                if (style.frame.top) row += QLatin1String("\\clbrdrt\\brdrs\\brdrw10");
                if (style.frame.right) row += QLatin1String("\\clbrdrr\\brdrs\\brdrw10");
                if (style.frame.bottom) row += QLatin1String("\\clbrdrb\\brdrs\\brdrw10");
                row += QStringLiteral("\\cellx%1").arg(right);
                edge = right;
                QString format = QStringLiteral("\\pard\\intbl");
                if (style.text.align & Qt::AlignRight)
                    format += QLatin1String("\\qr");
                else if (style.text.align & Qt::AlignHCenter)
                    format += QLatin1String("\\qc");
                // RTF font sizes are in half-points, so 10.5 points becomes \fs21.
                format += QStringLiteral("{\\f%1\\fs%2\\cf%3")
                              .arg(fontIndex(style.text.family))
                              .arg(static_cast<int>(std::lround(style.text.size * 2)))
                              .arg(colourIndex(style.text.color));
                if (style.text.bold) format += QLatin1String("\\b");
                if (style.text.italic) format += QLatin1String("\\i");
                if (style.text.underline) format += QLatin1String("\\ul");
                cells += format + QLatin1Char(' ') + RtfText(report.ItemText(item)) + QLatin1String("}\\cell");
            }
            body += row + QLatin1Char('\n') + cells + QLatin1String("\\row\n");
        }
        return body;
    };
    // The font and colour tables come first: a pass over the pages finds them in the order the rows use them.
    for (int p = 0; p < report.PageCount(); ++p) rowsOfPage(p);
    PageOutput output(device, progress, report.PageCount());
    QString& out = output.text;
    out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl");
    // This happens only when no text was found; the header still needs a font 0 for \deff0.
    if (fonts.empty()) fonts.push_back(QStringLiteral("Arial"));
    for (size_t i = 0; i < fonts.size(); ++i)
        out += QStringLiteral("{\\f%1\\fswiss\\fcharset0 %2;}").arg(i).arg(RtfText(fonts[i]));
    out += QLatin1String("}\n{\\colortbl;");
    for (const QColor& colour : colours)
        out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(colour.red()).arg(colour.green()).arg(colour.blue());
    out += QLatin1String("}\n");
    out += QStringLiteral("\\paperw%1\\paperh%2\\margl%3\\margr%3\\margt%3\\margb%3\n")
               .arg(Twips(report.pageSize.width()))
               .arg(Twips(report.pageSize.height()))
               .arg(Twips(left));
    for (int p = 0; p < report.PageCount(); ++p) {
        out += rowsOfPage(p);
        // When output.Write(p) returns false, the export ends here with false, before the closing
        // brace is added.
        if (!output.Write(p)) return false;
    }
    out += QLatin1String("}\n");
    // Writes what remains after the last page, which is the closing brace.
    output.Write();
    return true;
}

}  // namespace hadr::report
