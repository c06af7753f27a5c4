/*
 * Serves both repair and compact with one class, where the name only picks the description. Each
 * builds a silent maintenance database over the named file and calls RepairDatabase. The repair's
 * error text is printed line by line, and the exit status follows whether the rebuild succeeded.
 */
#include "cli/RepairCommand.h"

#include "cli/PasswordSource.h"
#include "store/common/Errors.h"

namespace hadr::cli {

namespace {

const char* DescriptionOf(const std::string& name) {
    return name == "compact" ? "Compacts a store: the same rebuild as repair, which leaves no unused space behind."
                             : "Repairs a store: rebuilds it into a fresh file, keeping every record that can be read.";
}

}  // namespace

std::unique_ptr<quorvane::TABSDatabase> MaintenanceComponent(const ParsedArgs& args, CommandIo& io) {
    const std::string& path = args.positionals.at(0);
    // Checked before ResolvePassword, so a missing file is refused without a prompt.
    if (!io.fs.Exists(path)) throw quorvane::EDatabaseError("", "Database file '" + path + "' does not exist");
    auto database = std::make_unique<quorvane::TABSDatabase>();
    database->SetDatabaseName("HadrCliMaintenance");
    database->SetFileSystem(io.fs);
    database->SetDatabaseFileName(path);
    database->SetPassword(ResolvePassword(args, io));
    database->SetSilentMode(true);
    return database;
}

void PrintLines(const std::string& text, std::ostream& out) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Handles CR LF line ends: "a\r\n\r\nb" prints "a" and "b", and the empty line is skipped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) out << TerminalLine(line) << "\n";
        // When no '\n' remains, end equals the text's size and the loop ends.
        start = end + 1;
    }
}

RepairCommand::RepairCommand(std::string name) : StoreCommand(name, DescriptionOf(name), {"STORE"}, {}, false) {}

int RepairCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    std::unique_ptr<quorvane::TABSDatabase> database = MaintenanceComponent(args, io);
    std::string errorText;
    const bool rebuilt = database->RepairDatabase(errorText);
    // The error text is printed whether or not the rebuild succeeded.
    PrintLines(errorText, io.out);
    if (!rebuilt) return kExitFaults;
    io.out << "The store was rebuilt.\n";
    return kExitOk;
}

}  // namespace hadr::cli
