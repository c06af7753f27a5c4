// The pages of a prepared report one under the other, painted on demand: only the pages in sight are
// drawn, so a report of ten thousand pages scrolls as lightly as one of ten. Pages may still be coming
// (the preview prepares them in steps): PagesAdded() makes room for them.
//
// The report is not owned and must outlive the view (or be replaced first).
#pragma once

#include <QAbstractScrollArea>
#include <QRectF>

namespace hadr::report {
class PreparedReport;
}

namespace hadr::ui {

class ReportPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);

    void SetReport(const report::PreparedReport* report);
    // The same pages now held elsewhere (moved): the view keeps its place.
    void MoveReport(const report::PreparedReport* report) { m_report = report; }
    // New pages were appended to the report (or the page count changed).
    void PagesAdded();
    // 1.0 is 100 % (a point of the page is a point of the screen).
    void SetZoom(double zoom);
    double Zoom() const { return m_zoom; }
    // The zoom at which a page's width, or the whole page, fills the view.
    double PageWidthZoom() const;
    double WholePageZoom() const;

    // The page at the top of the view (from 0).
    int CurrentPage() const;
    void GoToPage(int page);
    // Marks a found text (page, rectangle in points) and scrolls it into sight; page -1 clears.
    void SetHighlight(int page, const QRectF& rect);

signals:
    void CurrentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double PageHeightPx() const;
    double PageWidthPx() const;
    double PageStepPx() const { return PageHeightPx() + kGap; }
    void UpdateScrollBars();
    void EmitCurrentPage();

    static constexpr int kGap = 12;  // pixels between and around pages
    const report::PreparedReport* m_report = nullptr;
    double m_zoom = 1.0;
    int m_lastPage = -1;
    int m_highlightPage = -1;
    QRectF m_highlight;
};

}  // namespace hadr::ui
