// Processes started under different locales write into one store: every one of them keeps the indexes
// in the same order, so the store stays sound whoever wrote last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliProcess.h"

namespace hadr::cli::test {
namespace {

const std::vector<std::string> kEnglish = {"LANG=en_US.UTF-8", "LC_ALL=", "LC_COLLATE="};
const std::vector<std::string> kC = {"LANG=C", "LC_ALL=C", "LC_COLLATE=C"};

// Register rows whose strings sort differently by bytes and by the collation: case, accents,
// punctuation.
std::string RegisterRows(int first, int count) {
    const std::vector<std::string> words = {"abc",  "Abc",    "ABC",   "abd",    "alpha", "Emile",  "\xC3\xA9mile",
                                            "Zeta", "O'Neil", "ONeil", "_under", "-dash", "item 9", "item10"};
    std::string csv = "REFERRER,REFERSUB,Source,ASSESSED,ReferrerEmail\r\n";
    for (int i = first; i < first + count; ++i) {
        const auto word = [&](int step) { return words[static_cast<size_t>(i * step) % words.size()]; };
        csv += word(1) + " " + std::to_string(i % 5) + "," + word(3) + "," + word(5) + "," + word(7) + "," + word(11) +
               "@example.org\r\n";
    }
    return csv;
}

TEST(CliCollation, ProcessesUnderDifferentLocalesKeepOneStoreSound) {
    TempFolder folder;
    ASSERT_EQ(Init(folder.Path(), 0, kEnglish).status, 0);
    const std::string main = folder / "LedgroD.abs";
    const std::string file = folder / "rows.csv";
    for (const auto& [environment, first] : {std::pair{kEnglish, 0}, std::pair{kC, 300}, std::pair{kEnglish, 600}}) {
        WriteAll(file, RegisterRows(first, 300));
        const CliRun run = RunCli({"import", main, "Ledgra", file, "--password", kPassword}, std::nullopt, {},
                                  fs::temp_directory_path(), environment);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    for (const auto& environment : {kEnglish, kC}) {
        const CliRun check =
            RunCli({"check", main, "--password", kPassword}, std::nullopt, {}, fs::temp_directory_path(), environment);
        EXPECT_EQ(check.status, 0) << environment[0] << ":\n" << check.out.substr(0, 2000) << check.err;
        EXPECT_EQ(check.out, "No faults found.\n");
    }
    // Both read the index in one order.
    const auto exported = [&](const std::vector<std::string>& environment) {
        return RunCli({"export", main, "Ledgra", "--index", "Referrer", "--password", kPassword}, std::nullopt, {},
                      fs::temp_directory_path(), environment);
    };
    const CliRun english = exported(kEnglish);
    ASSERT_EQ(english.status, 0) << english.err;
    EXPECT_EQ(exported(kC).out, english.out);
}

}  // namespace
}  // namespace hadr::cli::test
