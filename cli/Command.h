// The base of every hadr-cli verb: its name, a one-line description, the positional arguments and
// options it takes, parsing of the command line against them, and the exit statuses.
//
// Run() never throws: usage mistakes print a usage line, refusals print the error's own text as one
// line on standard error; both give kExitRefused. Execute() of a subclass may throw anything derived
// from std::exception.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/platform/File.h"

namespace hadr::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFaults = 1;   // the command ran and found faults (check)
inline constexpr int kExitRefused = 2;  // usage errors and refusals

// What a command may touch besides its arguments; main fills it from the process, tests may script it.
struct CommandIo {
    std::ostream& out;
    std::ostream& err;
    quorvane::FileSystem& fs;
    // HADR_PASSWORD, when set.
    std::optional<std::string> environmentPassword;
    // Asks for a secret without echo; nullopt when nothing can be read (end of input).
    std::function<std::optional<std::string>(const std::string& prompt)> readSecret;
    int32_t today = 0;  // engine day number of the local date
    // Standard input, for the verbs that read a text from it; nullptr reads as empty.
    std::istream* in = nullptr;
    // Whether long work may show its progress on standard error (a terminal, not a log).
    bool showProgress = false;
    // HADR_NEW_PASSWORD, when set: the new password of a re-encryption.
    std::optional<std::string> environmentNewPassword = std::nullopt;
};

// A mistake in the command line; Run() prints it with the usage line.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct OptionRule {
    std::string name;       // without the leading "--"
    std::string valueName;  // shown in the usage line; empty for a flag, which takes no value
    std::string description;
    bool repeatable = false;  // may be given more than once
};

struct ParsedArgs {
    std::vector<std::string> positionals;
    std::map<std::string, std::string> options;              // the last value of each option
    std::map<std::string, std::vector<std::string>> values;  // every value of each option, in order

    std::optional<std::string> Option(const std::string& name) const;
    std::vector<std::string> Values(const std::string& name) const;
};

// An engine message made fit for the terminal: UTF-8, on one line.
std::string TerminalLine(std::string text);

class Command {
public:
    virtual ~Command() = default;

    const std::string& Name() const { return m_name; }
    const std::string& Description() const { return m_description; }
    // "Usage: hadr-cli NAME ARG... [--option VALUE]..."
    std::string Usage() const;
    // The usage line, the description and one line per option.
    std::string Help() const;

    // args are the words after the verb.
    int Run(const std::vector<std::string>& args, CommandIo& io);

protected:
    // Positionals written in brackets ("[PAGE]") are optional; they come after the required ones.
    Command(std::string name, std::string description, std::vector<std::string> positionals,
            std::vector<OptionRule> options);
    virtual int Execute(const ParsedArgs& args, CommandIo& io) = 0;

private:
    ParsedArgs Parse(const std::vector<std::string>& args) const;

    std::string m_name;
    std::string m_description;
    std::vector<std::string> m_positionals;
    std::vector<OptionRule> m_options;
};

}  // namespace hadr::cli
