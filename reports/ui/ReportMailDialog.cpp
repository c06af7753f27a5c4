/*
 * Builds the e-mail export form from the values a ReportSession proposes, and reads the user's
 * entries back through the accessors once the dialog is accepted. Only the recipient and subject
 * are converted from Windows-1252. The server, sender and user name are shown as stored. A bold
 * red line appears only when the report spans more than one referrer. All accessors return UTF-8
 * from the edits.
 */
#include "reports/ui/ReportMailDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "store/platform/Windows1252.h"

namespace hadr::ui {

namespace {

// Every line edit has an object name for lookup and a minimum width of 320 pixels. Its initial
// text is read as UTF-8.
QLineEdit* Field(const char* objectName, const std::string& text, QWidget* parent) {
    auto* edit = new QLineEdit(QString::fromStdString(text), parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setMinimumWidth(320);
    return edit;
}

}  // namespace

ReportMailDialog::ReportMailDialog(const ReportSession& session, const ReferrerCount& referrers, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ReportMailDialog"));
    setWindowTitle(QStringLiteral("E-mail Export"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_server = Field("MailServer", session.mailServer, this);
    m_from = Field("MailFrom", session.mailFrom, this);
    // The session holds the record's texts as stored (Windows-1252).
    m_to = Field("MailTo", quorvane::Windows1252ToUtf8(session.mailTo), this);
    m_subject = Field("MailSubject", quorvane::Windows1252ToUtf8(session.mailSubject), this);
    m_user = Field("MailUser", session.mailUser, this);
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("MailFormat"));
    // One entry per export format, showing its title and keeping the enum's integer as item data.
    // The first format added is selected initially.
    for (ExportFormat format : kAllExportFormats)
        m_format->addItem(QString::fromLatin1(ExportTitle(format)), static_cast<int>(format));
    form->addRow(QStringLiteral("Mail server:"), m_server);
    form->addRow(QStringLiteral("From:"), m_from);
    form->addRow(QStringLiteral("To:"), m_to);
    form->addRow(QStringLiteral("Subject:"), m_subject);
    form->addRow(QStringLiteral("User name:"), m_user);
    form->addRow(QStringLiteral("Attach as:"), m_format);
    layout->addLayout(form);
    // The warning appears only for two or more referrers. For example, records 12 and referrers 3
    // read "12 records of 3 referrers".
    if (referrers.referrers > 1) {
        auto* warning = new QLabel(
            QStringLiteral("%1 records of %2 referrers").arg(referrers.records).arg(referrers.referrers), this);
        warning->setObjectName(QStringLiteral("ReferrerWarning"));
        QFont font = warning->font();
        font.setBold(true);
        warning->setFont(font);
        warning->setStyleSheet(QStringLiteral("color: #a00000"));
        layout->addWidget(warning);
    }
    auto* note =
        new QLabel(QStringLiteral("The password is asked for when a user name is given; it is not kept."), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The OK button is relabeled "Send". Accepting or cancelling closes the dialog with the
    // matching result.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Send"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::string ReportMailDialog::Server() const {
    return m_server->text().trimmed().toStdString();
}
std::string ReportMailDialog::From() const {
    return m_from->text().trimmed().toStdString();
}
std::string ReportMailDialog::To() const {
    return m_to->text().trimmed().toStdString();
}
// The subject is returned as typed. Unlike the other fields, its spaces are not trimmed.
std::string ReportMailDialog::Subject() const {
    return m_subject->text().toStdString();
}
std::string ReportMailDialog::User() const {
    return m_user->text().trimmed().toStdString();
}
ExportFormat ReportMailDialog::Format() const {
    // Converts the selected item's stored integer back into the export format.
    return static_cast<ExportFormat>(m_format->currentData().toInt());
}

}  // namespace hadr::ui
