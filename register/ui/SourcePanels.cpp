/*
 * Builds the Detail tab's two source panels on the shared floating-panel frame. Both get their
 * action and Cancel buttons from the same helper; the action hides the panel and then emits a
 * signal, and the owning tab reads Code, ReplaceWith or Value when it handles that signal.
 */
#include "register/ui/SourcePanels.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/QtText.h"

namespace hadr::ui {

namespace {

// The panel's two buttons at the bottom right: the one that acts and "Cancel", which hides it.
QPushButton* AddButtons(FloatingPanel& panel, int row, const char* caption, const char* name, const char* cancelName) {
    // Buttons are parented to the panel, so they are destroyed with it; Cancel only hides the
    // panel, which keeps the typed values for the next showing.
    auto* act = new QPushButton(QString::fromLatin1(caption), &panel);
    act->setObjectName(QLatin1String(name));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &panel);
    cancel->setObjectName(QLatin1String(cancelName));
    QObject::connect(cancel, &QPushButton::clicked, &panel, &QWidget::hide);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(act);
    buttons->addWidget(cancel);
    // The row spans both columns, right-aligned by the leading stretch.
    panel.Content()->addLayout(buttons, row, 0, 1, 2);
    return act;
}

}  // namespace

ClearSourcePanel::ClearSourcePanel(QWidget* parent)
    : FloatingPanel(QStringLiteral("Clear Source Code"), QStringLiteral("ClearSourcePanel"), parent),
      m_code(new QComboBox(this)),
      m_replaceWith(new QLineEdit(this)) {
    m_code->setObjectName(QStringLiteral("CMB8"));
    // Editable, so a code outside the register's list can still be typed.
    m_code->setEditable(true);
    // Width of about 26 average characters, so typical codes show in full.
    m_code->setMinimumWidth(m_code->fontMetrics().averageCharWidth() * 26);
    m_replaceWith->setObjectName(QStringLiteral("ReplaceWith"));
    Content()->addWidget(new QLabel(QStringLiteral("Clear Code:"), this), 0, 0);
    Content()->addWidget(m_code, 0, 1);
    Content()->addWidget(new QLabel(QStringLiteral("Replace With (or leave blank):"), this), 1, 0);
    Content()->addWidget(m_replaceWith, 1, 1);
    QPushButton* clear = AddButtons(*this, 2, "Clear for Above", "ClearForAboveButton", "ClearCancelButton");
    connect(clear, &QPushButton::clicked, this, [this] {
        // Hiding comes before the signal, so the panel is already closed while the owner runs the
        // command.
        hide();
        emit ClearClicked();
    });
}

void ClearSourcePanel::SetSources(const std::vector<std::string>& sources) {
    // clear() would wipe the typed text, so it is saved and put back after the list is rebuilt;
    // for example, typed "AB" stays "AB" even if the new list lacks it.
    const QString typed = m_code->currentText();
    m_code->clear();
    for (const std::string& source : sources) m_code->addItem(ToQt(source));
    m_code->setCurrentText(typed);
}

std::string ClearSourcePanel::Code() const {
    return FromQt(m_code->currentText());
}

std::string ClearSourcePanel::ReplaceWith() const {
    return FromQt(m_replaceWith->text());
}

FillSourcePanel::FillSourcePanel(QWidget* parent)
    : FloatingPanel(QStringLiteral("Fill Current With Source Code"), QStringLiteral("FillSourcePanel"), parent),
      m_value(new QLineEdit(this)) {
    m_value->setObjectName(QStringLiteral("FillSourceText"));
    // Same 26-character minimum width as the clear panel's code box.
    m_value->setMinimumWidth(m_value->fontMetrics().averageCharWidth() * 26);
    Content()->addWidget(m_value, 0, 0, 1, 2);
    QPushButton* fill = AddButtons(*this, 1, "Fill Source", "FillSourceOkButton", "FillCancelButton");
    connect(fill, &QPushButton::clicked, this, [this] {
        hide();
        emit FillClicked();
    });
}

std::string FillSourcePanel::Value() const {
    return FromQt(m_value->text());
}

}  // namespace hadr::ui
