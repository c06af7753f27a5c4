// Small helpers the template files share: field references, colours and object tweaks.
#pragma once

#include <QString>

#include "reports/render/ReportTemplate.h"

namespace hadr::report::parts {

inline const QColor kNavy{0x00, 0x00, 0x80};
inline const QColor kBlue{0x00, 0x00, 0xFF};
inline const QColor kRed{0xFF, 0x00, 0x00};

// [DataSet."FIELD"]
inline QString Field(const char* dataSet, const char* field) {
    // Arguments go through QLatin1String, so data set and field names must be Latin-1.
    // Field("PatCharDB", "RecNo") gives [PatCharDB."RecNo"].
    return QStringLiteral("[%1.\"%2\"]").arg(QLatin1String(dataSet), QLatin1String(field));
}

// Each helper takes the object by value and returns the changed copy, so they nest, as in
// Framed(Filled(Text(...), grey), all).
inline ReportObject Grows(ReportObject object) {
    object.grows = true;
    return object;
}
// Replaces the object's sides outright; the width defaults to 0.5.
inline ReportObject Framed(ReportObject object, Sides sides, double width = 0.5) {
    object.frame = sides;
    object.frameWidth = width;
    return object;
}
inline ReportObject Filled(ReportObject object, const QColor& fill) {
    object.fill = fill;
    return object;
}
inline ReportObject Formatted(ReportObject object, const char* format) {
    object.format = format;
    return object;
}
inline ReportObject Italic(ReportObject object) {
    object.style.italic = true;
    return object;
}
inline ReportObject Underlined(ReportObject object) {
    object.style.underline = true;
    return object;
}
inline ReportObject NoWrap(ReportObject object) {
    object.style.wrap = false;
    return object;
}
inline ReportObject Tallest(ReportObject object) {
    object.stretchToTallest = true;
    return object;
}

// All three carry AlignTop alongside their horizontal flag.
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignTop;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTop;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignTop;

// "Page [Page#] of [TotalPages#]" style footers at the right edge of a band `width` mm wide.
inline ReportObject PageOfPages(double width, double size,
                                const QString& text = QStringLiteral("[Page#] of [TotalPages#]")) {
    // The box is 45 mm wide, ending at width, and size × 0.5 mm tall. Size 8 gives 4 mm at 0.5
    // from the band's top.
    return Text(width - 45, 0.5, 45, size * 0.5, text, Font(size, false, Qt::black, kRight));
}

}  // namespace hadr::report::parts
