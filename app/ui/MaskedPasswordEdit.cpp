/*
 * A composite field made of a password-echo QLineEdit and a "Show" tool button beside it that
 * takes no focus. Pressing the button switches the edit to normal echo, and releasing it switches
 * back to password echo. The outer widget is named after the field with "Field" appended, while
 * the edit takes the name itself and the button takes the name with "Show" appended. SetText masks
 * the field again after every fill.
 */
#include "app/ui/MaskedPasswordEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace hadr::ui {

MaskedPasswordEdit::MaskedPasswordEdit(const QString& objectName, int maxLength, QWidget* parent) : QWidget(parent) {
    setObjectName(objectName + QStringLiteral("Field"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(objectName);
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setMaxLength(maxLength);
    // The field offers no context menu.
    m_edit->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(m_edit, 1);
    m_show = new QToolButton(this);
    m_show->setObjectName(objectName + QStringLiteral("Show"));
    m_show->setText(QStringLiteral("Show"));
    m_show->setToolTip(QStringLiteral("Hold down to show the password"));
    m_show->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_show);
    // Both lambdas use m_edit as their context, so they stop running once the edit is destroyed.
    connect(m_show, &QToolButton::pressed, m_edit, [this] { m_edit->setEchoMode(QLineEdit::Normal); });
    connect(m_show, &QToolButton::released, m_edit, [this] { m_edit->setEchoMode(QLineEdit::Password); });
}

QString MaskedPasswordEdit::Text() const {
    return m_edit->text();
}

void MaskedPasswordEdit::SetText(const QString& text) {
    m_edit->setText(text);
    // Masking again after a programmatic fill means text loaded while the button is held down is
    // not left visible.
    m_edit->setEchoMode(QLineEdit::Password);
}

bool MaskedPasswordEdit::Masked() const {
    return m_edit->echoMode() == QLineEdit::Password;
}

}  // namespace hadr::ui
