#include <algorithm>
#include <cmath>
#include <map>

#include "reports/render/ExportWriters.h"

namespace hadr::report {

namespace {

constexpr double kCharacterWidth = 6.0;  // points a character column stands for
constexpr double kLineMerge = 4.0;       // lines of text whose tops are closer than this share a line

}  // namespace

// A character grid per page: each line of each text at the column its left edge gives, a form feed
// between pages, no empty lines, CR LF line ends.
bool WriteText(const PreparedReport& report, QIODevice& device, const ExportProgress& progress) {
    PageOutput output(device, progress, report.PageCount());
    QString& out = output.text;
    double leftmost = 1e9;
    for (int p = 0; p < report.PageCount(); ++p) {
        const std::shared_ptr<const PreparedPage> held = report.Page(p);
        for (const PageItem& item : held->items)
            if (item.kind == ObjectKind::kText) leftmost = std::min(leftmost, item.rect.left());
    }
    for (int p = 0; p < report.PageCount(); ++p) {
        if (p > 0) out += QLatin1Char('\f');
        struct Piece {
            double top;
            int column;
            QString text;
        };
        std::vector<Piece> pieces;
        const std::shared_ptr<const PreparedPage> page = report.Page(p);
        for (const PageItem& item : page->items) {
            if (item.kind != ObjectKind::kText) continue;
            const ItemStyle& style = report.StyleOf(item);
            const QStringList lines = report.ItemText(item).split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                if (lines[i].trimmed().isEmpty()) continue;
                const double width = item.rect.width() - 2 * kTextPadding;
                double left = item.rect.left() + kTextPadding + style.indent;
                // Right-aligned and centred texts keep their right edge or middle in the grid.
                const double textWidth = lines[i].size() * kCharacterWidth;
                if (style.text.align & Qt::AlignRight) left = std::max(left, left + width - textWidth);
                if (style.text.align & Qt::AlignHCenter) left = std::max(left, left + (width - textWidth) / 2);
                pieces.push_back({item.rect.top() + kTextPadding + i * style.lineHeight,
                                  static_cast<int>(std::lround((left - leftmost) / kCharacterWidth)), lines[i]});
            }
        }
        std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
            return a.top < b.top || (a.top == b.top && a.column < b.column);
        });
        size_t i = 0;
        while (i < pieces.size()) {
            const double top = pieces[i].top;
            std::vector<Piece> line;
            while (i < pieces.size() && pieces[i].top - top < kLineMerge) line.push_back(pieces[i++]);
            std::stable_sort(line.begin(), line.end(),
                             [](const Piece& a, const Piece& b) { return a.column < b.column; });
            QString text;
            for (const Piece& piece : line) {
                int column = std::max(piece.column, 0);
                // A text that would overwrite the one before it starts after it, one blank between.
                if (!text.isEmpty() && column <= text.size()) column = static_cast<int>(text.size()) + 1;
                text += QString(column - text.size(), QLatin1Char(' '));
                text += piece.text;
            }
            while (text.endsWith(QLatin1Char(' '))) text.chop(1);
            if (!text.isEmpty()) out += text + QLatin1String("\r\n");
        }
        if (!output.Write(p)) return false;
    }
    return true;
}

}  // namespace hadr::report
