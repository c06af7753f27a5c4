#include "app/ui/AdminTab.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace hadr::ui {

AdminTab::AdminTab(ApplicationShell& shell, QObject* parent) : MainWindowTab(parent), m_shell(shell) {}

QWidget* AdminTab::Page() {
    if (m_page) return m_page;
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("AdminTab"));
    auto* layout = new QVBoxLayout(m_page);
    m_lockedLabel = new QLabel(QStringLiteral("Can Not Locate Configuration Files"), m_page);
    m_lockedLabel->setObjectName(QStringLiteral("AdminLockedLabel"));
    m_lockedLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_lockedLabel, 1);
    // The administrative fields join this panel with the administration work; it is shown only while
    // the tab is unlocked.
    auto* fields = new QFrame(m_page);
    fields->setObjectName(QStringLiteral("AdminFields"));
    auto* fieldsLayout = new QVBoxLayout(fields);
    fieldsLayout->addWidget(new QLabel(QStringLiteral("Administration"), fields), 0, Qt::AlignCenter);
    fields->hide();
    layout->addWidget(fields, 1);
    m_fields = fields;
    return m_page;
}

void AdminTab::ShowAdminFields(bool shown) {
    if (m_fields) m_fields->setVisible(shown);
    if (m_lockedLabel) m_lockedLabel->setVisible(!shown);
}

}  // namespace hadr::ui
