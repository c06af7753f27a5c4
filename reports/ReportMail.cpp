/*
 * Sends one report by SMTP through libcurl as a MIME message with a text body and one attachment.
 * SendMail checks both addresses and the server URL, builds the message with ComposeMail from a
 * fresh date and message id, and streams the finished text to libcurl through ReadUpload over an
 * Upload cursor. ComposeMail base64-encodes body and attachment in 76-column lines and puts
 * non-ASCII header texts into encoded words.
 */
#include "reports/ReportMail.h"

#include <curl/curl.h>

#include <chrono>
#include <ctime>
#include <random>
#include <regex>

namespace hadr {

namespace {

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each three input bytes become four characters, with "=" for a missing second or third byte, so
// "ab" gives four characters ending in one "=". A break follows every lineLength characters,
// counted in steps of four; a zero length gives one unbroken line.
std::string Base64(const std::string& bytes, size_t lineLength) {
    std::string out;
    size_t column = 0;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t a = static_cast<unsigned char>(bytes[i]);
        const uint32_t b = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const uint32_t c = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0;
        const uint32_t n = (a << 16) | (b << 8) | c;
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
        column += 4;
        if (lineLength && column >= lineLength) {
            out += "\r\n";
            column = 0;
        }
    }
    // A partly filled last line also gets its CR LF, so the boundary ComposeMail appends next
    // starts on its own line.
    if (lineLength && column) out += "\r\n";
    return out;
}

bool IsAscii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) > 126) return false;
    return true;
}

// A header text: as it is when plain ASCII, else an RFC 2047 encoded word.
std::string HeaderText(const std::string& text) {
    if (IsAscii(text)) return text;
    return "=?UTF-8?B?" + Base64(text, 0) + "?=";
}

// A file name for the attachment's headers, quotes and backslashes left out.
std::string SafeFileName(std::string name) {
    std::string out;
    for (char c : name)
        if (c != '"' && c != '\\' && c != '\r' && c != '\n') out += c;
    // A name with nothing left after the removal becomes "report".
    return out.empty() ? "report" : out;
}

struct Upload {
    const std::string& data;
    size_t at = 0;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
    Upload& upload = *static_cast<Upload*>(user);
    // Hands libcurl at most its buffer's size from the current offset; returning 0 once the text
    // is used up ends the upload.
    const size_t n = std::min(size * count, upload.data.size() - upload.at);
    std::copy_n(upload.data.data() + upload.at, n, buffer);
    upload.at += n;
    return n;
}

std::string RfcDate() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[64];
    // The time is taken in UTC, hence the fixed +0000 zone.
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}

}  // namespace

bool IsPlainAddress(const std::string& address) {
    static const std::regex kAddress(
        R"(^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*$)");
    // Accepts one bare local@domain address of at most 254 characters, with no display name or
    // brackets, since ComposeMail and SendMail add the angle brackets themselves.
    return address.size() <= 254 && std::regex_match(address, kAddress);
}

std::string CleanSubject(const std::string& subject) {
    std::string out;
    for (char c : subject)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

std::string ComposeMail(const MailMessage& message, const std::string& date, const std::string& messageId) {
    // The boundary reuses the message id's part before "@", the clock count and a random number,
    // so each message gets its own boundary.
    const std::string boundary = "=_hadr_report_" + messageId.substr(0, messageId.find('@'));
    std::string out;
    out += "Date: " + date + "\r\n";
    out += "From: <" + message.from + ">\r\n";
    out += "To: <" + message.to + ">\r\n";
    out += "Subject: " + HeaderText(CleanSubject(message.subject)) + "\r\n";
    out += "Message-ID: <" + messageId + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    out += Base64(message.body, 76);
    out += "--" + boundary + "\r\n";
    const std::string name = SafeFileName(message.attachmentName);
    out += "Content-Type: " +
           (message.attachmentType.empty() ? std::string("application/octet-stream") : message.attachmentType) +
           "; name=\"" + HeaderText(name) + "\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; filename=\"" + HeaderText(name) + "\"\r\n\r\n";
    out += Base64(message.attachment, 76);
    out += "--" + boundary + "--\r\n";
    return out;
}

void SendMail(const MailServer& server, const MailMessage& message) {
    if (!IsPlainAddress(message.from)) throw MailError("The sender is not one plain e-mail address: " + message.from);
    if (!IsPlainAddress(message.to)) throw MailError("The recipient is not one plain e-mail address: " + message.to);
    const bool implicitTls = server.url.rfind("smtps://", 0) == 0;
    if (!implicitTls && server.url.rfind("smtp://", 0) != 0)
        throw MailError("The mail server must be given as smtp://HOST[:PORT] or smtps://HOST[:PORT]");

    // The static initialiser runs curl_global_init once per process, and its failure is remembered
    // for every later call.
    static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    if (!initialised) throw MailError("The mail library could not start");
    CURL* curl = curl_easy_init();
    if (!curl) throw MailError("The mail library could not start");

    std::random_device random;
    const std::string messageId = std::to_string(std::chrono::system_clock::now().time_since_epoch().count()) + "." +
                                  std::to_string(random()) + "@hadr";
    const std::string mail = ComposeMail(message, RfcDate(), messageId);
    Upload upload{mail};
    curl_slist* recipients = curl_slist_append(nullptr, ("<" + message.to + ">").c_str());
    const std::string from = "<" + message.from + ">";

    curl_easy_setopt(curl, CURLOPT_URL, server.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mail.size()));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, server.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (!implicitTls) curl_easy_setopt(curl, CURLOPT_USE_SSL, server.user.empty() ? CURLUSESSL_TRY : CURLUSESSL_ALL);
    if (!server.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, server.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, server.password.c_str());
    }
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    const CURLcode result = curl_easy_perform(curl);
    // The recipient list and handle are freed before the result is checked, so a failed send leaks
    // neither.
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK) {
        // libcurl's own error text is preferred; the generic text for the code is used when the
        // buffer stayed empty.
        std::string text = error[0] ? error : curl_easy_strerror(result);
        if (result == CURLE_USE_SSL_FAILED)
            text = "The mail server does not offer TLS, which sending with a user name requires (" + text + ")";
        throw MailError("The report was not sent: " + text);
    }
}

}  // namespace hadr
