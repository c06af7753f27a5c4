// The base of the verbs that work on a whole installation from its program folder (change-password,
// settings): the folder is the first positional argument, --password is the program access password,
// and OpenInstallation reads the installation as the administration commands see it
// (admin/InstallationValues.h) through a data module of its own, on the command's file system.
#pragma once

#include <memory>
#include <string>

#include "cli/Command.h"
#include "core/Clock.h"
#include "core/RunTimeValues.h"
#include "register/DataModule.h"

namespace hadr::cli {

struct Installation {
    TDataModule1 data;
    RunTimeValues values;
};

// Today as the command was given it (CommandIo::today), at midnight.
class InstallationClock : public Clock {
public:
    explicit InstallationClock(int32_t today) : m_today(today) {}
    LocalDateTime Now() const override { return {m_today, 0}; }

private:
    int32_t m_today;
};

class InstallationCommand : public Command {
protected:
    InstallationCommand(std::string name, std::string description, std::vector<OptionRule> options);

    // Refuses a folder without LedgroD.abs before asking for the password; then the engine's errors pass
    // through (a wrong password, a damaged store).
    std::unique_ptr<Installation> OpenInstallation(const ParsedArgs& args, CommandIo& io) const;
};

}  // namespace hadr::cli
