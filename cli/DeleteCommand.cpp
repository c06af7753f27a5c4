/*
 * Deletes one record by its RECNO in a single transaction through RecordEntry, then prints the day
 * counter read from the opened register once the transaction is done.
 */
#include "cli/DeleteCommand.h"

#include "register/RecordEntry.h"

namespace hadr::cli {

DeleteCommand::DeleteCommand()
    : RegisterCommand("delete", "Deletes a record (without a question) and prints the day counter after it.",
                      {"DIR", "RECNO"}, {}) {}

int DeleteCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    // The RECNO word is turned into a number before the register is opened.
    const int32_t recno = RecnoArgument(args.positionals[1]);
    const std::unique_ptr<OpenedRegister> opened = OpenRegister(args, io);
    InOneTransaction(*opened, [&] {
        GoToRecord(*opened, recno);
        RecordEntry(opened->context).Delete();
    });
    io.out << "Deleted record " << recno << "; the day counter is " << opened->values.dayCounter << ".\n";
    return kExitOk;
}

}  // namespace hadr::cli
