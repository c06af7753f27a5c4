#include "library/ui/LibraryTab.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace hadr::ui {

LibraryTab::LibraryTab(TDataModule1& data, RegisterViewSteps& views, QObject* parent)
    : MainWindowTab(parent), m_steps(data, views, *this) {}

QWidget* LibraryTab::Page() {
    if (m_page) return m_page;
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("LibraryTab"));
    auto* layout = new QVBoxLayout(m_page);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const struct {
        const char* caption;
        const char* name;
    } entries[] = {{"Selected", "SelectedButton"}, {"All", "AllButton"}, {"Select && Preview", "SelectPreviewButton"}};
    for (const auto& entry : entries) {
        auto* button = new QPushButton(QString::fromLatin1(entry.caption), m_page);
        button->setObjectName(QLatin1String(entry.name));
        button->setEnabled(false);
        buttons->addWidget(button);
        m_exportButtons.emplace_back(button);
    }
    layout->addLayout(buttons);
    return m_page;
}

void LibraryTab::SetExportButtonsEnabled(bool enabled) {
    for (const QPointer<QWidget>& button : m_exportButtons) {
        if (button) button->setEnabled(enabled);
    }
}

}  // namespace hadr::ui
