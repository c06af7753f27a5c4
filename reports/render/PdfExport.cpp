/*
 * Writes every page of a prepared report into a PDF through PaintPage. The writer is set up so
 * that one device unit is one point and each page has exactly the report's size with no margins,
 * which is the coordinate system PaintPage requires.
 */
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "reports/render/ExportWriters.h"
#include "reports/render/PagePainter.h"

namespace hadr::report {

bool WritePdf(const PreparedReport& report, QIODevice& device, const ExportSettings& settings,
              const ExportProgress& progress) {
    QPdfWriter writer(&device);
    // One device unit per point: the page model's own unit.
    writer.setResolution(72);
    // ExactMatch keeps the report's own size rather than snapping it to a nearby standard paper
    // size.
    writer.setPageSize(QPageSize(report.pageSize, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QString::fromStdString(settings.pdfCreator));
    writer.setTitle(QString::fromStdString(report.name));
    QPainter painter;
    if (!painter.begin(&writer)) throw ExportError("Cannot start the PDF file");
    const int count = report.PageCount();
    for (int page = 0; page < count; ++page) {
        // The writer already has a first page; each later page needs newPage.
        if (page > 0) writer.newPage();
        // Painted without the white background fill.
        PaintPage(painter, report, page, false);
        // The percentage is reported after each page, so page 0 of 4 gives 25. A false answer ends
        // the painter and returns false, leaving the pages written so far in the device.
        if (progress && !progress(static_cast<int>(100LL * (page + 1) / std::max(count, 1)))) {
            painter.end();
            return false;
        }
    }
    painter.end();
    return true;
}

}  // namespace hadr::report
