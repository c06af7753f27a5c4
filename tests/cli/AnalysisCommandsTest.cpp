// hadr-cli keycheck, match and extract run as a user runs them: arguments and standard input in UTF-8,
// the messages as the system writes them, the exit statuses.
#include <gtest/gtest.h>

#include "tests/cli/CliProcess.h"

namespace hadr::cli {
namespace {

using namespace hadr::cli::test;

// When both checks refuse a key, the end message comes before the start message, as the "*>" case
// expects. The tests build the expected output by joining the two constants in that order.
const std::string kRefusedAtEnd = "Wild card pattern code * can not be at end of pattern key\n";
const std::string kRefusedAtStart = "Wild card pattern code * or ? can not be at beginning of pattern key\n";

// An accepted key exits 0 and prints nothing. Refused keys exit 1 and write their messages to
// standard output, not standard error. A key that cannot be converted to Windows-1252 is a
// different kind of refusal: it exits 2 with one line on standard error, as ExpectRefused checks.
TEST(CliKeyCheck, AcceptedKeysPrintNothingRefusedOnesTheirMessages) {
    CliRun run = RunCli({"keycheck", ">*Street"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");

    run = RunCli({"keycheck", "*>"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, kRefusedAtEnd + kRefusedAtStart);

    // An empty key gets only the end message, not the start one.
    run = RunCli({"keycheck", ""});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, kRefusedAtEnd);

    // Lengths count Windows-1252 characters: '*é' is two, so its "*" is at the end too.
    run = RunCli({"keycheck", "*\xC3\xA9"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, kRefusedAtEnd + kRefusedAtStart);

    ExpectRefused(RunCli({"keycheck", "\xE2\x82\xAC\xE2\x98\x83*>"}), "The key holds characters outside Windows-1252");
}

// Each hit is printed on its own line, in the order found. The exit status is 0 even when nothing
// is found.
TEST(CliMatch, PrintsTheHitsOneALine) {
    // The coded output further down shows digits coded as "(", so this key picks out both phone
    // numbers in the sentence.
    CliRun run = RunCli({"match", "(((-((((", "Call 555-1234 or 555-9876 today please"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "555-1234\n555-9876\n");

    // Any key is scanned, refused or not; an empty hit is an empty line.
    run = RunCli({"match", "Mr*><", "Report: Mr Smith met Mr Jones and Mrs Brown yesterday"});
    // The "*" stretches over different spans. It takes one blank in "Mr Sm" but "s " in "Mrs Br",
    // so "Mrs" is a hit too.
    EXPECT_EQ(run.out, "Mr Sm\nMr Jo\nMrs Br\n");
    // This key finds one empty hit, which prints as a blank line. The next key finds none, so
    // nothing is printed, not even a newline.
    run = RunCli({"match", ">***", "The quick brown fox jumps over the lazy dog"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "\n");
    run = RunCli({"match", ">>>", "ABC DEF GHI JKL"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");

    run = RunCli({"match", "-(((", "Numbers --555 and --777 here"});
    EXPECT_EQ(run.out, "-555\n-777\n");
    // A key that begins with "--" follows "--" (this one finds nothing: cleaning shrinks "--" to "-").
    run = RunCli({"match", "--", "--(((", "Numbers --555 and --777 here"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Nothing is found here, although "-(((" found two hits on the same text above.
    EXPECT_EQ(run.out, "");
}

// A text argument of "-" reads the text from standard input. CRLF breaks become blanks, so the
// second number is still found. With --show cleaned, "(Call) " and "now.\r\n" each end up as a
// single blank.
TEST(CliMatch, ReadsStandardInputUnchanged) {
    const std::string memo = "Call 555-1234\r\nor 555-9876\r\ntoday please\r\n";
    CliRun run = RunCli({"match", "(((-((((", "-"}, std::nullopt, memo);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "555-1234\n555-9876\n");
    run = RunCli({"match", "(((-((((", "-", "--show", "cleaned"}, std::nullopt, "(Call) 555-1234\r\nnow.\r\n");
    EXPECT_EQ(run.out, " Call 555-1234 now \n");
}

// --show prints one thing in place of the hits: the cleaned text, the coded text or the mode
// number. Both "--show mode" and "--show=mode" are accepted. The mode follows the key, as the
// three keys giving 3, 2 and 1 show.
TEST(CliMatch, ShowsTheCleanedTextTheCodedTextOrTheMode) {
    const std::string text = "Caf\xC3\xA9 (Main) Street -- 12 \xC3\x89tage";
    CliRun run = RunCli({"match", ">*Street", text, "--show", "cleaned"});
    EXPECT_EQ(run.out, "Caf\xC3\xA9 Main Street - 12 \xC3\x89tage\n");
    run = RunCli({"match", ">*Street", text, "--show", "coded"});
    // Digits become "(", and the dash and the accented letters pass through. The key's literal
    // "Street" also appears as it is in the text.
    EXPECT_EQ(run.out, "><^\xC3\xA9 ><^^ Street - (( \xC3\x89<^^^\n");
    run = RunCli({"match", ">*Street", text, "--show=mode"});
    EXPECT_EQ(run.out, "3\n");
    run = RunCli({"match", ">*(((", text, "--show", "mode"});
    EXPECT_EQ(run.out, "2\n");
    run = RunCli({"match", "(((-((((", text, "--show", "mode"});
    EXPECT_EQ(run.out, "1\n");
}

// Every refusal here exits 2 with nothing on standard output. A bad --show value prints a usage
// text that may run to several lines, so only its first line is checked, as a prefix. A missing
// text argument is a usage error too.
TEST(CliMatch, RefusalsExitTwo) {
    ExpectRefused(RunCli({"match", "", "Call 555-1234 or 555-9876 today please"}),
                  "No Character Pattern template selected. Operation aborted.");
    const CliRun usage = RunCli({"match", "(((", "a 123456 b", "--show", "everything"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.out, "");
    EXPECT_EQ(usage.err.rfind("--show takes hits, cleaned, coded or mode.\n", 0), 0u) << usage.err;
    // The lone byte 0xE9 is not valid UTF-8, so the text read from standard input is refused.
    ExpectRefused(RunCli({"match", "(((", "-"}, std::nullopt, "not UTF-8: \xE9\n"),
                  "The text holds characters outside Windows-1252");
    EXPECT_EQ(RunCli({"match", "((("}).status, 2);
}

// The CSV has a "Word,Position" header and CRLF rows. Position counts every word of the text,
// skipped ones included: "the" is 4 and "at" is 8, which is why "Dock" is 9. The listing instead
// numbers the kept words 1 to 7 and pads each word to 21 columns. It also adds a final line for "7
// near here", which the CSV leaves out.
TEST(CliExtract, PrintsTheWordsAsCsvOrTheListing) {
    const std::string memo = "Subject: Johnson reported that the shipment, arrived early at Dock 7 near here";
    CliRun run = RunCli({"extract", memo});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Word,Position\r\nSubject: Johnson,1\r\nreported,2\r\nthat,3\r\nshipment,5\r\narrived,6\r\nearly,7\r\n"
              "Dock,9\r\n");
    run = RunCli({"extract", memo, "--listing"});
    EXPECT_EQ(run.out,
              "Subject: Johnson     1\r\nreported             2\r\nthat                 3\r\n"
              "shipment             4\r\narrived              5\r\nearly                6\r\n"
              "Dock                 7\r\n7 near here   8\r\n");

    // Raw data is cleaned first: line breaks, quotes and stops become blanks. A word holding a comma is a
    // quoted cell.
    run = RunCli({"extract", "-"}, std::nullopt,
                 "Report\r\nfrom \"Caf\xC3\xA9 Nord\" to Smith,Jones.\r\nend of the text\r\n");
    // The quotes around "Café Nord" are removed, so it splits into two words. "to" still takes
    // position 5 even though it is not listed.
    EXPECT_EQ(run.out,
              "Word,Position\r\nReport,1\r\nfrom,2\r\nCaf\xC3\xA9,3\r\nNord,4\r\n\"Smith,Jones\",6\r\nend,7\r\n");
}

// Ten characters of raw data are too short. The CSV gets only its header, the listing prints
// nothing, and both exit 0. Invalid UTF-8 is still refused with exit 2.
TEST(CliExtract, ShortRawDataGivesNothing) {
    CliRun run = RunCli({"extract", "0123456789"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Word,Position\r\n");
    run = RunCli({"extract", "0123456789", "--listing"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    ExpectRefused(RunCli({"extract", "\xFF\xFE bytes that are no UTF-8"}), "The text holds characters");
}

}  // namespace
}  // namespace hadr::cli
