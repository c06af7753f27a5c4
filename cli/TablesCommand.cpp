/*
 * Opens a store read-only and prints its table names one per line, converted from Windows-1252 to
 * UTF-8, in the order TableNames returns them.
 */
#include "cli/TablesCommand.h"

#include "store/platform/Windows1252.h"

namespace hadr::cli {

TablesCommand::TablesCommand()
    : StoreCommand("tables", "Lists the tables of a store, one name a line.", {"STORE"}, {}, true) {}

int TablesCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::shared_ptr<quorvane::Store> store = OpenStore(args, io);
    for (const std::string& name : store->TableNames()) io.out << quorvane::Windows1252ToUtf8(name) << "\n";
    return kExitOk;
}

}  // namespace hadr::cli
