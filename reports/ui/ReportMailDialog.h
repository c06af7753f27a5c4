// The e-mail dialog of the preview: the mail server (smtp:// or smtps://), the sender, the recipient
// and the subject the report command proposed, the server's user name, and the attachment's format.
// When the report holds several referrers it says so ("N records of M referrers"), since the proposed
// address is the first record's only. The password is asked when sending, never kept.
//
// Object names: ReportMailDialog, MailServer, MailFrom, MailTo, MailSubject, MailUser, MailFormat,
// ReferrerWarning.
#pragma once

#include <QDialog>

#include "reports/ExportFormat.h"
#include "reports/ReportData.h"
#include "reports/ReportSession.h"

class QComboBox;
class QLineEdit;

namespace hadr::ui {

class ReportMailDialog : public QDialog {
    Q_OBJECT
public:
    ReportMailDialog(const ReportSession& session, const ReferrerCount& referrers, QWidget* parent = nullptr);

    std::string Server() const;
    std::string From() const;
    std::string To() const;
    std::string Subject() const;
    std::string User() const;
    ExportFormat Format() const;

private:
    QLineEdit* m_server;
    QLineEdit* m_from;
    QLineEdit* m_to;
    QLineEdit* m_subject;
    QLineEdit* m_user;
    QComboBox* m_format;
};

}  // namespace hadr::ui
