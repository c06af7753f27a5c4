/*
 * Builders that fill template structs from short argument lists, and a lookup of a band by name.
 * Each builder sets only the fields it takes and leaves the rest at the struct defaults.
 */
#include "reports/render/ReportTemplate.h"

namespace hadr::report {

// Returns the first band with that name, or nullptr when none matches. The pointer points into
// bands and goes stale when that vector is resized.
const Band* ReportTemplate::FindBand(const std::string& bandName) const {
    for (const Band& band : bands) {
        if (band.name == bandName) return &band;
    }
    return nullptr;
}

Band MakeBand(BandKind kind, std::string name, double height, std::vector<ReportObject> objects) {
    Band band;
    band.kind = kind;
    band.name = std::move(name);
    band.height = height;
    band.objects = std::move(objects);
    return band;
}

ReportObject Text(double x, double y, double w, double h, const QString& text, TextStyle style) {
    ReportObject object;
    object.kind = ObjectKind::kText;
    object.rect = QRectF(x, y, w, h);
    object.text = text;
    object.style = std::move(style);
    return object;
}

ReportObject Line(double x1, double y1, double x2, double y2, double widthPoints) {
    ReportObject object;
    object.kind = ObjectKind::kLine;
    // The two points become the corners as given, with no normalising. A line from (0,5) to (10,0)
    // keeps a negative height and still runs from the first point to the second.
    object.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    object.frameWidth = widthPoints;
    return object;
}

ReportObject Shape(double x, double y, double w, double h, const QColor& fill) {
    ReportObject object;
    object.kind = ObjectKind::kShape;
    object.rect = QRectF(x, y, w, h);
    object.fill = fill;
    return object;
}

ReportObject Picture(double x, double y, double w, double h, const QString& resource) {
    ReportObject object;
    object.kind = ObjectKind::kPicture;
    object.rect = QRectF(x, y, w, h);
    object.picture = resource;
    return object;
}

TextStyle Font(double size, bool bold, const QColor& color, Qt::Alignment align) {
    TextStyle style;
    style.size = size;
    style.bold = bold;
    style.color = color;
    style.align = align;
    return style;
}

}  // namespace hadr::report
