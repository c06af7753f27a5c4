#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>

#include "reports/render/ReportExport.h"

namespace hadr::report {

namespace {

double Snap(double points) {
    return std::round(points / 2.0) * 2.0;
}

}  // namespace

bool IsPlainNumber(const QString& text) {
    static const QRegularExpression kNumber(QStringLiteral(R"(^-?(0|[1-9][0-9]{0,14})(\.[0-9]{1,15})?$)"));
    return kNumber.match(text).hasMatch();
}

std::vector<GridRow> ReportGrid::RowsOfPage(const PreparedReport& report, int page) const {
    auto columnOf = [&](double left) {
        return static_cast<int>(std::lower_bound(columnLefts.begin(), columnLefts.end(), Snap(left)) -
                                columnLefts.begin());
    };
    std::vector<GridRow> rows;
    const std::shared_ptr<const PreparedPage> held = report.Page(page);
    // Lines keyed by their top on the page; texts whose tops lie within 2 points share a line.
    std::map<double, std::vector<const PageItem*>> lines;
    for (const PageItem& item : held->items) {
        if (item.kind != ObjectKind::kText) continue;
        lines[Snap(item.rect.top())].push_back(&item);
    }
    for (auto& [top, items] : lines) {
        std::stable_sort(items.begin(), items.end(),
                         [](const PageItem* a, const PageItem* b) { return a->rect.left() < b->rect.left(); });
        GridRow row;
        row.page = page;
        for (const PageItem* item : items) {
            GridCell cell;
            cell.column = columnOf(item->rect.left());
            cell.text = report.ItemText(*item);
            cell.style = item->style;
            // Two texts starting in one column: the second takes the next free one.
            if (!row.cells.empty() && cell.column <= row.cells.back().column) cell.column = row.cells.back().column + 1;
            row.cells.push_back(std::move(cell));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

ReportGrid MakeGrid(const PreparedReport& report) {
    ReportGrid grid;
    std::vector<double>& lefts = grid.columnLefts;
    for (int p = 0; p < report.PageCount(); ++p) {
        const std::shared_ptr<const PreparedPage> held = report.Page(p);
        for (const PageItem& item : held->items) {
            if (item.kind == ObjectKind::kText) lefts.push_back(Snap(item.rect.left()));
        }
        // Kept sorted and distinct as it goes, so that it stays as small as the report's columns.
        std::sort(lefts.begin(), lefts.end());
        lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
    }
    // Columns pushed past the known lefts get one more each.
    int maxColumn = static_cast<int>(lefts.size()) - 1;
    for (int p = 0; p < report.PageCount(); ++p) {
        for (const GridRow& row : grid.RowsOfPage(report, p))
            for (const GridCell& cell : row.cells) maxColumn = std::max(maxColumn, cell.column);
    }
    while (static_cast<int>(lefts.size()) <= maxColumn) lefts.push_back(lefts.empty() ? 0 : lefts.back() + 20);
    return grid;
}

}  // namespace hadr::report
