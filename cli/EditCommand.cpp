/*
 * Runs the Detail tab's commands on one record. The record number and the option pairings are
 * checked first, and the --set assignments are resolved. Then, inside one transaction, it moves to
 * the record and applies the assignments, the pastes, the deletions, Mark, Stamp and Change Seq,
 * in that fixed order. After the transaction it moves to the record again and prints every field
 * of the view as a CSV header and one row.
 */
#include "cli/EditCommand.h"

#include "core/Clipboard.h"
#include "register/DetailMarks.h"
#include "register/RecordEntry.h"
#include "register/Restamp.h"
#include "register/TextTools.h"
#include "store/components/TABSTable.h"

namespace hadr::cli {

namespace {

// An option that only goes with another.
void RequireWith(const ParsedArgs& args, const char* option, const char* with) {
    // For example, "--tag X" without "--mark" raises the usage error "--tag goes with --mark."
    if (args.Option(option) && !args.Option(with))
        throw UsageError(std::string("--") + option + " goes with --" + with + ".");
}

}  // namespace

EditCommand::EditCommand()
    : RegisterCommand("edit", "Runs the Detail tab's commands on a record and prints it.", {"DIR", "RECNO"},
                      {{"set", "FIELD=VALUE", "a value for the record", true},
                       {"paste-name", "T", "Paste Name Format Subject with T as the clipboard's text"},
                       {"paste-date", "T", "Paste Date Format Subject with T as the clipboard's text"},
                       {"delete-tabs", "", "Delete Tabs in the disposition"},
                       {"delete-blank-lines", "", "Delete Blank Lines in the disposition"},
                       {"mark", "", "Mark: the tag before the disposition, the end date"},
                       {"tag", "T", "the disposition tag Mark writes (today's tag without it)"},
                       {"end-date", "D", "the end date Mark writes, M/d/yyyy (today without it)"},
                       {"stamp", "", "Stamp: the end date becomes today"},
                       {"seq", "ENTRY", "Change Seq with this entry number"},
                       {"secondary", "", "Change Seq writes a secondary (SEC) stamp"}}) {}

int EditCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    // The record number and the pairing checks below are handled before the register is opened.
    const int32_t recno = RecnoArgument(args.positionals[1]);
    RequireWith(args, "tag", "mark");
    RequireWith(args, "end-date", "mark");
    RequireWith(args, "secondary", "seq");
    const std::unique_ptr<OpenedRegister> opened = OpenRegister(args, io);
    RegisterContext& context = opened->context;
    quorvane::TABSTable& view = opened->data.RegisterTable;
    // The --set values are resolved against the opened register before the transaction starts.
    const std::vector<FieldAssignment> assignments = Assignments(args, *opened);
    // Each command inside works on the record as the previous ones left it, so reordering these
    // steps changes what later commands see.
    InOneTransaction(*opened, [&] {
        GoToRecord(*opened, recno);
        Assign(view, assignments);
        if (const std::optional<std::string> text = args.Option("paste-name"))
            PasteNameFormatSubject(context, TextClipboard(EngineName(*text)));
        if (const std::optional<std::string> text = args.Option("paste-date"))
            PasteDateFormatSubject(context, TextClipboard(EngineName(*text)));
        if (args.Option("delete-tabs")) DeleteTabs(context);
        if (args.Option("delete-blank-lines")) DeleteBlankLines(context);
        if (args.Option("mark")) {
            // The defaults come from the register's clock and today's date code. They are only
            // computed when --mark is given, and --tag and --end-date each replace their own
            // default independently.
            const DetailDefaults defaults = TodaysDetailDefaults(opened->clock, opened->values.todayDateCode);
            Mark(context, EngineName(args.Option("tag").value_or(defaults.dispositionTag)),
                 EngineName(args.Option("end-date").value_or(defaults.endDate)));
        }
        if (args.Option("stamp")) Stamp(context);
        if (const std::optional<std::string> entry = args.Option("seq"))
            ChangeSeq(context, EngineName(*entry), args.Option("secondary").has_value());
        // Returns the view to browse mode while still inside the transaction.
        view.CheckBrowseMode();
    });
    // Moves to the record again after the transaction, so the printed row is read from the record
    // as it now stands.
    GoToRecord(*opened, recno);
    std::vector<std::string> fields;
    // Every field of the view is printed, in the view's own field order.
    for (const quorvane::TField* field : view.Fields()) fields.push_back(field->FieldName());
    io.out << CsvHeader(fields) << CsvFields(view, fields);
    return kExitOk;
}

}  // namespace hadr::cli
