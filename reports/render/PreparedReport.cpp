#include "reports/render/PreparedReport.h"

namespace hadr::report {

QString PreparedReport::ItemText(const PageItem& item) const {
    if (!item.hasTotalPages) return item.text;
    QString text = item.text;
    text.replace(kTotalPagesMarker, QString::number(PageCount()));
    return text;
}

uint32_t PreparedReport::StyleIndex(const ItemStyle& style) {
    // Templates have a few dozen looks at most: a look-up from the end finds the recent ones first.
    for (size_t i = styles.size(); i-- > 0;) {
        if (styles[i] == style) return static_cast<uint32_t>(i);
    }
    styles.push_back(style);
    return static_cast<uint32_t>(styles.size() - 1);
}

}  // namespace hadr::report
