// The base of the verbs that work on one store file: the file is the first positional argument,
// every such verb takes --password, and OpenStore opens the file with it.
#pragma once

#include <memory>

#include "cli/Command.h"
#include "store/file/Store.h"

namespace hadr::cli {

class StoreCommand : public Command {
protected:
    // positionals begin with STORE; readOnly opens the store without writing, so that a failing
    // open leaves the file as it was.
    StoreCommand(std::string name, std::string description, std::vector<std::string> positionals,
                 std::vector<OptionRule> options, bool readOnly);

    // Refuses a missing file ("Database file '%s' does not exist") before asking for a password;
    // otherwise the engine's errors pass through (wrong password, not a store, damaged header).
    std::shared_ptr<quorvane::Store> OpenStore(const ParsedArgs& args, CommandIo& io) const;

private:
    bool m_readOnly;
};

// An argument from the terminal (UTF-8) as an engine name (Windows-1252).
std::string EngineName(const std::string& utf8);

}  // namespace hadr::cli
