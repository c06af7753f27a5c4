/*
 * Shared helpers for the CLI tests. RunCli runs the program named by HADR_CLI as a child process
 * with the given arguments, standard input, working directory and environment changes. It passes
 * standard input, output and error through files in a scratch folder, then returns the exit status
 * and both outputs. ExpectRefused checks the common refusal shape, and TempFolder owns a directory
 * for its own lifetime. Init builds a data folder with the init verb and the test password.
 */
#include "tests/cli/CliProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

// The parent's environment is read from environ to build the child's.
extern char** environ;

namespace hadr::cli::test {

std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

CliRun RunCli(const std::vector<std::string>& args, const std::optional<std::string>& envPassword,
              const std::string& input, const fs::path& cwd, const std::vector<std::string>& environment) {
    const char* program = std::getenv("HADR_CLI");
    if (!program) throw std::runtime_error("HADR_CLI is not set");
    // Using files instead of pipes means the child never blocks on a full pipe, and the outputs
    // are read only after it exits.
    char scratch[] = "/tmp/hadr-cli-run-XXXXXX";
    if (!mkdtemp(scratch)) throw std::runtime_error("mkdtemp failed");
    const fs::path dir = scratch;
    WriteAll(dir / "in", input);

    std::vector<std::string> added = environment;
    if (envPassword) added.push_back("HADR_PASSWORD=" + *envPassword);
    // Inherited HADR_PASSWORD is always dropped, so the child sees a password only through
    // envPassword. An inherited variable is also dropped when an added entry has the same name.
    // The name is compared up to and including "=", so adding "LANG=C" replaces "LANG=..." but not
    // "LANGUAGE=...".
    const auto replaced = [&](const char* variable) {
        if (std::strncmp(variable, "HADR_PASSWORD=", 14) == 0) return true;
        for (const std::string& a : added) {
            const size_t nameEnd = a.find('=') + 1;
            if (std::strncmp(variable, a.c_str(), nameEnd) == 0) return true;
        }
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (!replaced(*e)) env.emplace_back(*e);
    }
    env.insert(env.end(), added.begin(), added.end());
    // execve takes char*, and argv points into args and the program string, which stay alive until
    // the call.
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // envp points into the strings in env, so env must not change until execve.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open((dir / "in").c_str(), O_RDONLY);
        const int out = open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // If the child cannot open its files or change directory, it exits 127, and that shows as
        // status 127.
        if (in < 0 || out < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execve(program, argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    CliRun run;
    // A child ended by a signal reports -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadAll(dir / "out");
    run.err = ReadAll(dir / "err");
    fs::remove_all(dir);
    return run;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// rfind at position 0 tests whether err starts with expectedStart.
void ExpectRefused(const CliRun& run, const std::string& expectedStart) {
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(LinesOf(run.err).size(), 1u) << run.err;
    EXPECT_EQ(run.err.rfind(expectedStart, 0), 0u) << run.err;
}

std::vector<CsvRow> ParseExport(const CliRun& run) {
    EXPECT_EQ(run.status, 0) << run.err;
    return ParseCsv(run.out);
}

TempFolder::TempFolder() {
    char name[] = "/tmp/hadr-cli-test-XXXXXX";
    if (!mkdtemp(name)) throw std::runtime_error("mkdtemp failed");
    // The folder's path is stored resolved, through fs::canonical.
    m_path = fs::canonical(name);
}

TempFolder::~TempFolder() {
    fs::remove_all(m_path);
}

CliRun Init(const fs::path& dir, int samples, const std::vector<std::string>& environment) {
    // init runs in the temporary directory, with the sample count given.
    return RunCli({"init", dir.string(), "--password", kPassword, "--sample", std::to_string(samples)}, std::nullopt,
                  {}, fs::temp_directory_path(), environment);
}

}  // namespace hadr::cli::test
