#include "cli/CheckCommand.h"

#include <exception>

namespace hadr::cli {

CheckCommand::CheckCommand()
    : StoreCommand("check", "Checks every page and structure of a store and lists the faults found.", {"STORE"}, {},
                   true) {}

int CheckCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::shared_ptr<quorvane::Store> store = OpenStore(args, io);
    std::vector<std::string> faults;
    try {
        faults = store->Check();
    } catch (const std::exception& e) {
        // The walk stopped at a fault it could not get past; that is a finding, not a refusal.
        faults.push_back(e.what());
    }
    for (const std::string& fault : faults) io.out << TerminalLine(fault) << "\n";
    if (faults.empty()) io.out << "No faults found.\n";
    return faults.empty() ? kExitOk : kExitFaults;
}

}  // namespace hadr::cli
