/*
 * Runs the add command. It opens the register, applies the filter and resolves the --set
 * assignments before any write. Then, inside one transaction, it adds the record, moves to it in
 * the unfiltered view and assigns the values. Last, it prints the new record as CSV.
 */
#include "cli/AddCommand.h"

#include "cli/FilterStepOption.h"
#include "register/RecordEntry.h"
#include "store/components/TABSTable.h"

namespace hadr::cli {

AddCommand::AddCommand()
    : RegisterCommand("add", "Adds a check record (Add Check Query) and prints it.", {"DIR"},
                      {{"set", "FIELD=VALUE", "a value for the new record", true},
                       {"no-stamp", "", "the Services tab's Add: today's record without a stamp"},
                       {"filter", "TEXT", "the view's filter (its Source gives the default source)"},
                       FilterStepOption()}) {}

int AddCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::unique_ptr<OpenedRegister> opened = OpenRegister(args, io);
    ApplyFilterOption(args, *opened, io);
    // Resolved before the transaction, so a bad field or value is refused before any record is
    // added.
    const std::vector<FieldAssignment> assignments = Assignments(args, *opened);
    quorvane::TABSTable& view = opened->data.RegisterTable;
    AddedRecord added;
    InOneTransaction(*opened, [&] {
        RecordEntry entry(opened->context);
        // Either path returns the new record's number, which GoToRecord uses below to find it.
        added = args.Option("no-stamp") ? entry.Add() : entry.AddCheckQuery();
        // The new record may have left the filtered view: it is reported through the whole register.
        opened->view.SwitchFilterOff();
        GoToRecord(*opened, added.recno);
        Assign(view, assignments);
        // The edit ends inside the transaction, so a refusal here undoes the added record as well.
        view.CheckBrowseMode();
    });
    io.out << CsvHeader(NewRecordFields()) << CsvFields(view, NewRecordFields());
    return kExitOk;
}

}  // namespace hadr::cli
