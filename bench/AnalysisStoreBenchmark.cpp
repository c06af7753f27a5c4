/*
 * Times the content-analysis commands against stores. It installs a temporary folder of n
 * encrypted register records and opens the data store and the dictionary as start-up would. It
 * then runs Generate Index for two pattern keys, each again with Clear Current Index unticked, Get
 * Word List on a 20 KB memo, and Store All of 3,000 temporary words against a 50,000-word
 * permanent list. Each row gives wall and processor seconds. The stores stay open across both
 * groups of figures and close when OpenStores goes out of scope, before the folder is removed.
 */
#include "bench/AnalysisStoreBenchmark.h"

#include <time.h>

#include <cstdio>
#include <string>

#include "analysis/PatternIndex.h"
#include "analysis/PatternKeyTable.h"
#include "analysis/WordList.h"
#include "analysis/WordListManager.h"
#include "bench/common/BenchReport.h"
#include "register/DataModule.h"
#include "register/Installation.h"
#include "register/StoreSchema.h"
#include "store/common/Dates.h"
#include "store/platform/File.h"

namespace hadr::bench {

namespace {

constexpr const char* kPassword = "bench-password";

class QuietUserInterface : public UserInterface {
public:
    // Declines every prompt and drops every message, so the commands run without a user.
    std::optional<std::string> AskPassword(const PasswordPromptRequest&) override { return std::nullopt; }
    std::string AskChallenge(const std::string&) override { return {}; }
    void ShowMessage(const std::string&) override {}
    bool Confirm(const std::string&) override { return false; }
    void BeginProgress(const std::string&) override {}
    bool Progress(int) override { return true; }
    void EndProgress() override {}
};

double CpuSeconds() {
    timespec now{};
    // The clock counts the processor time of all the process's threads; tv_sec 2 and tv_nsec
    // 500,000,000 give 2.5 s.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void Row(const std::string& figure, double wall, double cpu, const char* target, const std::string& note) {
    std::printf("  %-52s %9.4f %9.4f  %-7s %s\n", figure.c_str(), wall, cpu, target, note.c_str());
    std::fflush(stdout);
}

// The stores of the folder open as after start-up, with the dictionary's datasets.
struct OpenStores {
    explicit OpenStores(const std::string& folder) {
        // The password is set before each file name and Open, and both databases open before their
        // tables; the register view is then ordered by its ReferDate index.
        for (quorvane::TABSDatabase* database : {&data.RegisterData, &data.ExternalDict})
            database->SetPassword(kPassword);
        data.RegisterData.SetDatabaseFileName(StorePath(folder, StoreFileName(StoreFile::kMain)));
        data.ExternalDict.SetDatabaseFileName(StorePath(folder, StoreFileName(StoreFile::kDictionary)));
        data.RegisterData.Open();
        data.ExternalDict.Open();
        data.RegisterTable.Open();
        data.RegisterTable.SetIndexName("ReferDate");
        data.PatKey.Open();
        data.PatScanDB.Open();
        data.WordTAB.Open();
        data.WORDTABTemp.Open();
    }
    ~OpenStores() {
        data.RegisterData.Close();
        data.ExternalDict.Close();
    }
    TDataModule1 data;
};

// Appends rows to a table in transactions of a thousand (preparation, not timed).
template <typename Fill>
void AppendRows(TDataModule1& data, quorvane::TABSTable& table, int count, Fill fill) {
    for (int i = 0; i < count; ++i) {
        // Transactions are always the dictionary's, so the table filled must belong to it. A count
        // of 2,500 commits after rows 999 and 1,999, and the last 500 at i == 2,499 through the
        // count - 1 test.
        if (i % 1000 == 0) data.ExternalDict.StartTransaction();
        table.Append();
        fill(table, i);
        table.Post();
        if (i % 1000 == 999 || i == count - 1) data.ExternalDict.Commit();
    }
}

void GenerateIndexFigures(OpenStores& stores, const std::string& folder, int n) {
    QuietUserInterface ui;
    quorvane::FileSystem& fs = quorvane::FileSystem::Default();
    for (const char* key : {"(((-((((", ">^^"}) {
        AddPatternKey(stores.data.PatKey, key, key, ui);
        // The key just added is taken as the last row. Last is called again after clearing so that
        // SelectPatternKey marks that key whatever row the clearing left current.
        stores.data.PatKey.Last();
        ClearKeySelection(stores.data.PatKey);
        stores.data.PatKey.Last();
        SelectPatternKey(stores.data.PatKey, ui);
        const double cpu = CpuSeconds();
        Stopwatch watch;
        const PatternIndexResult result = GeneratePatternIndex(stores.data, folder, fs, ui, {});
        const double wall = watch.Seconds();
        Row("Generate Index '" + std::string(key) + "', " + std::to_string(n) + " records", wall, CpuSeconds() - cpu,
            key[0] == '(' ? "< 5" : "< 15",
            std::to_string(result.hits) + " hits, " + std::to_string(result.rowsAdded) + " index rows");
        // Again without clearing: every hit is found in the index.
        PatternIndexOptions keep;
        keep.clearCurrentIndex = false;
        const double cpu2 = CpuSeconds();
        Stopwatch watch2;
        const PatternIndexResult again = GeneratePatternIndex(stores.data, folder, fs, ui, keep);
        Row("  the same again, Clear Current Index unticked", watch2.Seconds(), CpuSeconds() - cpu2, "",
            std::to_string(again.rowsAdded) + " index rows added");
    }
}

void WordListFigures(OpenStores& stores, const std::string& folder) {
    QuietUserInterface ui;
    TDataModule1& data = stores.data;
    // A record whose raw data is 20 KB of the register's own raw data.
    std::string memo;
    quorvane::TABSTable& view = data.RegisterTable;
    // Joins the register's raw data with line breaks until 20 KB or the end of the table, then
    // cuts it to exactly 20,480 characters and writes it into the first record, giving that record
    // a Source when it has none.
    for (view.First(); memo.size() < 20 * 1024 && !view.Eof(); view.Next())
        memo += view.FieldByName("MemHold").AsString() + "\r\n";
    memo.resize(20 * 1024);
    view.First();
    view.Edit();
    view.FieldByName("MemHold").SetAsString(memo);
    if (view.FieldByName("Source").AsString().empty()) view.FieldByName("Source").SetAsString("Bench Source");
    view.Post();
    double cpu = CpuSeconds();
    Stopwatch watch;
    const WordListResult result = GenerateWordList(data, folder, quorvane::FileSystem::Default(), ui);
    Row("Get Word List on a 20 KB raw-data memo", watch.Seconds(), CpuSeconds() - cpu, "< 0.1",
        std::to_string(result.words) + " words, " + std::to_string(result.listingLines) + " listing lines");

    // A permanent list of 50,000 words; 3,000 temporary words, a third of them already held.
    data.WORDTABTemp.Close();
    // The temporary words Get Word List left are emptied first, with the table closed meanwhile,
    // so only the 3,000 rows below are offered to Store All.
    data.WORDTABTemp.EmptyTable();
    data.WORDTABTemp.Open();
    AppendRows(data, data.WordTAB, 50000, [](quorvane::TABSTable& t, int i) {
        // i % 25000 stores each word twice: row 3 and row 25,003 both hold word3, under Source 0
        // and Source 1.
        t.FieldByName("Word").SetAsString("word" + std::to_string(i % 25000));
        t.FieldByName("Source").SetAsString("Source " + std::to_string(i / 25000));
        t.FieldByName("Position").SetAsInteger(i);
    });
    AppendRows(data, data.WORDTABTemp, 3000, [](quorvane::TABSTable& t, int i) {
        // Rows whose index is a multiple of 3 get word0 to word2997, 1,000 words all below 25,000
        // and so already held; the other 2,000 are fresh.
        t.FieldByName("Word").SetAsString(i % 3 == 0 ? "word" + std::to_string(i) : "fresh" + std::to_string(i));
        t.FieldByName("Source").SetAsString("Source 0");
        t.FieldByName("Position").SetAsInteger(i + 1);
    });
    data.WordTAB.SetIndexName("Word");
    cpu = CpuSeconds();
    Stopwatch store;
    const int added = StoreAllWords(data.WORDTABTemp, data.WordTAB, ui);
    Row("Store All of 3,000 words against 50,000", store.Seconds(), CpuSeconds() - cpu, "< 1",
        std::to_string(added) + " added");
}

}  // namespace

void RunAnalysisStoreFigures(int n) {
    const std::string folder = MakeTempFolder();
    // On any failure the folder is removed and the error rethrown. On success the try block ends
    // first, destroying OpenStores and closing the stores before the folder goes.
    try {
        const int32_t today = quorvane::DayNumberFromCivil(2026, 12, 13);
        std::printf("\nContent analysis over the stores: %d encrypted register records (installing...)\n", n);
        std::fflush(stdout);
        InstallStores(folder, kPassword, n, today);
        std::printf("  %-52s %9s %9s  %-7s\n", "figure", "wall s", "cpu s", "target");
        OpenStores stores(folder);
        GenerateIndexFigures(stores, folder, n);
        WordListFigures(stores, folder);
    } catch (const std::exception& error) {
        std::printf("  failed: %s\n", error.what());
        RemoveFolder(folder);
        throw;
    }
    RemoveFolder(folder);
}

}  // namespace hadr::bench
