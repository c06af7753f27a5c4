/*
 * Builds a raised frame with a bold heading above a grid layout that the owner fills, and creates
 * it hidden. ShowPanel sizes it to its contents, places it at m_place and raises it above the
 * page's other widgets; Toggle switches between that and hidden.
 */
#include "ui/FloatingPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace hadr::ui {

FloatingPanel::FloatingPanel(const QString& heading, const QString& objectName, QWidget* parent)
    : QFrame(parent), m_content(new QGridLayout) {
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 10);
    auto* title = new QLabel(heading, this);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    m_content->setHorizontalSpacing(8);
    m_content->setVerticalSpacing(4);
    layout->addLayout(m_content);
    hide();
}

void FloatingPanel::ShowPanel() {
    // Sizing before showing lets the panel fit widgets added after it was made.
    adjustSize();
    move(m_place);
    show();
    raise();
}

bool FloatingPanel::Toggle() {
    if (isVisible()) {
        hide();
        return false;
    }
    ShowPanel();
    return true;
}

}  // namespace hadr::ui
