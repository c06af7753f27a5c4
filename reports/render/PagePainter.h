// Paints one prepared page with a QPainter: the preview, the printer, the PDF export and page pictures
// all draw through here. The painter's unit must be one point with the page's top-left corner at the
// origin (see PaintPage); fonts are scaled to the painter's device.
#pragma once

#include "reports/render/PreparedReport.h"

class QImage;
class QPainter;
class QString;

namespace hadr::report {

// Paints page `index` (from 0) on a painter whose coordinates are points from the page's top-left
// corner; a white page background first when `background`.
void PaintPage(QPainter& painter, const PreparedReport& report, int index, bool background = true);

// Makes an image drawn by the program (a chart) known to picture items under `key` (used in place of a
// resource path); a later image under the same key replaces it.
void RegisterPicture(const QString& key, const QImage& image);

}  // namespace hadr::report
