// E-mail of a report against a real SMTP server on the loopback (aiosmtpd, writing what it receives to
// a maildir): the message arrives with its attachment intact; a user name without TLS on offer is
// refused before any password is sent; addresses must be plain; the subject loses its line breaks.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "reports/ReportMail.h"
#include "tests/support/store/TempDir.h"

// The process environment, passed to posix_spawn so the server inherits it.
extern char** environ;

namespace hadr {
namespace {

const char* kPython = "/usr/bin/python3";

// True when python3 can import aiosmtpd; the shell discards the command's output.
bool HaveAiosmtpd() {
    return std::system("/usr/bin/python3 -c 'import aiosmtpd' >/dev/null 2>&1") == 0;
}

// Binds port 0 on the loopback so the kernel picks a free port, reads it back with getsockname,
// then closes the socket.
int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

// A successful connect on the loopback means the server is accepting connections.
bool Listening(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return ok;
}

// aiosmtpd on 127.0.0.1, storing mail in a maildir; stopped with the fixture.
class SmtpServerTest : public ::testing::Test {
protected:
    // Skips when aiosmtpd is missing. Otherwise the server listens on the chosen port and the
    // Mailbox handler stores mail in m_mailDir. Setup polls up to 200 times at 50 ms each, ten
    // seconds, until the server accepts.
    void SetUp() override {
        if (!HaveAiosmtpd()) GTEST_SKIP() << "python3-aiosmtpd is not installed";
        m_port = FreePort();
        m_mailDir = std::string(m_folder.Path()) + "/mail";
        std::string listen = "127.0.0.1:";
        listen += std::to_string(m_port);
        std::vector<std::string> args = {
            kPython, "-m", "aiosmtpd", "-n", "-l", listen, "-c", "aiosmtpd.handlers.Mailbox", m_mailDir};
        std::vector<char*> argv;
        // data() gives the mutable char* that posix_spawn's argv needs. args must outlive the
        // spawn call, and argv ends with a null.
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&m_pid, kPython, nullptr, nullptr, argv.data(), environ), 0);
        for (int i = 0; i < 200 && !Listening(m_port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(Listening(m_port)) << "the SMTP server did not start";
    }
    // Sends SIGTERM, then reaps the server with waitpid so none outlives its test. m_pid stays -1
    // when SetUp skipped before spawning.
    void TearDown() override {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    std::string Url() const {
        std::string url = "smtp://127.0.0.1:";
        url += std::to_string(m_port);
        return url;
    }
    // Maildir delivers into its new subfolder; if that folder is missing, nothing arrived.
    std::vector<std::string> Received() const {
        std::vector<std::string> mails;
        const std::filesystem::path fresh = std::filesystem::path(m_mailDir) / "new";
        if (!std::filesystem::exists(fresh)) return mails;
        for (const auto& entry : std::filesystem::directory_iterator(fresh)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            mails.push_back(text.str());
        }
        return mails;
    }
    // The subject hides a Bcc header after a CRLF. The attachment holds NUL and 0xFF bytes, so its
    // length is given explicitly: 19 visible bytes plus the literal's closing NUL make 20.
    MailMessage Message() const {
        MailMessage message;
        message.from = "analyst@example.org";
        message.to = "referrer@example.org";
        message.subject = "Subject line\r\nBcc: victim@example.org";
        message.body = "The report is attached.";
        message.attachmentName = "DSM24Feb08.pdf";
        message.attachmentType = "application/pdf";
        message.attachment = std::string("%PDF-1.4\n\x00\x01\xFF binary", 20);
        return message;
    }

    quorvane::test::TempDir m_folder;
    std::string m_mailDir;
    int m_port = 0;
    pid_t m_pid = -1;
};

TEST_F(SmtpServerTest, TheReportArrivesAttachedWithTheSubjectOnOneLine) {
    // No user name or password, so the plain server accepts the mail.
    ASSERT_NO_THROW(SendMail({Url(), "", "", 20}, Message()));
    const std::vector<std::string> mails = Received();
    ASSERT_EQ(mails.size(), 1u);
    const std::string& mail = mails[0];
    // The CRLF is dropped, not replaced, which leaves the Bcc text inside the one Subject line and
    // adds no Bcc header.
    EXPECT_NE(mail.find("Subject: Subject lineBcc: victim@example.org"), std::string::npos) << mail;
    EXPECT_EQ(mail.find("\nBcc:"), std::string::npos);
    EXPECT_NE(mail.find("To: <referrer@example.org>"), std::string::npos);
    EXPECT_NE(mail.find("filename=\"DSM24Feb08.pdf\""), std::string::npos);
    // The attachment's twenty bytes in base64.
    EXPECT_NE(mail.find("JVBERi0xLjQKAAH/IGJpbmFyeQA="), std::string::npos) << mail;
}

// A user name against a server offering no TLS must raise a MailError naming TLS before any mail
// is sent, so the maildir stays empty.
TEST_F(SmtpServerTest, AUserNameRequiresTlsSoNothingIsSentToAPlainServer) {
    try {
        SendMail({Url(), "analyst", "secret", 20}, Message());
        ADD_FAILURE() << "sent without TLS";
    } catch (const MailError& error) {
        EXPECT_NE(std::string(error.what()).find("TLS"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(Received().empty());
}

TEST(ReportMailTest, OnlyOnePlainAddressIsAccepted) {
    // A plain address is one bare address. Lists, display names, CRLF-injected commands, blanks
    // and a domain starting with a hyphen are refused, while a dotless host is allowed.
    for (const char* good : {"a@b.org", "first.last+tag@mail.example.com", "x_y@host"})
        EXPECT_TRUE(IsPlainAddress(good)) << good;
    for (const char* bad : {"", "a", "a@", "@b.org", "a@b.org, c@d.org", "a@b.org;c@d.org", "Name <a@b.org>",
                            "a@b.org\r\nRCPT TO:<c@d.org>", "a b@c.org", "a@-b.org"})
        EXPECT_FALSE(IsPlainAddress(bad)) << bad;
    MailMessage message;
    message.from = "a@b.org";
    message.to = "a@b.org, c@d.org";
    // A list address or a non-smtp URL raises MailError; nothing listens on port 1 of the
    // loopback.
    EXPECT_THROW(SendMail({"smtp://127.0.0.1:1", "", "", 5}, message), MailError);
    message.to = "c@d.org";
    EXPECT_THROW(SendMail({"http://127.0.0.1:1", "", "", 5}, message), MailError);
}

TEST(ReportMailTest, TheMessageIsMimeWithAnEncodedSubjectWhenItIsNotAscii) {
    MailMessage message;
    message.from = "a@b.org";
    message.to = "c@d.org";
    message.subject = "caf\xC3\xA9";
    message.attachmentName = "r\"e\\port.csv";
    message.attachment.assign(3, 'x');
    // A fixed date and message id make the composed text the same on every run.
    const std::string mail = ComposeMail(message, "Sun, 24 Feb 2008 13:05:09 +0000", "1.2@hadr");
    // The UTF-8 subject is sent as an RFC 2047 B-encoded word. The quote and backslash are removed
    // from the attachment's file name.
    EXPECT_NE(mail.find("Subject: =?UTF-8?B?Y2Fmw6k=?=\r\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("filename=\"report.csv\""), std::string::npos);
    EXPECT_NE(mail.find("MIME-Version: 1.0\r\n"), std::string::npos);
}

}  // namespace
}  // namespace hadr
