/*
 * Runs a program in a forked child with its standard output sent to a file, and measures it from
 * the parent. Wall time runs from just before the fork; CPU time and peak memory come from wait4's
 * resource usage of that child alone. OwnPath lets a benchmark launch its own executable as such a
 * child.
 */
#include "bench/common/ChildProcess.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "bench/common/BenchReport.h"

namespace hadr::bench {

ChildFigures RunChild(const std::vector<std::string>& argv, const std::string& outputPath) {
    std::vector<char*> args;
    // execv takes non-const pointers; the strings in argv outlive the call, and the list must end
    // in nullptr.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Flushing before fork keeps buffered parent output from being written twice, once by the
    // child.
    std::fflush(stdout);
    Stopwatch watch;
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Status 127 marks an output file that could not be opened or a program that could not be
        // run; _exit skips the copied buffers and exit handlers.
        if (out < 0) _exit(127);
        dup2(out, 1);
        execv(args[0], args.data());
        std::perror(args[0]);
        _exit(127);
    }
    ChildFigures figures;
    if (pid < 0) {
        std::perror("fork");
        return figures;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return figures;
    figures.seconds = watch.Seconds();
    // Seconds and microseconds are summed apart: user 1 s 700000 µs plus system 0 s 400000 µs
    // gives 1 + 1.1 = 2.1.
    figures.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    figures.peakKb = usage.ru_maxrss;
    figures.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return figures;
}

std::string OwnPath() {
    // read_symlink throws if /proc/self/exe cannot be read.
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

}  // namespace hadr::bench
