/*
 * Paints one prepared page onto a QPainter in point units: PaintPage walks the page's items in
 * order and draws each by kind, looking up its look in the report's style table. Pictures come
 * from a process-wide cache keyed by resource path, which RegisterPicture can fill with images
 * drawn by the program; a path never registered is loaded from that path on first use and kept.
 * Texts are painted at the line breaks, line height and ascent stored at preparation, and only
 * right and centred alignment is measured again here.
 */
#include "reports/render/PagePainter.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include "reports/render/TextMetrics.h"

namespace hadr::report {

namespace {

// Draws only the sides the style's frame marks, each along an edge of the rect, so a pen of width
// w straddles the edge by w/2 on each side. With no side set the painter's pen is left as it was.
void PaintFrame(QPainter& painter, const QRectF& rect, const ItemStyle& style) {
    if (!style.frame.Any()) return;
    QPen pen(style.frameColor);
    pen.setWidthF(style.frameWidth);
    painter.setPen(pen);
    if (style.frame.left) painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (style.frame.top) painter.drawLine(rect.topLeft(), rect.topRight());
    if (style.frame.right) painter.drawLine(rect.topRight(), rect.bottomRight());
    if (style.frame.bottom) painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

// Shared by every page and every painter, and built on first use. Entries are never removed, so a
// registered or loaded image stays for the life of the process.
std::map<QString, QImage>& Pictures() {
    static std::map<QString, QImage> pictures;
    return pictures;
}

// Loads the image from `resource` on first use and keeps it. A path that cannot be loaded is kept
// as a null image, so it is not retried and the caller skips it. The returned reference stays
// valid because std::map does not move its elements on insertion.
const QImage& PictureOf(const QString& resource) {
    std::map<QString, QImage>& pictures = Pictures();
    auto found = pictures.find(resource);
    if (found == pictures.end()) found = pictures.emplace(resource, QImage(resource)).first;
    return found->second;
}

}  // namespace

void RegisterPicture(const QString& key, const QImage& image) {
    // Assignment replaces an image already under `key`, including one loaded earlier from a path
    // of the same name.
    Pictures()[key] = image;
}

void PaintPage(QPainter& painter, const PreparedReport& report, int index, bool background) {
    // An index outside the pages paints nothing and leaves the painter untouched.
    if (index < 0 || index >= report.PageCount()) return;
    // Saved so the render hints, pen and font set below do not leak into the caller's painter;
    // restored at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (background) painter.fillRect(QRectF(QPointF(0, 0), report.pageSize), Qt::white);
    // Fonts are sized for the device's vertical logical resolution; a painter without a device
    // falls back to 72, where one point is one device unit.
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 72.0;
    // Held as a shared pointer so the page stays alive while it is painted, even if the store's
    // cache drops it.
    const std::shared_ptr<const PreparedPage> page = report.Page(index);
    for (const PageItem& item : page->items) {
        const ItemStyle& style = report.StyleOf(item);
        switch (item.kind) {
            case ObjectKind::kLine: {
                QPen pen(style.frameColor);
                pen.setWidthF(style.frameWidth);
                painter.setPen(pen);
                // A line item runs from the rect's top-left to its bottom-right corner; a rect
                // with negative height makes the line run upward.
                painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
                break;
            }
            case ObjectKind::kShape:
                // An invalid fill becomes transparent, so fillRect leaves the area unchanged and
                // only the frame shows.
                painter.fillRect(item.rect, style.fill.isValid() ? style.fill : QColor(Qt::transparent));
                PaintFrame(painter, item.rect, style);
                break;
            case ObjectKind::kPicture: {
                const QImage& picture = PictureOf(item.text);
                if (!picture.isNull()) {
                    // Scaled to fit the box while keeping its proportions, and anchored at the
                    // box's top-left: a 200x100 image in a 50x50 box is drawn 50x25 at the top.
                    const QSizeF size = QSizeF(picture.size()).scaled(item.rect.size(), Qt::KeepAspectRatio);
                    painter.drawImage(QRectF(item.rect.topLeft(), size), picture);
                }
                break;
            }
            case ObjectKind::kText: {
                // The fill is painted before the lines and the frame after them, so the frame lies
                // on top.
                if (style.fill.isValid()) painter.fillRect(item.rect, style.fill);
                const QString text = report.ItemText(item);
                // An empty text skips the font and pen changes; its fill and frame are still
                // painted.
                if (!text.isEmpty()) {
                    painter.setFont(PaintFont(style.text, dpi));
                    painter.setPen(style.text.color);
                    const QStringList lines = text.split(QLatin1Char('\n'));
                    const double left = item.rect.left() + kTextPadding + style.indent;
                    const double width = item.rect.width() - 2 * kTextPadding - style.indent;
                    double top = item.rect.top() + kTextPadding;
                    // Texts are painted at the positions measured when the report was prepared; a
                    // device whose fonts are a little wider lets a line run past its box rather than
                    // lose it.
                    static TextMetrics metrics;
                    // Each stored line is drawn as one run with no further breaking; the baseline
                    // of line n lies at the box top plus padding, n line heights and the ascent.
                    for (const QString& line : lines) {
                        double x = left;
                        if (style.text.align & (Qt::AlignRight | Qt::AlignHCenter)) {
                            const double lineWidth = metrics.Width(style.text, line);
                            x = (style.text.align & Qt::AlignRight) ? left + width - lineWidth
                                                                    : left + (width - lineWidth) / 2;
                        }
                        painter.drawText(QPointF(x, top + style.ascent), line);
                        top += style.lineHeight;
                    }
                }
                PaintFrame(painter, item.rect, style);
                break;
            }
        }
    }
    painter.restore();
}

}  // namespace hadr::report
