// Find in a prepared report: the next text that holds a given text, page after page, for the preview's
// "Find Next". Pages are unpacked one at a time as the search passes them.
#pragma once

#include <QRectF>
#include <QString>
#include <optional>

#include "reports/render/PreparedReport.h"

namespace hadr::report {

struct FoundText {
    int page = 0;
    int item = 0;  // the item's place in its page
    QRectF rect;   // points
};

// The first text item after item `afterItem` of page `fromPage` (-1: from the page's first) whose text
// holds `text`, compared without regard to case; nothing up to the last page.
std::optional<FoundText> FindText(const PreparedReport& report, const QString& text, int fromPage, int afterItem);

}  // namespace hadr::report
