// The prepared report: every page as a list of placed items (texts already broken into lines, lines,
// shapes, pictures) in points from the page's top-left corner. The preview, the printer and every export
// render from it, so what one shows the others print. Pages are kept packed in bounded memory
// (PageStore.h) and unpacked when asked for.
//
// A text that shows the page count ([TotalPages#]) holds a marker that ItemText replaces, so pages can be
// shown while later ones are still being prepared; ItemText gives the count known at that moment.
#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "reports/render/PageStore.h"
#include "reports/render/ReportTemplate.h"

namespace hadr::report {

// Stands in a text for the number of pages.
inline constexpr QChar kTotalPagesMarker = QChar(0xE000);

// How an item looks; items share their look through the report's table of styles.
struct ItemStyle {
    TextStyle text;
    QColor fill;
    Sides frame;
    double frameWidth = 0.5;
    QColor frameColor = Qt::black;
    double indent = 0;      // points
    double lineHeight = 0;  // points between the tops of two lines of text
    double ascent = 0;      // points from a line's top to its base line

    friend bool operator==(const ItemStyle&, const ItemStyle&) = default;
};

// Room between a text's box and its lines, in points.
inline constexpr double kTextPadding = 1.0;

struct PageItem {
    ObjectKind kind = ObjectKind::kText;
    BandKind band = BandKind::kMasterData;
    bool hasTotalPages = false;
    uint32_t style = 0;
    uint32_t row = 0;  // the band printing it, counted through the whole report
    QRectF rect;       // points; a line runs from the top-left to the bottom-right corner
    QString text;      // lines joined by "\n"; a picture's resource path
};

struct PreparedPage {
    std::vector<PageItem> items;
};

class PreparedReport {
public:
    explicit PreparedReport(PageStoreLimits limits = {}) : m_pages(limits) {}

    QSizeF pageSize;  // points
    std::string name;
    std::vector<ItemStyle> styles;
    bool complete = false;  // every page is prepared

    int PageCount() const { return m_pages.Count(); }
    // Page `index` (from 0, below PageCount()); the page stays valid while it is held.
    std::shared_ptr<const PreparedPage> Page(int index) const { return m_pages.Page(index); }
    // Appends a complete page.
    void AddPage(PreparedPage page) { m_pages.Add(std::move(page)); }
    const PageStore& Pages() const { return m_pages; }
    // The item's text with the page count in place of its marker.
    QString ItemText(const PageItem& item) const;
    uint32_t StyleIndex(const ItemStyle& style);
    const ItemStyle& StyleOf(const PageItem& item) const { return styles[item.style]; }

private:
    PageStore m_pages;
};

// Millimetres to points.
inline double Points(double millimetres) {
    return millimetres * 72.0 / 25.4;
}

}  // namespace hadr::report
