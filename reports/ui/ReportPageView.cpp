/*
 * Shows a PreparedReport's pages stacked vertically in a scroll area. Every page takes PageStepPx
 * pixels of scroll height, and the page area starts kGap below its step. Page sizes are in points
 * and are drawn at zoom × logical DPI / 72 pixels per point. CurrentPage, GoToPage, SetHighlight
 * and paintEvent all convert between page numbers and the vertical scroll value with that same
 * step. EmitCurrentPage reports the current page only when it differs from the last one reported.
 * The view stores only a pointer to the report.
 */
#include "reports/ui/ReportPageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "reports/render/PagePainter.h"
#include "reports/render/PreparedReport.h"

namespace hadr::ui {

ReportPageView::ReportPageView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("ReportPages"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(20);
}

// m_lastPage is reset to -1 so the next EmitCurrentPage always signals, even when the new report
// also opens on page 0.
void ReportPageView::SetReport(const report::PreparedReport* report) {
    m_report = report;
    m_highlightPage = -1;
    m_lastPage = -1;
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    EmitCurrentPage();
}

// Recalculates the scroll ranges for appended pages without moving the scroll position.
void ReportPageView::PagesAdded() {
    UpdateScrollBars();
    viewport()->update();
    EmitCurrentPage();
}

// The current page is read before the zoom changes, because the page step depends on the zoom.
// After the new ranges are set, it scrolls back to that page. A zoom of 10 becomes 8.
void ReportPageView::SetZoom(double zoom) {
    const int page = CurrentPage();
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    UpdateScrollBars();
    GoToPage(page);
    viewport()->update();
}

// Pixels per point: the screen's dots per inch over 72, times the zoom.
double ReportPageView::PageWidthPx() const {
    // At zoom 1 and 96 DPI, a 612-point wide page is 612 × 96 / 72 = 816 pixels.
    if (!m_report) return 0;
    return m_report->pageSize.width() * m_zoom * logicalDpiX() / 72.0;
}

double ReportPageView::PageHeightPx() const {
    if (!m_report) return 0;
    return m_report->pageSize.height() * m_zoom * logicalDpiY() / 72.0;
}

double ReportPageView::PageWidthZoom() const {
    // The zoom at which the page width plus a gap on each side exactly fills the viewport width.
    // It falls back to 1 when there is no report or no width.
    if (!m_report || m_report->pageSize.width() <= 0) return 1.0;
    return (viewport()->width() - 2.0 * kGap) / (m_report->pageSize.width() * logicalDpiX() / 72.0);
}

double ReportPageView::WholePageZoom() const {
    if (!m_report || m_report->pageSize.height() <= 0) return 1.0;
    // The smaller of the width and height fits, so the whole page shows at once.
    const double height = (viewport()->height() - 2.0 * kGap) / (m_report->pageSize.height() * logicalDpiY() / 72.0);
    return std::min(PageWidthZoom(), height);
}

int ReportPageView::CurrentPage() const {
    if (!m_report || m_report->PageCount() == 0) return 0;
    // The page whose area holds the view's middle line, so a page counts once it fills most of the view.
    const double middle = verticalScrollBar()->value() + viewport()->height() / 3.0;
    const int page = static_cast<int>(middle / PageStepPx());
    return std::clamp(page, 0, m_report->PageCount() - 1);
}

void ReportPageView::GoToPage(int page) {
    if (!m_report) return;
    // Out-of-range pages are clamped. The max with 0 keeps the range valid when the report has no
    // pages.
    page = std::clamp(page, 0, std::max(0, m_report->PageCount() - 1));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(page * PageStepPx())));
    viewport()->update();
    EmitCurrentPage();
}

void ReportPageView::SetHighlight(int page, const QRectF& rect) {
    m_highlightPage = page;
    m_highlight = rect;
    // The rectangle is in page points. The view scrolls only when the highlight is not fully
    // visible, then puts its top a third of the way down. A negative page clears the highlight
    // without scrolling.
    if (page >= 0 && m_report) {
        const double scale = m_zoom * logicalDpiY() / 72.0;
        const double top = page * PageStepPx() + kGap + rect.top() * scale;
        const int value = verticalScrollBar()->value();
        if (top < value || top + rect.height() * scale > value + viewport()->height())
            verticalScrollBar()->setValue(static_cast<int>(top - viewport()->height() / 3.0));
    }
    viewport()->update();
    EmitCurrentPage();
}

void ReportPageView::UpdateScrollBars() {
    const int pages = m_report ? m_report->PageCount() : 0;
    // The content is every page step plus a final gap. Ranges never go below 0 when the content is
    // shorter than the viewport.
    const double total = pages * PageStepPx() + kGap;
    verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(total) - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    const double width = PageWidthPx() + 2.0 * kGap;
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(width) - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void ReportPageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().dark());
    if (!m_report || m_report->PageCount() == 0) return;
    const double step = PageStepPx();
    const int scrollY = verticalScrollBar()->value();
    // A page narrower than the viewport is centred. A wider one starts one gap from the left and
    // moves with the horizontal scroll bar.
    const double left = std::max(static_cast<double>(kGap), (viewport()->width() - PageWidthPx()) / 2.0) -
                        horizontalScrollBar()->value();
    // Only the pages that meet the area being repainted are drawn.
    const int first = std::max(0, static_cast<int>((scrollY + event->rect().top()) / step));
    const int last = std::min(m_report->PageCount() - 1, static_cast<int>((scrollY + event->rect().bottom()) / step));
    const double scaleX = m_zoom * logicalDpiX() / 72.0, scaleY = m_zoom * logicalDpiY() / 72.0;
    for (int page = first; page <= last; ++page) {
        const double top = page * step + kGap - scrollY;
        const QRectF area(left, top, PageWidthPx(), PageHeightPx());
        // A translucent shadow 3 px down and to the right of each page.
        painter.fillRect(area.translated(3, 3), QColor(0, 0, 0, 60));
        painter.save();
        painter.setClipRect(area);
        painter.translate(area.topLeft());
        painter.scale(scaleX, scaleY);  // PaintPage draws in points
        try {
            // On failure the saved painter state is restored in the handler. `continue` then skips
            // the later restore, so saves and restores stay paired.
            report::PaintPage(painter, *m_report, page);
        } catch (const std::exception& e) {
            // A page that cannot be read back from the temporary file: said on the page, not thrown
            // through the window's event loop.
            painter.restore();
            painter.fillRect(area, Qt::white);
            painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(e.what()));
            continue;
        }
        // The highlight is drawn after the page, still in its scaled point coordinates and inside
        // its clip.
        if (page == m_highlightPage) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 200, 0, 110));
            painter.drawRect(m_highlight);
        }
        painter.restore();
    }
}

void ReportPageView::resizeEvent(QResizeEvent* event) {
    // Scroll ranges and page steps depend on the viewport size, so they are recalculated after
    // every resize.
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// Nothing is scrolled pixel by pixel. paintEvent reads the scroll values itself, so a full repaint
// is enough.
void ReportPageView::scrollContentsBy(int, int) {
    viewport()->update();
    EmitCurrentPage();
}

// Signals only on a change, so repeated scrolling within one page sends nothing.
void ReportPageView::EmitCurrentPage() {
    const int page = CurrentPage();
    if (page == m_lastPage) return;
    m_lastPage = page;
    emit CurrentPageChanged(page);
}

}  // namespace hadr::ui
