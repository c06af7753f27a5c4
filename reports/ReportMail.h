// Sends a report by e-mail through libcurl's SMTP, the report attached.
//
// The connection is as safe as the server allows and never less than the user asked for: smtps:// is
// TLS from the start; on smtp:// STARTTLS is used whenever the server offers it, and required once a
// user name is given (a password never crosses the network in the clear). Certificates are checked.
// The password is handed in for one sending and kept nowhere.
//
// Addresses must each be one plain address (name@domain, nothing around it): a list, a display name
// or a line break is refused before anything is sent. Line breaks are removed from the subject.
// Texts are UTF-8. Failures throw MailError with curl's or the check's message.
#pragma once

#include <stdexcept>
#include <string>

namespace hadr {

class MailError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MailServer {
    std::string url;  // smtp://host[:port] or smtps://host[:port]; the port defaults to 25 and 465
    std::string user;
    std::string password;
    long timeoutSeconds = 60;
};

struct MailMessage {
    std::string from;
    std::string to;
    std::string subject;
    std::string body;
    std::string attachmentName;
    std::string attachmentType;  // MIME type
    std::string attachment;      // bytes
};

// Whether the text is one plain address.
bool IsPlainAddress(const std::string& address);
// The subject with CR and LF removed.
std::string CleanSubject(const std::string& subject);
// The message as sent (headers, a text part and the attachment in base64), CR LF line ends.
std::string ComposeMail(const MailMessage& message, const std::string& date, const std::string& messageId);
// Checks the addresses and the URL, then sends.
void SendMail(const MailServer& server, const MailMessage& message);

}  // namespace hadr
