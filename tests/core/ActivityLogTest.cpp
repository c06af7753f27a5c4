/*
 * ActivityLogLine builds one log line from a clock time and event text. AppendActivityLog creates
 * or extends the log file, writing each line with CRLF after converting the event text from code
 * page 1252 to UTF-8. PinnedClock fixes the time each call sees, and a missing folder surfaces as
 * std::system_error. The converter is also tested on its own across the code page.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/ActivityLog.h"
#include "store/common/Dates.h"
#include "tests/support/core/TestDoubles.h"
#include "tests/support/store/TempDir.h"

namespace hadr {
namespace {

using test::PinnedClock;

// One clock time on the same day and the exact line expected for it.
struct LineCase {
    int hour, minute, second;
    std::string event;
    std::string line;
};

class ActivityLogLineTest : public ::testing::TestWithParam<LineCase> {};

// Except at exactly midnight, the line is the date, a blank, a 12-hour time with seconds and
// AM/PM, then the event text with no separator. At midnight the time part is left out entirely.
TEST_P(ActivityLogLineTest, DateAndLongTimeThenTheEventText) {
    const LineCase& c = GetParam();
    PinnedClock clock;
    clock.SetCivil(2008, 1, 31, c.hour, c.minute, c.second);
    EXPECT_EQ(ActivityLogLine(clock.Now(), c.event), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Times, ActivityLogLineTest,
    ::testing::Values(LineCase{13, 5, 9, " HK LOG STARTED 1/31/2008", "1/31/2008 1:05:09 PM HK LOG STARTED 1/31/2008"},
                      LineCase{0, 0, 0, "XTL STOP: ", "1/31/2008XTL STOP: "},  // midnight: no time part
                      LineCase{0, 0, 1, "XTL STOP: ", "1/31/2008 12:00:01 AMXTL STOP: "},
                      LineCase{12, 0, 0, "x", "1/31/2008 12:00:00 PMx"},
                      LineCase{23, 59, 59, "", "1/31/2008 11:59:59 PM"}));

// Binary mode keeps the CRLF endings exactly as written.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first append creates the file and the second adds to it. The event text passes through in
// code page 1252 and is stored as UTF-8.
TEST(ActivityLogTest, CreatesThenAppendsLinesWithCrLfInUtf8) {
    quorvane::test::TempDir dir;
    std::string path = dir.File(kActivityLogFileName);
    PinnedClock clock;
    clock.SetCivil(2008, 2, 24, 9, 30, 0);
    AppendActivityLog(path, clock, " HK NEW LOG START 2/24/2008");
    clock.SetCivil(2008, 2, 25, 0, 0, 0);
    AppendActivityLog(path, clock, "Export to Caf\xe9 \x80 library");
    EXPECT_EQ(ReadFile(path),
              "2/24/2008 9:30:00 AM HK NEW LOG START 2/24/2008\r\n"
              "2/25/2008Export to Caf\xc3\xa9 \xe2\x82\xac library\r\n");
}

TEST(ActivityLogTest, AFolderThatDoesNotExistRaisesTheFileError) {
    quorvane::test::TempDir dir;
    PinnedClock clock;
    // The parent folder does not exist, so the write fails and the error propagates as
    // std::system_error.
    EXPECT_THROW(AppendActivityLog(dir.File("missing/HKActHistory.HKL"), clock, "x"), std::system_error);
}

// ASCII passes through unchanged. Bytes from the code page's upper ranges become multi-byte UTF-8,
// and an unassigned byte becomes the three-byte sequence shown.
TEST(Cp1252Test, ConvertsEveryRangeOfTheCodePage) {
    EXPECT_EQ(Cp1252ToUtf8("abc"), "abc");
    EXPECT_EQ(Cp1252ToUtf8("\x93q\x94"), "\xe2\x80\x9cq\xe2\x80\x9d");
    EXPECT_EQ(Cp1252ToUtf8("\xa0\xff"), "\xc2\xa0\xc3\xbf");
    EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xef\xbf\xbd");  // no character there
}

}  // namespace
}  // namespace hadr
