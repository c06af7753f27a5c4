// hadr-cli: creates, lists, imports into, exports from and checks the system's store files.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "cli/Cli.h"
#include "cli/PasswordSource.h"
#include "store/common/Dates.h"

namespace {

int32_t Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return quorvane::DayNumberFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace

int main(int argc, char** argv) {
    // An export of a large table writes hundreds of megabytes: into a file or a pipe, a write a 64 KB
    // block rather than a page. A terminal keeps its line buffering.
    // (The C library would ignore the size without a buffer of our own.)
    static char outputBuffer[size_t(1) << 16];
    if (isatty(STDOUT_FILENO) == 0) std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    hadr::cli::CommandIo io{
        std::cout, std::cerr, quorvane::FileSystem::Default(), std::nullopt, hadr::cli::ReadSecretFromTerminal,
        Today()};
    io.in = &std::cin;
    io.showProgress = isatty(STDERR_FILENO) != 0;
    if (const char* password = std::getenv("HADR_PASSWORD")) io.environmentPassword = password;
    if (const char* password = std::getenv("HADR_NEW_PASSWORD")) io.environmentNewPassword = password;
    const int status = hadr::cli::RunCli(std::vector<std::string>(argv + 1, argv + argc), io);
    std::cout.flush();
    return status;
}
