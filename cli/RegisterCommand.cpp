/*
 * Holds the shared machinery of the register verbs. OpenRegister checks that the main store exists
 * and resolves the password once. It then opens RegisterData, lcAdminD and RegisterTable in that
 * order inside a fresh OpenedRegister, rolls the day counter and computes today's date code. The
 * other helpers act on that OpenedRegister: they open the dictionary, apply the filter and steps,
 * parse and apply --set assignments, locate a RECNO and write fields as CSV. InOneTransaction
 * wraps a change on RegisterData, and the destructor closes both databases.
 */
#include "cli/RegisterCommand.h"

#include <charconv>

#include "cli/Csv.h"
#include "cli/FieldText.h"
#include "cli/FilterStepOption.h"
#include "cli/PasswordSource.h"
#include "cli/TerminalUserInterface.h"
#include "core/DateText.h"
#include "register/Installation.h"
#include "register/StoreSchema.h"
#include "store/common/Errors.h"
#include "store/components/TABSTable.h"
#include "store/platform/CaseMapping.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

namespace {

std::vector<OptionRule> WithPassword(std::vector<OptionRule> options) {
    // Inserted at the front, so --password is the first option of every register verb.
    options.insert(options.begin(), {"password", "P", "the stores' password (else HADR_PASSWORD, else asked)"});
    return options;
}

// The register's field of that name, in any letter case.
const quorvane::FieldDef& FieldDefOf(quorvane::TABSTable& view, const std::string& name) {
    // Both names are upper-cased and the first match is returned. A missing field throws
    // EDatabaseError, the error type the engine's refusals use.
    for (const quorvane::FieldDef& field : view.Table()->Schema().fields) {
        if (quorvane::UpperCase(field.name) == quorvane::UpperCase(name)) return field;
    }
    throw quorvane::EDatabaseError("", "Field '" + name + "' not found");
}

}  // namespace

// The declaration order of the members matters here: data, values and clock are built before view
// and context, which are given them.
OpenedRegister::OpenedRegister(int32_t today)
    : clock(today), view(data, values, clock), context{data, values, clock, view} {}

OpenedRegister::~OpenedRegister() {
    data.RegisterData.Close();
    data.ExternalDict.Close();
}

RegisterCommand::RegisterCommand(std::string name, std::string description, std::vector<std::string> positionals,
                                 std::vector<OptionRule> options)
    : Command(std::move(name), std::move(description), std::move(positionals), WithPassword(std::move(options))) {}

std::unique_ptr<OpenedRegister> RegisterCommand::OpenRegister(const ParsedArgs& args, CommandIo& io) const {
    // The existence check comes before ResolvePassword, so a missing store is refused without a
    // prompt.
    const std::string path = StorePath(args.positionals.at(0), StoreFileName(StoreFile::kMain));
    if (!io.fs.Exists(path)) throw quorvane::EDatabaseError("", "Database file '" + path + "' does not exist");
    const std::string password = ResolvePassword(args, io);
    auto opened = std::make_unique<OpenedRegister>(io.today);
    TDataModule1& data = opened->data;
    // Both databases get the same file system and password. The dictionary only gets its file name
    // here and stays closed until OpenDictionary.
    data.RegisterData.SetFileSystem(io.fs);
    data.RegisterData.SetDatabaseFileName(path);
    data.RegisterData.SetPassword(password);
    data.ExternalDict.SetFileSystem(io.fs);
    data.ExternalDict.SetDatabaseFileName(StorePath(args.positionals.at(0), StoreFileName(StoreFile::kDictionary)));
    data.ExternalDict.SetPassword(password);
    data.RegisterData.Open();
    data.lcAdminD.Open();
    // The rolled sequence day becomes the day counter once lcAdminD is open and before the
    // register table opens.
    opened->values.dayCounter = RollSequenceDay(data.lcAdminD, io.today);
    data.RegisterTable.Open();
    DateTextOutputs outputs;
    // Only the date code is kept; the other outputs are discarded.
    opened->values.todayDateCode = DateCode(io.today, outputs);
    return opened;
}

void RegisterCommand::OpenDictionary(OpenedRegister& opened) {
    quorvane::TABSDatabase& dictionary = opened.data.ExternalDict;
    // The check goes through the dictionary's own file system, which OpenRegister set to io.fs.
    if (!dictionary.GetFileSystem().Exists(dictionary.DatabaseFileName()))
        throw quorvane::EDatabaseError("", "Database file '" + dictionary.DatabaseFileName() + "' does not exist");
    dictionary.Open();
}

void RegisterCommand::ApplyFilterOption(const ParsedArgs& args, OpenedRegister& opened, CommandIo& io) {
    // The steps are read from the arguments before the view is touched.
    const std::vector<FilterStep> steps = FilterStepsOf(args, io);
    const std::optional<std::string> text = args.Option("filter");
    if (text && !text->empty()) {
        opened.data.RegisterTable.SetFilter(EngineName(*text));
        opened.data.RegisterTable.SetFiltered(true);
    }
    TerminalUserInterface ui(io);
    // The steps run in the order given, on the view after --filter has been applied.
    for (const FilterStep& step : steps) RunFilterStep(step, opened.view, ui);
}

std::vector<FieldAssignment> RegisterCommand::Assignments(const ParsedArgs& args, OpenedRegister& opened) {
    std::vector<FieldAssignment> assignments;
    for (const std::string& set : args.Values("set")) {
        const size_t equals = set.find('=');
        // Split at the first '=': "Source=a=b" assigns the text "a=b" to Source. An empty field
        // name is refused.
        if (equals == std::string::npos || equals == 0) throw UsageError("--set takes FIELD=VALUE, not '" + set + "'.");
        const std::string name = EngineName(set.substr(0, equals));
        // Every assignment is resolved and converted before the caller writes anything. The
        // field's stored spelling is kept, while the value text is passed to TextToValue without
        // EngineName.
        const quorvane::FieldDef& field = FieldDefOf(opened.data.RegisterTable, name);
        assignments.push_back({field.name, TextToValue(field, set.substr(equals + 1))});
    }
    return assignments;
}

void RegisterCommand::Assign(quorvane::TABSTable& view, const std::vector<FieldAssignment>& assignments) {
    // With no assignments the record is not put into editing.
    if (assignments.empty()) return;
    view.Edit();
    for (const FieldAssignment& assignment : assignments) view.FieldByName(assignment.field).SetValue(assignment.value);
}

void RegisterCommand::GoToRecord(OpenedRegister& opened, int32_t recno) {
    // The record is found by Locate on the RECNO field with an integer value.
    if (!opened.data.RegisterTable.Locate("RECNO", {quorvane::Value::Integer(recno)}))
        throw std::runtime_error("Record RECNO " + std::to_string(recno) + " not found");
}

std::string RegisterCommand::CsvHeader(const std::vector<std::string>& fields) {
    std::vector<std::string> cells;
    for (const std::string& field : fields) cells.push_back(quorvane::Windows1252ToUtf8(field));
    return CsvRecord(cells);
}

std::string RegisterCommand::CsvFields(quorvane::TABSTable& view, const std::vector<std::string>& fields) {
    std::vector<std::string> cells;
    for (const std::string& name : fields)
        cells.push_back(ValueToText(FieldDefOf(view, name), view.FieldByName(name).Value()));
    return CsvRecord(cells);
}

void InOneTransaction(OpenedRegister& opened, const std::function<void()>& change) {
    quorvane::TABSDatabase& database = opened.data.RegisterData;
    database.StartTransaction();
    try {
        change();
        database.Commit();
    } catch (...) {
        // The rollback happens only when the database still reports a transaction; the original
        // exception is then rethrown either way.
        if (database.InTransaction()) database.Rollback();
        throw;
    }
}

int32_t RecnoArgument(const std::string& text) {
    int32_t recno = 0;
    // The whole text has to parse as an int32: "12" gives 12 and "-3" gives -3, while "12x", ""
    // and values out of range are refused.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), recno);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw UsageError("RECNO takes a record number, not '" + text + "'.");
    return recno;
}

const std::vector<std::string>& NewRecordFields() {
    static const std::vector<std::string> fields = {"RECNO", "DayChkSq", "DayChkNo", "Source"};
    return fields;
}

}  // namespace hadr::cli
