/*
 * Searches the text items of a prepared report, page by page from a given place, for the first
 * whose text holds a given text, compared without regard to case.
 */
#include "reports/render/ReportFind.h"

namespace hadr::report {

std::optional<FoundText> FindText(const PreparedReport& report, const QString& text, int fromPage, int afterItem) {
    if (text.isEmpty()) return std::nullopt;
    for (int page = std::max(fromPage, 0); page < report.PageCount(); ++page) {
        // The shared pointer keeps the page alive while its items are scanned.
        const std::shared_ptr<const PreparedPage> held = report.Page(page);
        const std::vector<PageItem>& items = held->items;
        // The afterItem offset applies only on fromPage itself, so a negative fromPage starts page
        // 0 at its first item.
        for (int i = page == fromPage ? afterItem + 1 : 0; i < static_cast<int>(items.size()); ++i) {
            const PageItem& item = items[static_cast<size_t>(i)];
            if (item.kind != ObjectKind::kText) continue;
            if (report.ItemText(item).contains(text, Qt::CaseInsensitive)) return FoundText{page, i, item.rect};
        }
    }
    return std::nullopt;
}

}  // namespace hadr::report
