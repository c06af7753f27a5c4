// Where a command's password comes from: --password, else the HADR_PASSWORD environment variable,
// else a prompt on the terminal that does not echo.
#pragma once

#include <optional>
#include <string>

#include "cli/Command.h"

namespace hadr::cli {

// The password as the engine takes it (Windows-1252 bytes). With `confirm` a prompted password is
// asked twice. Throws std::runtime_error when nothing could be read, the two answers differ, or the
// password holds characters outside Windows-1252.
std::string ResolvePassword(const ParsedArgs& args, CommandIo& io, bool confirm = false);

// The new password of a re-encryption, as typed (UTF-8): one line read from the file descriptor
// --new-password-fd names, else HADR_NEW_PASSWORD, else asked twice on the terminal without echo. Never
// an option's value, which every user of the machine could read in the process list. Throws
// UsageError for a --new-password-fd that is not a descriptor number, std::runtime_error when nothing
// could be read or the two answers differ.
std::string ResolveNewPassword(const ParsedArgs& args, CommandIo& io);

// One line from an open file descriptor (without its line end), at most kMaxSecretLength bytes;
// nullopt when the descriptor gives nothing. The descriptor is left open.
inline constexpr size_t kMaxSecretLength = 4096;
std::optional<std::string> ReadSecretFromDescriptor(int fd);

// Reads one line from standard input. On a terminal the prompt goes to standard error and the
// answer is not echoed; from a pipe the line is read without a prompt. nullopt at end of input.
std::optional<std::string> ReadSecretFromTerminal(const std::string& prompt);

}  // namespace hadr::cli
