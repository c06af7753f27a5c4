// hadr-cli's dispatcher: the verbs and the general usage.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/Command.h"

namespace hadr::cli {

std::vector<std::unique_ptr<Command>> AllCommands();

// args are the words after the program name. Returns the exit status.
int RunCli(const std::vector<std::string>& args, CommandIo& io);

}  // namespace hadr::cli
