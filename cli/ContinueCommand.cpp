/*
 * Presses Duplicate Current on one record K times and prints the continuations. RECNO and --times
 * are checked before the register is opened. All presses run in one transaction with one
 * DuplicateSeries. The record numbers of the continuations made are collected and printed
 * afterwards as CSV rows, one per continuation, by moving to each record.
 */
#include "cli/ContinueCommand.h"

#include <charconv>

#include "register/DuplicateCurrent.h"
#include "store/components/TABSTable.h"

namespace hadr::cli {

ContinueCommand::ContinueCommand()
    : RegisterCommand("continue", "Makes continuations of a record (Duplicate Current) and prints them.",
                      {"DIR", "RECNO"}, {{"times", "K", "pressed K times in one series (1 when not given)"}}) {}

int ContinueCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const int32_t recno = RecnoArgument(args.positionals[1]);
    int times = 1;
    if (const std::optional<std::string> text = args.Option("times")) {
        // The whole text must be a number of at least 1: "3" gives 3, while "3x" fails the end
        // check, "0" fails times < 1, and a number too large sets ec.
        const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), times);
        if (ec != std::errc() || end != text->data() + text->size() || times < 1)
            throw UsageError("--times takes a number of continuations (1 or more).");
    }
    const std::unique_ptr<OpenedRegister> opened = OpenRegister(args, io);
    quorvane::TABSTable& view = opened->data.RegisterTable;
    std::vector<int32_t> made;
    InOneTransaction(*opened, [&] {
        GoToRecord(*opened, recno);
        // Every press shares this one series object, so they count as presses of one series.
        DuplicateSeries series;
        for (int i = 0; i < times; ++i) {
            const std::optional<Continuation> continuation = DuplicateCurrent(opened->context, series);
            // A press that makes no continuation adds no row, so the output may have fewer than K
            // rows.
            if (continuation) made.push_back(continuation->recno);
        }
    });
    io.out << CsvHeader(NewRecordFields());
    for (int32_t each : made) {
        // The rows are read after the transaction, by moving to each continuation and reading the
        // register table.
        GoToRecord(*opened, each);
        io.out << CsvFields(view, NewRecordFields());
    }
    return kExitOk;
}

}  // namespace hadr::cli
