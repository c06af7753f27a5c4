/*
 * Builds a read-only record grid and narrows its row-number column to fit seven digits.
 */
#include "library/ui/NumberedGrid.h"

#include <QHeaderView>
#include <QStyle>

#include "ui/NamedWidgets.h"

namespace hadr::ui {

QTableView* NumberedGrid(const char* name, DataSetTableModel* model, QWidget* parent) {
    QTableView* grid = ReadOnlyRowGrid(name, model, parent);
    const int digits = grid->fontMetrics().horizontalAdvance(QStringLiteral("0000000"));
    // Seven zero digits plus one header margin on each side of the text.
    grid->horizontalHeader()->resizeSection(0, digits + 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin));
    return grid;
}

}  // namespace hadr::ui
