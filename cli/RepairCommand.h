// hadr-cli repair STORE (and compact STORE): rebuilds the store into a fresh file that takes its
// place, keeping every record that can still be read and giving unused space back. Prints the lines of
// the repair's error text (records and fields that were lost); exit status 0 when the store was
// rebuilt, 1 when the repair failed and left the store as it was.
#pragma once

#include <memory>
#include <string>

#include "cli/StoreCommand.h"
#include "store/components/TABSDatabase.h"

namespace hadr::cli {

class RepairCommand : public StoreCommand {
public:
    explicit RepairCommand(std::string name = "repair");

    // The repair of the store file named by the first positional argument (compact of a store file runs it).
    int RunOn(const ParsedArgs& args, CommandIo& io) { return Execute(args, io); }

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

// A silent database component over the store named by the first positional argument, with the
// password the user gives (--password, HADR_PASSWORD, or the prompt). Refuses a missing file before
// asking for a password.
std::unique_ptr<quorvane::TABSDatabase> MaintenanceComponent(const ParsedArgs& args, CommandIo& io);

// The lines of an engine error text, for the terminal; empty lines left out.
void PrintLines(const std::string& text, std::ostream& out);

}  // namespace hadr::cli
