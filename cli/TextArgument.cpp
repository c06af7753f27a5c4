/*
 * Turns a command-line text into Windows-1252 bytes for the engine, or reads it from standard
 * input when the text is "-" and dashReadsInput is set. Any text that does not convert exactly is
 * refused.
 */
#include "cli/TextArgument.h"

#include <iterator>
#include <stdexcept>

#include "store/platform/Windows1252.h"

namespace hadr::cli {

std::string TextArgument(const std::string& argument, const std::string& what, CommandIo& io, bool dashReadsInput) {
    std::string utf8 = argument;
    if (dashReadsInput && argument == "-") {
        utf8.clear();
        // Without an input stream, "-" becomes the empty text; reading to end of input is normal,
        // and only a bad stream fails.
        if (io.in) utf8.assign(std::istreambuf_iterator<char>(*io.in), std::istreambuf_iterator<char>());
        if (io.in && io.in->bad()) throw std::runtime_error("Standard input cannot be read.");
    }
    bool lossy = false;
    std::string bytes = quorvane::Utf8ToWindows1252(utf8, &lossy);
    if (lossy) throw std::runtime_error("The " + what + " holds characters outside Windows-1252 (or is not UTF-8).");
    return bytes;
}

}  // namespace hadr::cli
