// Replays every kept input of the fuzz targets (fuzz/): the seed corpus in corpus/<target>/ and the
// inputs that once crashed in crashes/<target>/. Each target's entry point is compiled in under its own
// name (tests/CMakeLists.txt). A target reports a finding by aborting, so a failing input stops this
// program; the name of the input being replayed is printed before it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

extern "C" int fuzz_filter_TestOneInput(const uint8_t* data, size_t size);
extern "C" int fuzz_repair_TestOneInput(const uint8_t* data, size_t size);
extern "C" int fuzz_store_open_TestOneInput(const uint8_t* data, size_t size);

namespace {

struct Target {
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};

const Target kTargets[] = {{"fuzz_filter", fuzz_filter_TestOneInput},
                           {"fuzz_repair", fuzz_repair_TestOneInput},
                           {"fuzz_store_open", fuzz_store_open_TestOneInput}};

// Test names and failure messages show the target by name.
void PrintTo(const Target& target, std::ostream* os) {
    *os << target.name;
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::is_directory(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReplayTest : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplayTest, EveryKeptInputRunsWithoutAFinding) {
    const std::filesystem::path inputs = HADR_FUZZ_INPUTS;
    const std::vector<std::filesystem::path> corpus = FilesIn(inputs / "corpus" / GetParam().name);
    EXPECT_FALSE(corpus.empty()) << "no seed corpus for " << GetParam().name;
    std::vector<std::filesystem::path> files = corpus;
    for (const auto& crash : FilesIn(inputs / "crashes" / GetParam().name)) files.push_back(crash);
    for (const auto& file : files) {
        std::fprintf(stderr, "replaying %s\n", file.c_str());
        const std::string bytes = Contents(file);
        GetParam().run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplayTest, ::testing::ValuesIn(kTargets),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
