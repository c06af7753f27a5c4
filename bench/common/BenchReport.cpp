/*
 * Prints the side-by-side register figures and supplies the command-line and temporary-folder
 * helpers the benchmark runs share. PrintComparison lays out one table per register size through
 * Row, with each row showing both engines' values and their ratio. It then prints a MISMATCH line
 * when the two engines counted or traversed different numbers of records. RegisterSizes,
 * MakeTempFolder, RemoveFolder and FileBytes stand alone: a run makes a folder, writes its stores
 * there, reads their sizes and removes the folder.
 */
#include "bench/common/BenchReport.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace hadr::bench {

namespace {
// The ratio is ours over theirs, so below 1 means our side took less; when theirs is not positive
// the ratio prints as 0 instead of dividing by zero. Example: 2.5 against 1.25 prints 2.00.
void Row(const char* figure, double ours, double theirs, const char* unit) {
    double ratio = theirs > 0 ? ours / theirs : 0;
    std::printf("  %-38s %12.3f %12.3f %8.2f  %s\n", figure, ours, theirs, ratio, unit);
}
}  // namespace

void PrintComparison(const std::string& title, int records, const std::string& ourName, const RegisterFigures& ours,
                     const std::string& theirName, const RegisterFigures& theirs) {
    std::printf("\n%s, %d register records\n", title.c_str(), records);
    std::printf("  %-38s %12s %12s %8s\n", "figure", ourName.c_str(), theirName.c_str(), "ratio");
    Row("post one by one (s)", ours.insertSeconds, theirs.insertSeconds, "durable commit per record");
    Row("reopen and count (s)", ours.reopenSeconds, theirs.reopenSeconds, "");
    Row("traverse in Referrer order (s)", ours.traverseSeconds, theirs.traverseSeconds, "all fields");
    Row("set a Boolean on every record (s)", ours.updateSeconds, theirs.updateSeconds, "durable commit per record");
    // Binary megabytes: 3145728 bytes prints as 3.000.
    Row("file size (MB)", ours.fileBytes / 1048576.0, theirs.fileBytes / 1048576.0, "");
    // Timings mean little if the engines saw different record sets, so a differing total is
    // reported rather than aborting the run.
    if (ours.counted != theirs.counted || ours.traversed != theirs.traversed) {
        std::printf("  MISMATCH: counted %llu/%llu, traversed %llu/%llu\n",
                    static_cast<unsigned long long>(ours.counted), static_cast<unsigned long long>(theirs.counted),
                    static_cast<unsigned long long>(ours.traversed), static_cast<unsigned long long>(theirs.traversed));
    }
    std::fflush(stdout);
}

std::vector<int> RegisterSizes(int argc, char** argv, std::vector<int> defaults) {
    std::vector<int> sizes;
    // The bound i + 1 < argc ignores a trailing "--n" with no value, and ++i skips the value just
    // read; atoi turns a non-number into a size of 0.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--n") == 0) sizes.push_back(std::atoi(argv[++i]));
    }
    // Any --n replaces the defaults entirely: "--n 500" gives only {500}.
    return sizes.empty() ? defaults : sizes;
}

std::string MakeTempFolder() {
    // mkdtemp rewrites the trailing XXXXXX in place, so the string is edited through data() and
    // then returned as the folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "hadr-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        // No run can proceed without its folder, so the process ends with status 2.
        std::exit(2);
    }
    return pattern;
}

void RemoveFolder(const std::string& path) {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing; anything left stays behind
    // without notice.
    std::filesystem::remove_all(path, ec);
}

uint64_t FileBytes(const std::string& path) {
    struct stat st {};
    // A missing or unreadable file reports 0 bytes.
    return stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

}  // namespace hadr::bench
