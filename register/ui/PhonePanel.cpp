/*
 * Floating panel that rewrites the selected text of the raw-data memo as a phone number. Covert
 * takes the selection, the default area code and the format text, hands them to FormatPhoneNumber
 * and replaces the selection with the result; Abort only hides the panel.
 */
#include "register/ui/PhonePanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "register/TextTools.h"
#include "ui/QtText.h"

namespace hadr::ui {

PhonePanel::PhonePanel(QPlainTextEdit* rawData, QWidget* parent)
    : FloatingPanel(QStringLiteral("Format As Phone Number"), QStringLiteral("PhonePanel"), parent),
      m_rawData(rawData),
      m_areaCode(new QLineEdit(this)),
      m_format(new QLineEdit(QString::fromLatin1(kDefaultPhoneFormat), this)) {
    m_areaCode->setObjectName(QStringLiteral("AreaCode"));
    m_format->setObjectName(QStringLiteral("PhoneFormat"));
    Content()->addWidget(new QLabel(QStringLiteral("Default Area Code:"), this), 0, 0);
    Content()->addWidget(m_areaCode, 0, 1);
    Content()->addWidget(new QLabel(QStringLiteral("Default Format:"), this), 1, 0);
    Content()->addWidget(m_format, 1, 1);
    auto* covert = new QPushButton(QStringLiteral("Covert"), this);
    covert->setObjectName(QStringLiteral("CovertButton"));
    auto* abort = new QPushButton(QStringLiteral("Abort"), this);
    abort->setObjectName(QStringLiteral("PhoneAbortButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(covert);
    buttons->addWidget(abort);
    // The button row spans both grid columns under the two labelled fields.
    Content()->addLayout(buttons, 2, 0, 1, 2);
    connect(covert, &QPushButton::clicked, this, &PhonePanel::Covert);
    connect(abort, &QPushButton::clicked, this, &QWidget::hide);
}

bool PhonePanel::Covert() {
    // Without an editor, a selection, or a result from the formatter, the text is left untouched
    // and false is returned.
    if (!m_rawData) return false;
    QTextCursor cursor = m_rawData->textCursor();
    if (!cursor.hasSelection()) return false;
    const std::optional<std::string> number =
        FormatPhoneNumber(FromQt(cursor.selectedText()), FromQt(m_areaCode->text()), FromQt(m_format->text()));
    if (!number) return false;
    // insertText replaces the selected text in one edit; writing the cursor back moves the
    // editor's caret to the end of the new number.
    cursor.insertText(ToQt(*number));
    m_rawData->setTextCursor(cursor);
    return true;
}

}  // namespace hadr::ui
