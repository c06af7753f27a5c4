// Timing and the side-by-side report of the register benchmarks.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace hadr::bench {

class Stopwatch {
public:
    Stopwatch() : m_start(std::chrono::steady_clock::now()) {}
    double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count(); }

private:
    std::chrono::steady_clock::time_point m_start;
};

// The process's CPU time (user + system, every thread) since construction: steadier than wall time on
// a machine that others load.
class CpuStopwatch {
public:
    CpuStopwatch() : m_start(Now()) {}
    double Seconds() const { return Now() - m_start; }

private:
    static double Now() {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }
    double m_start;
};

// Wall-clock and processor seconds of one piece of work.
struct WorkTimer {
    double Wall() const { return watch.Seconds(); }
    double Cpu() const { return cpu.Seconds(); }
    Stopwatch watch;
    CpuStopwatch cpu;
};

// One engine's figures for one register size.
struct RegisterFigures {
    double insertSeconds = 0;  // posting the records one by one, one durable commit each
    double reopenSeconds = 0;  // reopening the store and counting its records
    uint64_t counted = 0;
    double traverseSeconds = 0;  // every record, all fields, in Referrer index order
    uint64_t traversed = 0;
    double updateSeconds = 0;  // setting a Boolean on every record, one durable commit each
    uint64_t fileBytes = 0;
};

// Prints "figure | ours | theirs | ours/theirs" for one size.
void PrintComparison(const std::string& title, int records, const std::string& ourName, const RegisterFigures& ours,
                     const std::string& theirName, const RegisterFigures& theirs);

// Register sizes from the command line ("--n 1000 --n 5000"), else the defaults.
std::vector<int> RegisterSizes(int argc, char** argv, std::vector<int> defaults);
// A fresh temporary folder for one run's files, removed by RemoveFolder.
std::string MakeTempFolder();
void RemoveFolder(const std::string& path);
uint64_t FileBytes(const std::string& path);

}  // namespace hadr::bench
