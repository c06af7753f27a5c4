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

// Reads one line from standard input. On a terminal the prompt goes to standard error and the
// answer is not echoed; from a pipe the line is read without a prompt. nullopt at end of input.
std::optional<std::string> ReadSecretFromTerminal(const std::string& prompt);

}  // namespace hadr::cli
