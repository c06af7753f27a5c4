/*
 * Measures text at a fixed 72 dpi and breaks text into lines that fit a width. TextMetrics keeps
 * one Measure per distinct TextStyle, holding a scaled-up font, its metrics and a cache of word
 * widths. Every query divides by the scale to give points. BaseFont is shared by measuring and
 * PaintFont, so both use the same family and shape settings.
 */
#include "reports/render/TextMetrics.h"

#include <QImage>

namespace hadr::report {

namespace {

// Measuring fonts are this many times larger, and every result is divided by it. A 10-point style
// is measured with a 100-point font, so an advance of 250 reads as 25 points.
constexpr double kMeasureScale = 10.0;

QImage& MeasureDevice() {
    // 72 dpi, so that a font of N points measures N pixels.
    static QImage image = [] {
        QImage made(1, 1, QImage::Format_ARGB32);
        made.setDotsPerMeterX(2835);
        made.setDotsPerMeterY(2835);
        return made;
    }();
    return image;
}

}  // namespace

QFont BaseFont(const TextStyle& style) {
    QFont font(style.family);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

QFont PaintFont(const TextStyle& style, double deviceDpi) {
    QFont font = BaseFont(style);
    // The size is scaled by 72 over the device's dpi, so a 12-point style on a 96 dpi device is
    // set to 9 points.
    font.setPointSizeF(style.size * 72.0 / deviceDpi);
    return font;
}

struct TextMetrics::Measure {
    explicit Measure(const TextStyle& style)
        : font([&] {
              QFont f = BaseFont(style);
              f.setPointSizeF(style.size * kMeasureScale);
              return f;
          }()),
          metrics(font, &MeasureDevice()) {}
    QFont font;
    QFontMetricsF metrics;
    std::map<QString, double> words;  // widths of words met before, in points
};

TextMetrics::TextMetrics() = default;
TextMetrics::~TextMetrics() = default;

TextMetrics::Measure& TextMetrics::MeasureOf(const TextStyle& style) {
    // A linear search that compares whole styles. Each Measure lives behind a unique_ptr, so the
    // references handed out stay valid when the vector grows.
    for (auto& [known, measure] : m_measures) {
        if (known == style) return *measure;
    }
    m_measures.emplace_back(style, std::make_unique<Measure>(style));
    return *m_measures.back().second;
}

double TextMetrics::Width(const TextStyle& style, const QString& text) {
    return MeasureOf(style).metrics.horizontalAdvance(text) / kMeasureScale;
}

double TextMetrics::LineHeight(const TextStyle& style) {
    return MeasureOf(style).metrics.lineSpacing() / kMeasureScale;
}

double TextMetrics::Ascent(const TextStyle& style) {
    return MeasureOf(style).metrics.ascent() / kMeasureScale;
}

QStringList TextMetrics::BreakLines(const TextStyle& style, const QString& text, double width, bool wrap) {
    QString normal = text;
    // CR LF pairs are replaced before lone CRs, so "a\r\nb" gives two paragraphs, not three.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normal.split(QLatin1Char('\n'));
    if (!wrap) return paragraphs;
    Measure& measure = MeasureOf(style);
    auto widthOf = [&](const QString& piece) {
        // Pieces longer than 24 characters are measured every time. Shorter ones are cached until
        // the cache holds 50000 entries.
        if (piece.size() > 24) return measure.metrics.horizontalAdvance(piece) / kMeasureScale;
        auto found = measure.words.find(piece);
        if (found != measure.words.end()) return found->second;
        const double w = measure.metrics.horizontalAdvance(piece) / kMeasureScale;
        if (measure.words.size() < 50000) measure.words.emplace(piece, w);
        return w;
    };
    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        if (paragraph.isEmpty() || measure.metrics.horizontalAdvance(paragraph) / kMeasureScale <= width) {
            lines.push_back(paragraph);
            continue;
        }
        // Greedy: words (each with the blanks after it) are added while the line stays within the width.
        QString line;
        double lineWidth = 0;
        int at = 0;
        const int length = static_cast<int>(paragraph.size());
        while (at < length) {
            int end = at;
            while (end < length && paragraph[end] != QLatin1Char(' ')) ++end;
            while (end < length && paragraph[end] == QLatin1Char(' ')) ++end;
            const QString word = paragraph.mid(at, end - at);
            const double wordWidth = widthOf(word);
            const double visibleWidth = widthOf(word.trimmed());
            // The fit test uses the width without trailing blanks, while lineWidth adds the width
            // with them. The blanks therefore count only once a further word follows.
            if (line.isEmpty() || lineWidth + visibleWidth <= width) {
                if (line.isEmpty() && visibleWidth > width) {
                    // A word wider than the box: as many characters as fit, at least one a line.
                    int taken = 0;
                    QString piece;
                    while (taken < word.size()) {
                        const QString next = piece + word[taken];
                        // The first character is always taken, even when it alone is wider than
                        // the box, so each pass moves on.
                        if (!piece.isEmpty() && measure.metrics.horizontalAdvance(next) / kMeasureScale > width) break;
                        piece = next;
                        ++taken;
                    }
                    if (taken < word.size()) {
                        lines.push_back(piece);
                        at += taken;
                        continue;
                    }
                }
                line += word;
                lineWidth += wordWidth;
                at = end;
            } else {
                while (line.endsWith(QLatin1Char(' '))) line.chop(1);
                // The line goes out without its trailing blanks. Since at stays put, the word that
                // did not fit is tried again on an empty line.
                lines.push_back(line);
                line.clear();
                lineWidth = 0;
            }
        }
        // The last partial line is pushed here. An empty one is pushed only when nothing has been
        // output yet.
        if (!line.isEmpty() || lines.isEmpty()) lines.push_back(line);
    }
    return lines;
}

}  // namespace hadr::report
