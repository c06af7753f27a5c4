// hadr-cli report --send against a real SMTP server on the loopback (aiosmtpd writing what it receives to
// a maildir): the report arrives attached and no file is written; "Dissemnation"'s mail goes to the first
// record of the view with its subject; a user name asks for the password and, on a server without TLS,
// sends nothing.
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

#include "cli/Cli.h"
#include "register/Installation.h"
#include "store/common/Dates.h"
#include "tests/cli/CliProcess.h"

// posix_spawn receives this environment so the SMTP server inherits the test's own.
extern char** environ;

namespace hadr::cli {
namespace {

namespace fs = std::filesystem;

const char* kPython = "/usr/bin/python3";
// Today is pinned to 2/24/2008, which puts 24Feb08 in report file names. The stores are installed
// dated four days earlier.
const int32_t kToday = quorvane::DayNumberFromCivil(2008, 2, 24);

// Binding port 0 on the loopback makes the kernel choose a free port. It is read back and the
// socket is closed, leaving the number for the server.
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

// True when a TCP connect to the loopback port succeeds. SetUp polls with it until the server
// accepts.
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

class ReportMailVerbTest : public ::testing::Test {
protected:
    // SetUp skips when aiosmtpd cannot be imported. The server runs with the Mailbox handler,
    // which writes each mail into m_mailDir, and is polled up to 200 times 50 ms, about 10 s.
    void SetUp() override {
        if (std::system("/usr/bin/python3 -c 'import aiosmtpd' >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "python3-aiosmtpd is not installed";
        m_dir = (m_folder.Path() / "data").string();
        fs::create_directories(m_dir);
        InstallStores(m_dir, "pw", 0, kToday - 4, quorvane::FileSystem::Default());
        m_port = FreePort();
        m_mailDir = (m_folder.Path() / "mail").string();
        std::vector<std::string> args = {kPython,    "-m",
                                         "aiosmtpd", "-n",
                                         "-l",       "127.0.0.1:" + std::to_string(m_port),
                                         "-c",       "aiosmtpd.handlers.Mailbox",
                                         m_mailDir};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&m_pid, kPython, nullptr, nullptr, argv.data(), environ), 0);
        for (int i = 0; i < 200 && !Listening(m_port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(Listening(m_port)) << "the SMTP server did not start";
    }
    // m_pid stays -1 when SetUp skipped before spawning, so nothing is killed. Otherwise the
    // server is stopped with SIGTERM and reaped.
    void TearDown() override {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    struct Run {
        int status;
        std::string out;
        std::string err;
    };
    Run Cli(std::vector<std::string> args) {
        std::ostringstream out, err;
        // Every prompt's text is recorded, and the answer is always "secret".
        auto secret = [this](const std::string& prompt) -> std::optional<std::string> {
            m_prompts.push_back(prompt);
            return std::string("secret");
        };
        // The real file system is used, with store password "pw", the scripted prompt and the
        // pinned day.
        CommandIo io{out, err, quorvane::FileSystem::Default(), std::string("pw"), secret, kToday};
        const int status = RunCli(args, io);
        return {status, out.str(), err.str()};
    }
    void Add(const std::vector<std::string>& sets) {
        // Records are added without a stamp, and each add must succeed.
        std::vector<std::string> args = {"add", m_dir, "--no-stamp"};
        for (const std::string& set : sets) {
            args.push_back("--set");
            args.push_back(set);
        }
        ASSERT_EQ(Cli(args).status, kExitOk);
    }
    std::string Url() const { return "smtp://127.0.0.1:" + std::to_string(m_port); }
    // Delivered mails are read from the maildir's "new" folder. The result is empty if that folder
    // does not exist yet.
    std::vector<std::string> Received() const {
        std::vector<std::string> mails;
        const fs::path fresh = fs::path(m_mailDir) / "new";
        if (!fs::exists(fresh)) return mails;
        for (const auto& entry : fs::directory_iterator(fresh)) mails.push_back(test::ReadAll(entry.path()));
        return mails;
    }
    // Only non-.abs entries are counted, so a report file written next to the stores would change
    // the count.
    int FilesInData() const {
        int files = 0;
        for (const auto& entry : fs::directory_iterator(m_dir)) files += entry.path().extension() != ".abs";
        return files;
    }

    test::TempFolder m_folder;
    std::string m_dir, m_mailDir;
    int m_port = 0;
    pid_t m_pid = -1;
    std::vector<std::string> m_prompts;
};

TEST_F(ReportMailVerbTest, TheReportArrivesAttachedAndNoFileIsWritten) {
    Add({"REFERRER=Smith", "REFERSUB=First", "ReferrerEmail=smith@example.org"});
    Add({"REFERRER=Jones", "REFERSUB=Second", "ReferrerEmail=jones@example.org"});
    const int before = FilesInData();
    const Run run = Cli({"report", m_dir, "MVReferenceReport", "--send", Url(), "--mail-from", "analyst@example.org",
                         "--mail-to", "boss@example.org"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // Only the prefix is checked; the text after the "(" is not pinned.
    EXPECT_EQ(run.out.rfind("sent MVReferenceReport to boss@example.org (", 0), 0u) << run.out;
    EXPECT_EQ(FilesInData(), before);
    EXPECT_TRUE(m_prompts.empty());
    const std::vector<std::string> mails = Received();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("To: <boss@example.org>"), std::string::npos);
    EXPECT_NE(mails[0].find("filename=\"MVReferenceReport.pdf\""), std::string::npos) << mails[0];
    EXPECT_NE(mails[0].find("application/pdf"), std::string::npos);
}

TEST_F(ReportMailVerbTest, DisseminationGoesToTheFirstRecordOfTheViewWithItsSubject) {
    Add({"REFERRER=Smith", "REFERSUB=Smith's case", "ReferrerEmail=smith@example.org"});
    Add({"REFERRER=Adams", "REFERSUB=Adams's case", "ReferrerEmail=adams@example.org"});
    // One referrer in view: no --mail-to needed; as rich text.
    const Run run = Cli({"report", m_dir, "DisemmREPORT", "--filter", "REFERRER = 'Smith'", "--format", "rtf", "--send",
                         Url(), "--mail-from", "analyst@example.org"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const std::vector<std::string> mails = Received();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("To: <smith@example.org>"), std::string::npos) << mails[0];
    EXPECT_NE(mails[0].find("Subject: Smith's case"), std::string::npos);
    EXPECT_NE(mails[0].find("filename=\"Disseminate 24Feb08.rtf\""), std::string::npos);
}

TEST_F(ReportMailVerbTest, AUserNameAsksThePasswordAndNeedsTls) {
    Add({"REFERRER=Smith", "ReferrerEmail=smith@example.org"});
    const Run run = Cli({"report", m_dir, "MVReferenceReport", "--send", Url(), "--mail-from", "analyst@example.org",
                         "--mail-to", "boss@example.org", "--mail-user", "analyst"});
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_EQ(m_prompts, (std::vector<std::string>{"Mail password for analyst: "}));
    EXPECT_NE(run.err.find("TLS"), std::string::npos) << run.err;
    EXPECT_TRUE(Received().empty());
}

}  // namespace
}  // namespace hadr::cli
