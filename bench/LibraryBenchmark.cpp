/*
 * Times the library exchange. It builds two installations in a temporary folder, ours with n
 * generated records and another with none, and opens each through Installation, which sets the
 * store paths and passwords and builds the LibraryContext. In ours it times ExportAll and then
 * CreateLibrary. In the other it times ImportAll of the template library that the export filled.
 * Last, FillOtherDictionary seeds the other dictionary and MergeDictionary is timed. Each step
 * opens its own Installation inside its own block, so its stores are closed before the next block
 * opens the same files. Every figure is printed by Row with its wall and processor seconds.
 */
#include "bench/LibraryBenchmark.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/common/BenchReport.h"
#include "core/RunTimeValues.h"
#include "library/LibraryChoice.h"
#include "library/LibraryContext.h"
#include "library/LibraryExport.h"
#include "library/LibraryImport.h"
#include "register/DataModule.h"
#include "register/Installation.h"
#include "store/common/Dates.h"
#include "store/components/TABSTable.h"

namespace hadr::bench {

namespace {

// Every store of both installations and the dictionary that FillOtherDictionary builds share this
// password, and QuietInterface hands it back to every prompt.
constexpr const char* kPassword = "bench-library";

// Answers every password prompt with the stores' password and shows nothing.
class QuietInterface : public UserInterface {
public:
    std::optional<std::string> AskPassword(const PasswordPromptRequest&) override { return kPassword; }
    std::string AskChallenge(const std::string&) override { return {}; }
    void ShowMessage(const std::string& text) override { last = text; }
    bool Confirm(const std::string&) override { return true; }
    void BeginProgress(const std::string&) override { ++progressShown; }
    bool Progress(int) override { return true; }
    void EndProgress() override {}
    // last keeps the latest message, so a refused Create Library can print the reason.
    // progressShown counts BeginProgress calls and is reported in the export row.
    std::string last;
    int progressShown = 0;
};

class BenchClock : public Clock {
public:
    // A fixed moment on the same day as today in RunLibraryBenchmark, so work that depends on the
    // date sees the day the stores were installed with.
    LocalDateTime Now() const override { return {quorvane::DayNumberFromCivil(2026, 12, 13), 43200000}; }
};

// One installation opened as after start-up, with the library exchange's context.
struct Installation {
    explicit Installation(const std::string& dir) {
        // Every folder points at dir and each store at its own file in it, so two Installations on
        // different folders never share a file.
        values.programFolder = values.dataFolder = values.libraryFolder = dir;
        values.dataStorePath = values.configurationPath = dir + "/LedgroD.abs";
        values.dictionaryPath = dir + "/ExDict.abs";
        values.libraryTemplatePath = dir + "/LedgroDLIBRARY.abs";
        values.logPath = dir + "/HKActHistory.HKL";
        // The passwords and file names are set before ConnectHKDatabases.
        for (quorvane::TABSDatabase* database : {&data.RegisterData, &data.ExternalDict, &data.LibraryData})
            database->SetPassword(kPassword);
        data.RegisterData.SetDatabaseFileName(values.dataStorePath);
        data.ExternalDict.SetDatabaseFileName(values.dictionaryPath);
        data.LibraryData.SetDatabaseFileName(values.libraryTemplatePath);
        data.ConnectHKDatabases();
        // These tables must be open before FillOtherDictionary appends to our EMailTable and
        // WordTAB through data.
        data.LibList.Open();
        data.EMailTable.Open();
        data.WordTAB.Open();
    }
    ~Installation() {
        // Runs when the block ends, so the next Installation on the same folder opens files that
        // this one no longer holds.
        data.LibraryData.Close();
        data.DisconnectHKDatabases();
    }
    TDataModule1 data;
    RunTimeValues values;
    BenchClock clock;
    QuietInterface ui;
    LibraryState state;
    // context is declared after the members it binds. Members are built in declaration order, so
    // data, values, clock, ui and state already exist when context takes them.
    LibraryContext context{data, values, clock, ui, state};
};

// Wall and processor time of one step (the machine may be shared: processor time says what the work costs).
class Timing {
public:
    // Wall time comes from the Stopwatch member and processor time from std::clock, both starting
    // when the object is built. Build it right before the timed call. Each reading measures up to
    // the moment it is taken.
    Timing() : m_cpu(std::clock()) {}
    double Wall() const { return m_wall.Seconds(); }
    // std::clock counts the processor time of this process. For example, 2,500,000 ticks at
    // 1,000,000 per second gives 2.5 s.
    double Processor() const { return double(std::clock() - m_cpu) / CLOCKS_PER_SEC; }

private:
    Stopwatch m_wall;
    std::clock_t m_cpu;
};

void Row(const char* figure, const Timing& timing, const char* target, const std::string& note) {
    // The figure is padded to 44 columns, wall and cpu get three decimals, and the target is
    // left-aligned in 7. The flush makes each line appear as soon as its step ends.
    std::printf("  %-44s %8.3f %8.3f  %-7s %s\n", figure, timing.Wall(), timing.Processor(), target, note.c_str());
    std::fflush(stdout);
}

int Option(int argc, char** argv, const char* name, int fallback) {
    // The loop stops one short of the end, so a name given last with no value falls back. The
    // first match wins. For example, "--emails 500" gives 500, while a value that is not a number
    // gives 0 through atoi.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
    return fallback;
}

// Fills another installation's dictionary: e-mail rows whose address holds the referrer's surname, half
// of them already in ours, and word rows over a few sources.
void FillOtherDictionary(const std::string& path, int emails, int words, TDataModule1& ours) {
    // Opened under a database name of its own, so the tables below address this file and not our
    // installation's stores.
    quorvane::TABSDatabase database;
    database.SetDatabaseName("BenchOtherDict");
    database.SetDatabaseFileName(path);
    database.SetPassword(kPassword);
    database.Open();
    quorvane::TABSTable emailTable, wordTable;
    emailTable.SetDatabaseName("BenchOtherDict");
    emailTable.SetTableName("EMail");
    emailTable.Open();
    wordTable.SetDatabaseName("BenchOtherDict");
    wordTable.SetTableName("WordList");
    wordTable.Open();
    // Each database gets its own transaction around all the appends. Ours commits first, then the
    // other.
    database.StartTransaction();
    ours.ExternalDict.StartTransaction();
    for (int i = 0; i < emails; ++i) {
        const std::string surname = "Name" + std::to_string(i);
        emailTable.AppendRecord(
            {quorvane::Value::String(surname + ", Pat"), quorvane::Value::String("pat." + surname + "@example.org")});
        // Even indexes are also put in our list under the same name, with the address upper-cased.
        // With 10,000 e-mails that makes 5,000.
        if (i % 2 == 0)
            ours.EMailTable.AppendRecord({quorvane::Value::String(surname + ", Pat"),
                                          quorvane::Value::String("PAT." + surname + "@EXAMPLE.ORG")});
    }
    for (int i = 0; i < words; ++i) {
        const std::string word = "word" + std::to_string(i);
        // The sources cycle Source0 to Source6, and the second field cycles 0 to 299.
        const std::string source = "Source" + std::to_string(i % 7);
        wordTable.AppendRecord({quorvane::Value::String(word), quorvane::Value::Integer(i % 300),
                                quorvane::Value::String(source), quorvane::Value::Integer(1),
                                quorvane::Value::Integer(2)});
        // Odd indexes are also put in our word list. That is words / 2 rows (5 words give indexes
        // 1 and 3, so 2), which the merge row subtracts from our count.
        if (i % 2 == 1)
            ours.WordTAB.AppendRecord({quorvane::Value::String(word), quorvane::Value::Integer(1),
                                       quorvane::Value::String(source), quorvane::Value::Integer(1),
                                       quorvane::Value::Integer(1)});
    }
    ours.ExternalDict.Commit();
    database.Commit();
    wordTable.Close();
    emailTable.Close();
    database.Close();
}

}  // namespace

int RunLibraryBenchmark(int argc, char** argv) {
    const int n = RegisterSizes(argc, argv, {100000}).front();
    const int emails = Option(argc, argv, "--emails", 10000);
    const int words = Option(argc, argv, "--words", 50000);
    const int32_t today = quorvane::DayNumberFromCivil(2026, 12, 13);
    const std::string folder = MakeTempFolder();
    const std::string ours = folder + "/ours";
    const std::string other = folder + "/other";
    std::filesystem::create_directories(ours);
    std::filesystem::create_directories(other);
    std::printf("\nLibrary exchange, %d encrypted register records (batches of 1,000 records a commit)\n", n);
    std::printf("  %-44s %8s %8s  %-7s %s\n", "figure", "wall s", "cpu s", "target", "");
    // Ours gets n records and the other none, so the import lands in an empty register.
    InstallStores(ours, kPassword, n, today);
    InstallStores(other, kPassword, 0, today);
    {
        Installation here(ours);
        // The export target is ours' own template library, the same file the import later reads.
        ChooseLibraryFromBrowser(here.context, here.values.libraryTemplatePath);
        const Timing exportWatch;
        const ExportResult exported = ExportAll(here.context, false);
        Row("export All (copy and mark every record)", exportWatch, "< 15",
            std::to_string(exported.exported) + " records, progress shown " + std::to_string(here.ui.progressShown) +
                "x");

        const Timing createWatch;
        const bool created = CreateLibrary(here.context, "Bench");
        // The sizes are shifted to whole megabytes and kilobytes, so 3,500,000 bytes prints as 3
        // MB. The name "Bench" gives the new file BenchdLibrary.abs in ours.
        Row("Create Library from the full library", createWatch, "< 0.5",
            std::string(created ? "made" : "refused: " + here.ui.last) + ", source " +
                std::to_string(FileBytes(here.values.libraryTemplatePath) >> 20) + " MB, new " +
                std::to_string(FileBytes(ours + "/BenchdLibrary.abs") >> 10) + " KB");
    }
    {
        Installation there(other);
        // Reads the template library that the export in the first block filled.
        ChooseImportFromBrowser(there.context, ours + "/LedgroDLIBRARY.abs");
        const Timing importWatch;
        const ImportResult imported = ImportAll(there.context);
        Row("import All into another installation", importWatch, "< 15",
            std::to_string(imported.imported) + " records");
    }
    {
        Installation here(ours);
        // The dictionary is filled before the timer starts, so the merge figure covers only the
        // merge.
        FillOtherDictionary(other + "/ExDict.abs", emails, words, here.data);
        const Timing mergeWatch;
        const std::optional<int> added = MergeDictionary(here.context, other + "/ExDict.abs");
        Row("dictionary merge", mergeWatch, "< 1",
            std::to_string(emails) + " e-mails, " + std::to_string(words) + " words offered; " +
                std::to_string(added.value_or(-1)) + " e-mails and " +
                std::to_string(here.data.WordTAB.RecordCount() - words / 2) + " words added");
    }
    // Runs after every block has closed its Installation.
    RemoveFolder(folder);
    return 0;
}

}  // namespace hadr::bench
