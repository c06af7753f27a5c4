// Runs a program as a child process and measures it as a whole: wall time, CPU time and peak resident
// memory (the kernel's high-water mark of that process alone), so that each side of a benchmark is
// measured the same way, start-up and all.
#pragma once

#include <string>
#include <vector>

namespace hadr::bench {

struct ChildFigures {
    double seconds = 0;     // wall time
    double cpuSeconds = 0;  // user + system
    long peakKb = 0;        // peak resident set size
    int status = -1;        // exit status; -1 when it did not exit normally
};

// Runs argv[0] (a path) with the arguments, standard output to `outputPath` (created or emptied),
// standard error passed through; waits for it to end.
ChildFigures RunChild(const std::vector<std::string>& argv, const std::string& outputPath);

// The path of the running program.
std::string OwnPath();

}  // namespace hadr::bench
