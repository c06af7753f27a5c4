// The texts the analysis verbs take from their command line: keys and texts in UTF-8 there, in the
// Windows-1252 bytes of the store inside.
#pragma once

#include <string>

#include "cli/Command.h"

namespace hadr::cli {

// The argument's bytes. With `dashReadsInput`, "-" stands for all of standard input, unchanged (line
// ends and all). Throws std::runtime_error naming `what` ("key", "text") when it holds characters
// outside Windows-1252 or is not UTF-8.
std::string TextArgument(const std::string& argument, const std::string& what, CommandIo& io,
                         bool dashReadsInput = false);

}  // namespace hadr::cli
