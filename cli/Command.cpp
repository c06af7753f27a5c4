/*
 * Implements the base of every verb: it builds the usage and help text from the positional and
 * option rules, parses the words after the verb against those rules, and runs the subclass's
 * Execute. Run scans for --help or -h before anything else, then calls Parse and then Execute. Any
 * exception becomes text on standard error and exit status 2. TerminalLine puts an engine message
 * on one line and converts text that is not valid UTF-8 from Windows-1252.
 */
#include "cli/Command.h"

#include <exception>

#include "store/platform/Windows1252.h"

namespace hadr::cli {

// Gives the last value of the option, as stored in options.
std::optional<std::string> ParsedArgs::Option(const std::string& name) const {
    const auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
}

// Gives every value of the option in order, or an empty list when the option was not given.
std::vector<std::string> ParsedArgs::Values(const std::string& name) const {
    const auto it = values.find(name);
    return it == values.end() ? std::vector<std::string>() : it->second;
}

Command::Command(std::string name, std::string description, std::vector<std::string> positionals,
                 std::vector<OptionRule> options)
    : m_name(std::move(name)),
      m_description(std::move(description)),
      m_positionals(std::move(positionals)),
      m_options(std::move(options)) {}

std::string Command::Usage() const {
    std::string usage = "Usage: hadr-cli " + m_name;
    for (const std::string& positional : m_positionals) usage += " " + positional;
    for (const OptionRule& option : m_options) {
        // For example, {"times", "K"} adds " [--times K]", and a repeatable option adds "..."
        // after the bracket.
        const std::string value = option.valueName.empty() ? "" : " " + option.valueName;
        usage += " [--" + option.name + value + "]" + (option.repeatable ? "..." : "");
    }
    return usage;
}

std::string Command::Help() const {
    std::string help = Usage() + "\n" + m_description + "\n";
    for (const OptionRule& option : m_options) {
        const std::string value = option.valueName.empty() ? "" : " " + option.valueName;
        help += "  --" + option.name + value + "  " + option.description + "\n";
    }
    return help;
}

// Options may come anywhere, as --name VALUE or --name=VALUE (a flag as --name alone); "--" ends them.
ParsedArgs Command::Parse(const std::vector<std::string>& args) const {
    ParsedArgs parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A word is an option only if options have not ended, it is at least three characters long
        // and it starts with "--". So "--" itself, "-h" and "-" take this branch, and all but "--"
        // become positionals.
        if (optionsEnded || arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            if (arg == "--")
                optionsEnded = true;
            else
                parsed.positionals.push_back(arg);
            continue;
        }
        const size_t equals = arg.find('=');
        // The name is the text between "--" and the first "=": "--times=3" gives "times", and the
        // value is "3".
        const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const OptionRule* known = nullptr;
        for (const OptionRule& option : m_options) {
            if (option.name == name) known = &option;
        }
        if (!known) throw UsageError("Unknown option '--" + name + "'.");
        // The options map holds only the options already read, so this catches the second use of a
        // non-repeatable option.
        if (parsed.options.count(name) && !known->repeatable)
            throw UsageError("Option '--" + name + "' is given twice.");
        if (known->valueName.empty()) {
            if (equals != std::string::npos) throw UsageError("Option '--" + name + "' takes no value.");
            // A flag is stored with an empty value, so a caller tests it by whether Option returns
            // a value at all.
            parsed.options[name] = "";
        } else if (equals != std::string::npos) {
            parsed.options[name] = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next word is taken as the value even when it starts with "--": "--times --x"
            // gives "--x".
            parsed.options[name] = args[++i];
        } else {
            throw UsageError("Option '--" + name + "' needs a value.");
        }
        // values keeps every occurrence in order, while options has been overwritten with the
        // latest one.
        parsed.values[name].push_back(parsed.options[name]);
    }
    // Trailing positionals written in brackets ("[PAGE]") may be left out.
    size_t required = m_positionals.size();
    while (required > 0 && m_positionals[required - 1].front() == '[') --required;
    // For positionals {"DIR", "[PAGE]"} the loop leaves required at 1, so one or two words pass.
    // The empty message makes Run print only the usage line.
    if (parsed.positionals.size() < required || parsed.positionals.size() > m_positionals.size()) throw UsageError("");
    return parsed;
}

namespace {

// Checks only the shape of each sequence. The lead byte sets its length (110xxxxx gives 2,
// 1110xxxx gives 3, 11110xxx gives 4), and each following byte must be 10xxxxxx. A stray
// continuation byte or a sequence cut off at the end fails.
bool IsValidUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

// Engine texts carry names in Windows-1252 and paths as the system gave them (UTF-8): a text that
// is not valid UTF-8 is taken as 1252. Refusals are one line each, whatever the error text holds.
std::string TerminalLine(std::string text) {
    // Line breaks are replaced before the UTF-8 check; CR and LF are single bytes, so the check
    // gives the same result either way.
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return IsValidUtf8(text) ? text : quorvane::Windows1252ToUtf8(text);
}

// The help scan stops at "--", so a "--help" after it is passed on as a positional.
int Command::Run(const std::vector<std::string>& args, CommandIo& io) {
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") {
            io.out << Help();
            return kExitOk;
        }
    }
    try {
        return Execute(Parse(args), io);
    } catch (const UsageError& e) {
        // Parse's arity error has an empty text, so only the usage line follows.
        if (*e.what()) io.err << e.what() << "\n";
        io.err << Usage() << "\n";
    } catch (const std::exception& e) {
        io.err << TerminalLine(e.what()) << "\n";
    }
    io.err.flush();
    return kExitRefused;
}

}  // namespace hadr::cli
