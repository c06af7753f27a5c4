/*
 * Runs Redo Stamp over the filtered view and prints each rewritten record as a CSV row of RECNO
 * and the new DayChkSq. Printing starts only after RedoStamp returns, so the header prints even
 * when nothing was rewritten.
 */
#include "cli/RestampCommand.h"

#include "cli/Csv.h"
#include "cli/FilterStepOption.h"
#include "register/Restamp.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

RestampCommand::RestampCommand()
    : RegisterCommand("restamp", "Brings the stamps of the view into the current format (Redo Stamp).", {"DIR"},
                      {{"filter", "TEXT", "the view's filter (the whole register without it)"}, FilterStepOption()}) {}

int RestampCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::unique_ptr<OpenedRegister> opened = OpenRegister(args, io);
    ApplyFilterOption(args, *opened, io);
    std::vector<std::pair<int32_t, std::string>> rewritten;
    // The callback only collects pairs, so if RedoStamp throws partway, nothing is printed.
    RedoStamp(opened->context, [&](int32_t recno, const std::string& stamp) { rewritten.emplace_back(recno, stamp); });
    io.out << CsvHeader({"RECNO", "DayChkSq"});
    for (const auto& [recno, stamp] : rewritten)
        io.out << CsvRecord({std::to_string(recno), quorvane::Windows1252ToUtf8(stamp)});
    return kExitOk;
}

}  // namespace hadr::cli
