/*
 * Provides what the library verbs share. OpenLibraryExchange opens the register, picks the library
 * password and builds an OpenedLibrary. That constructor points the run-time values and the
 * library databases at DIR and opens the catalogue. Criteria and RecnoSelection turn options into
 * the input that the export and import cores take, and WriteGridView prints a view.
 */
#include "cli/LibraryCommand.h"

#include <algorithm>
#include <map>

#include "cli/PasswordSource.h"
#include "core/Clock.h"
#include "library/RecordCopy.h"
#include "register/Installation.h"
#include "register/StoreSchema.h"
#include "store/components/FieldText.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

namespace {

// Inserted at the front, so --library-password comes before the verb's own options.
std::vector<OptionRule> WithLibraryPassword(std::vector<OptionRule> options) {
    options.insert(options.begin(),
                   {"library-password", "P", "the password of the library or the other store (else the stores')"});
    return options;
}

// Returns fallback when the option is absent; a text that ParseShortDate rejects is a UsageError,
// not a silent fallback.
int32_t DateOption(const ParsedArgs& args, const std::string& name, int32_t fallback) {
    const std::optional<std::string> text = args.Option(name);
    if (!text) return fallback;
    const std::optional<int32_t> day = quorvane::ParseShortDate(*text);
    if (!day) throw UsageError("--" + name + " takes a date as M/d/yyyy, not '" + *text + "'.");
    return *day;
}

}  // namespace

// The text arrives in Windows-1252 and is converted for the terminal; each message is counted for
// MessagesShown.
void LibraryCommandInterface::ShowMessage(const std::string& text) {
    m_io.out << TerminalLine(quorvane::Windows1252ToUtf8(text)) << "\n";
    ++m_shown;
}

LocalDateTime CommandClock::Now() const {
    // The day comes from the command and the milliseconds of the day from the system clock, so log
    // lines carry a real time on the given day.
    return {m_today, SystemClock::Instance().Now().milliseconds};
}

// context holds references to opened's data and values, to clock, ui and state; these are declared
// before context in OpenedLibrary, so they are built first, and reordering the members would bind
// context to unbuilt objects.
OpenedLibrary::OpenedLibrary(CommandIo& io, std::unique_ptr<OpenedRegister> register_, const std::string& dir,
                             const std::string& password, const std::string& libraryPassword)
    : opened(std::move(register_)),
      clock(io.today),
      ui(io, libraryPassword),
      context{opened->data, opened->values, clock, ui, state} {
    // Program, data and library folders are all DIR, so every path the library core derives stays
    // inside DIR.
    RunTimeValues& values = opened->values;
    values.programFolder = dir;
    values.dataFolder = dir;
    values.libraryFolder = dir;
    values.dataStorePath = values.configurationPath = StorePath(dir, StoreFileName(StoreFile::kMain));
    values.dictionaryPath = StorePath(dir, StoreFileName(StoreFile::kDictionary));
    values.libraryTemplatePath = StorePath(dir, StoreFileName(StoreFile::kLibraryTemplate));
    values.logPath = StorePath(dir, "HKActHistory.HKL");
    // The stores' password serves as both data and library password in the values; the ui answers
    // library password prompts with libraryPassword, which may differ.
    values.dataPassword = values.lastEnteredPassword = password;
    values.libraryPassword = password;
    TDataModule1& data = opened->data;
    // The file system is set before the file name and Open, so the template and catalogue are
    // reached through io.fs.
    for (quorvane::TABSDatabase* database : {&data.LibraryData, &data.TempDatabase, &data.ExternalTEMP})
        database->SetFileSystem(io.fs);
    data.LibraryData.SetDatabaseFileName(values.libraryTemplatePath);
    data.LibraryData.SetPassword(password);
    data.LibList.Open();
}

OpenedLibrary::~OpenedLibrary() {
    // The destructor body runs before the members are destroyed, so these databases close while
    // opened still owns them.
    opened->data.LibraryData.Close();
    opened->data.ExternalTEMP.Close();
}

LibraryCommand::LibraryCommand(std::string name, std::string description, std::vector<std::string> positionals,
                               std::vector<OptionRule> options)
    : RegisterCommand(std::move(name), std::move(description), std::move(positionals),
                      WithLibraryPassword(std::move(options))) {}

std::unique_ptr<OpenedLibrary> LibraryCommand::OpenLibraryExchange(const ParsedArgs& args, CommandIo& io) const {
    std::unique_ptr<OpenedRegister> opened = OpenRegister(args, io);
    // The register's own password is reused for the library unless --library-password replaces it.
    const std::string password = opened->data.RegisterData.Password();
    std::string libraryPassword = password;
    if (const std::optional<std::string> given = args.Option("library-password"))
        libraryPassword = quorvane::Utf8ToWindows1252(*given);
    return std::make_unique<OpenedLibrary>(io, std::move(opened), args.positionals.at(0), password, libraryPassword);
}

std::vector<OptionRule> LibraryCommand::CriteriaOptions() {
    return {{"start-date", "", "tick \"Start Date\""},
            {"end-date", "", "tick \"End Date\""},
            {"from", "D", "From: (M/d/yyyy; today minus 30 days without it)"},
            {"to", "D", "To: (M/d/yyyy; today without it)"},
            {"source", "TEXT", "the source filter"}};
}

ExportCriteria LibraryCommand::Criteria(const ParsedArgs& args, CommandIo& io, bool& given) {
    ExportCriteria criteria;
    criteria.startDate = args.Option("start-date").has_value();
    criteria.endDate = args.Option("end-date").has_value();
    // Dates are day numbers, so the default From is exactly 30 days before the command's day.
    criteria.from = DateOption(args, "from", io.today - 30);
    criteria.to = DateOption(args, "to", io.today);
    criteria.source = quorvane::Utf8ToWindows1252(args.Option("source").value_or(""));
    // --from and --to alone don't count as given, since they only act when Start Date or End Date
    // is ticked.
    given = criteria.startDate || criteria.endDate || !criteria.source.empty();
    return criteria;
}

std::vector<quorvane::RecordRef> LibraryCommand::RecnoSelection(const ParsedArgs& args, quorvane::TABSTable& view) {
    std::vector<int32_t> wanted;
    for (const std::string& text : args.Values("recno")) wanted.push_back(RecnoArgument(text));
    if (wanted.empty()) return {};
    // Each RECNO's place in the view, so that the selection goes in view order.
    std::map<int32_t, std::pair<size_t, quorvane::RecordRef>> shown;
    const int recnoField = FieldPosition(*view.Table(), "RECNO");
    size_t place = 0;
    for (const quorvane::RecordRef& ref : ViewRecords(view)) {
        const quorvane::Record record = view.Table()->ReadFields(ref, {recnoField});
        // emplace keeps the first place if the view shows a RECNO twice.
        shown.emplace(static_cast<int32_t>(record[static_cast<size_t>(recnoField)].i), std::make_pair(place++, ref));
    }
    std::vector<std::pair<size_t, quorvane::RecordRef>> picked;
    for (int32_t recno : wanted) {
        const auto it = shown.find(recno);
        if (it == shown.end()) throw std::runtime_error("Record RECNO " + std::to_string(recno) + " not found");
        // A RECNO named twice is picked once: --recno 5 --recno 5 yields one record.
        if (std::find(picked.begin(), picked.end(), it->second) == picked.end()) picked.push_back(it->second);
    }
    // Sorted by place in the view, not by argument order: with --recno 9 --recno 4, where 4 is
    // shown first, the result is 4 then 9.
    std::sort(picked.begin(), picked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<quorvane::RecordRef> refs;
    for (const auto& entry : picked) refs.push_back(entry.second);
    return refs;
}

void LibraryCommand::WriteGridView(quorvane::TABSTable& view, std::ostream& out) {
    const std::vector<std::string> fields = {"RECNO",  "REFERDATE", "DISPNOTIFI", "Source",
                                             "VITAL#", "LibOut",    "ImportIn"};
    out << CsvHeader(fields);
    for (view.First(); !view.Eof(); view.Next()) out << CsvFields(view, fields);
    // The cursor is left on the first record again after the loop ends it at Eof.
    view.First();
}

}  // namespace hadr::cli
