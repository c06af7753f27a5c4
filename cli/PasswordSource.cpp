/*
 * Gathers passwords for the commands. ResolvePassword takes the current password from --password,
 * the environment or a prompt; ResolveNewPassword takes the new one from a file descriptor, the
 * environment or two prompts. Prompts go through io.readSecret, for which ReadSecretFromTerminal
 * reads one line from standard input, with EchoOff turning echo off while a terminal is attached.
 * A single trailing carriage return is removed from each line, and end of input with nothing read
 * counts as no password.
 */
#include "cli/PasswordSource.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <stdexcept>

#include "store/platform/Windows1252.h"

namespace hadr::cli {

namespace {

// Restores the terminal's echo however the read ends.
class EchoOff {
public:
    EchoOff() {
        // Echo is changed only when standard input is a terminal whose settings could be read;
        // otherwise there is nothing to restore.
        m_active = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &m_saved) == 0;
        if (!m_active) return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also discards input typed before the change, so nothing typed earlier is taken
        // as the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~EchoOff() {
        if (!m_active) return;
        // TCSANOW restores the settings at once, and because it runs in the destructor this also
        // happens when getline throws.
        tcsetattr(STDIN_FILENO, TCSANOW, &m_saved);
        std::cerr << "\n";  // the user's Enter was not echoed
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};

std::string Ask(CommandIo& io, const std::string& prompt) {
    // A missing reader (no way to prompt) and end of input both end the command with the same
    // message.
    if (!io.readSecret) throw std::runtime_error("No password given.");
    std::optional<std::string> answer = io.readSecret(prompt);
    if (!answer) throw std::runtime_error("No password given.");
    return *answer;
}

}  // namespace

std::optional<std::string> ReadSecretFromTerminal(const std::string& prompt) {
    std::string line;
    bool read = false;
    if (isatty(STDIN_FILENO)) {
        // Echo goes off before the prompt shows, so nothing typed after it is ever echoed.
        EchoOff echoOff;
        std::cerr << prompt << std::flush;
        read = static_cast<bool>(std::getline(std::cin, line));
    } else {
        // A password piped in needs no prompt, and standard error stays for refusals.
        read = static_cast<bool>(std::getline(std::cin, line));
    }
    // Returns nullopt only when nothing at all was read; a last line with no newline is still
    // returned.
    if (!read && line.empty()) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string ResolvePassword(const ParsedArgs& args, CommandIo& io, bool confirm) {
    std::string password;
    if (const std::optional<std::string> option = args.Option("password")) {
        password = *option;
    } else if (io.environmentPassword) {
        password = *io.environmentPassword;
    } else {
        password = Ask(io, "Password: ");
        if (confirm && Ask(io, "Repeat password: ") != password) throw std::runtime_error("Passwords do not match.");
    }
    bool lossy = false;
    // Whatever its source, the password is returned as Windows-1252 bytes.
    std::string bytes = quorvane::Utf8ToWindows1252(password, &lossy);
    if (lossy) throw std::runtime_error("The password holds characters outside Windows-1252.");
    return bytes;
}

std::optional<std::string> ReadSecretFromDescriptor(int fd) {
    std::string line;
    char byte = 0;
    bool any = false;
    // Reads one byte per call so nothing past the newline is taken from the descriptor. The loop
    // keeps at most kMaxSecretLength + 1 bytes, which is enough to detect an over-long line.
    while (line.size() <= kMaxSecretLength) {
        const ssize_t got = read(fd, &byte, 1);
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0)
            throw std::runtime_error("Cannot read the new password from file descriptor " + std::to_string(fd) + ".");
        if (got == 0) break;
        any = true;
        if (byte == '\n') break;
        line.push_back(byte);
    }
    if (line.size() > kMaxSecretLength) throw std::runtime_error("The new password is too long.");
    // A bare "\n" sets any and returns an empty string, which PasswdCommand treats as a request
    // for a plain store; only end of input with no byte at all means no password.
    if (!any) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string ResolveNewPassword(const ParsedArgs& args, CommandIo& io) {
    if (const std::optional<std::string> fdText = args.Option("new-password-fd")) {
        int fd = -1;
        try {
            size_t used = 0;
            // stoi skips leading whitespace and accepts a sign, and used must cover the whole
            // text: "3" gives descriptor 3, while "3a" and negative or out-of-range numbers end in
            // the usage error.
            fd = std::stoi(*fdText, &used);
            if (used != fdText->size()) fd = -1;
        } catch (const std::exception&) {
            fd = -1;
        }
        if (fd < 0) throw UsageError("Option '--new-password-fd' takes a file descriptor number.");
        std::optional<std::string> line = ReadSecretFromDescriptor(fd);
        if (!line) throw std::runtime_error("No new password given.");
        return *line;
    }
    if (io.environmentNewPassword) return *io.environmentNewPassword;
    if (!io.readSecret) throw std::runtime_error("No new password given.");
    // Both answers must arrive and match; the first one is returned as typed, without conversion.
    const std::optional<std::string> first = io.readSecret("New password: ");
    if (!first) throw std::runtime_error("No new password given.");
    const std::optional<std::string> second = io.readSecret("Repeat new password: ");
    if (!second) throw std::runtime_error("No new password given.");
    if (*first != *second) throw std::runtime_error("Passwords do not match.");
    return *first;
}

}  // namespace hadr::cli
