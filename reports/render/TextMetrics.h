// Fonts for measuring and for painting, and the breaking of texts into lines, so that a text measured
// when a report is prepared takes the same room on every device it is painted on.
//
// Measuring runs at ten times the size on a 72 dpi image without hinting, which gives widths in points
// without the rounding of small sizes. Painting uses a font scaled to the painter's device
// (PaintFont): with the painter's unit set to one point, a 10 pt text is 10 units tall on a screen, an
// image or a PDF alike. Needs a QGuiApplication.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

#include "reports/render/ReportTemplate.h"

class QPaintDevice;

namespace hadr::report {

QFont BaseFont(const TextStyle& style);
// The font for a painter whose device has `deviceDpi` logical dots per inch and whose unit is a point.
QFont PaintFont(const TextStyle& style, double deviceDpi);

class TextMetrics {
public:
    TextMetrics();
    ~TextMetrics();

    double Width(const TextStyle& style, const QString& text);
    double LineHeight(const TextStyle& style);
    double Ascent(const TextStyle& style);
    // The text broken at its line breaks and, when `wrap`, between words so that no line is wider than
    // `width` points (a word wider than that is broken between characters). Never loses a character.
    QStringList BreakLines(const TextStyle& style, const QString& text, double width, bool wrap);

private:
    struct Measure;
    Measure& MeasureOf(const TextStyle& style);

    std::vector<std::pair<TextStyle, std::unique_ptr<Measure>>> m_measures;
};

}  // namespace hadr::report
