/*
 * Runs addkey. It reads the name and the key as text arguments before opening anything, then opens
 * the register's dictionary and its PatKey table. Both go to AddPatternKey, with a terminal user
 * interface for its messages. On success, the table's current row is printed as CSV, converted
 * from Windows-1252 to UTF-8.
 */
#include "cli/AddKeyCommand.h"

#include "analysis/PatternKeyTable.h"
#include "cli/Csv.h"
#include "cli/TerminalUserInterface.h"
#include "cli/TextArgument.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

AddKeyCommand::AddKeyCommand()
    : RegisterCommand("addkey", "Checks a pattern key and adds it to the pattern keys under the name.",
                      {"DIR", "NAME", "KEY"}, {}) {}

int AddKeyCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::string name = TextArgument(args.positionals[1], "name", io);
    const std::string key = TextArgument(args.positionals[2], "key", io);
    const std::unique_ptr<OpenedRegister> opened = OpenRegister(args, io);
    OpenDictionary(*opened);
    TerminalUserInterface ui(io);
    quorvane::TABSTable& keys = opened->data.PatKey;
    keys.Open();
    // A refused key gives kExitRefused; the check's messages have already gone out through ui.
    if (!AddPatternKey(keys, name, key, ui)) return kExitRefused;
    io.out << CsvRecord({"PatName", "PatChar"})
           << CsvRecord({quorvane::Windows1252ToUtf8(keys.FieldByName("PatName").AsString()),
                         quorvane::Windows1252ToUtf8(keys.FieldByName("PatChar").AsString())});
    return kExitOk;
}

}  // namespace hadr::cli
