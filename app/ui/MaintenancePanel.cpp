/*
 * A framed caption over a 0-100 bar that the administration commands drive through the
 * ProgressPanel interface: Show sets the caption, resets the bar and displays the panel, Move
 * advances the bar, and Hide removes the panel. Show, and each Move that changes the bar, pump
 * pending events so that the window repaints while a command runs. Caption and Position read the
 * shown state back.
 */
#include "app/ui/MaintenancePanel.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

#include "admin/AdminTexts.h"
#include "ui/QtText.h"

namespace hadr::ui {

MaintenancePanel::MaintenancePanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("AdminProgressPanel"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    m_caption = new QLabel(QString::fromLatin1(AdminText::kPanelDefault), this);
    m_caption->setObjectName(QStringLiteral("ProgressCaption"));
    m_caption->setWordWrap(true);
    layout->addWidget(m_caption);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    m_bar->setRange(0, 100);
    layout->addWidget(m_bar);
    // The panel stays hidden from construction until a command calls Show.
    hide();
}

void MaintenancePanel::Show(const std::string& caption) {
    m_caption->setText(ToQt(caption));
    m_bar->setValue(0);
    show();
    // Pumping here paints the caption and the empty bar before the command's first step runs.
    QApplication::processEvents();
}

void MaintenancePanel::Move(int percentDone) {
    // Out-of-range values are clamped, so 150 shows 100 and -5 shows 0; a value equal to the
    // current one returns before the event pump, so repeated calls with the same percent do no
    // work.
    const int value = std::clamp(percentDone, 0, 100);
    if (value == m_bar->value()) return;
    m_bar->setValue(value);
    QApplication::processEvents();
}

void MaintenancePanel::Hide() {
    hide();
}

QString MaintenancePanel::Caption() const {
    return m_caption->text();
}

int MaintenancePanel::Position() const {
    return m_bar->value();
}

}  // namespace hadr::ui
