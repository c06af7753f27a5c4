// hadr-cli run as a program, as a user runs it: the built program (HADR_CLI) started in a child process
// with its own arguments, environment, standard input and working folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/Csv.h"

namespace hadr::cli::test {

namespace fs = std::filesystem;

inline const char* const kPassword = "pass w\xC3\xB6rd";  // UTF-8 on the command line

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const fs::path& path);
void WriteAll(const fs::path& path, const std::string& text);

// Runs the built program with the given arguments, environment password and standard input, in the
// given working folder. HADR_PASSWORD of the test's own environment is never passed on; `environment`
// adds or replaces variables ("NAME=VALUE").
CliRun RunCli(const std::vector<std::string>& args, const std::optional<std::string>& envPassword = std::nullopt,
              const std::string& input = {}, const fs::path& cwd = fs::temp_directory_path(),
              const std::vector<std::string>& environment = {});

std::vector<std::string> LinesOf(const std::string& text);

// A refusal: exit 2, nothing on standard output, exactly one line on standard error.
void ExpectRefused(const CliRun& run, const std::string& expectedStart);

std::vector<CsvRow> ParseExport(const CliRun& run);

// A fresh folder under /tmp, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

// hadr-cli init of the folder under kPassword with that many sample records.
CliRun Init(const fs::path& dir, int samples, const std::vector<std::string>& environment = {});

}  // namespace hadr::cli::test
