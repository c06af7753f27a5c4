/*
 * Times the register-view commands a user waits for, on a generated encrypted register, and prints
 * one row per figure with its best wall and CPU seconds against a target. RunViewsBenchmark reads
 * the options, makes or reuses the register folders through EnsureRegister, runs RunViewCommands
 * and then hands a second, larger register to the grid benchmark. RunViewCommands opens the stores
 * once through OpenRegister and calls Measure for each figure. Measure runs the untimed prepare
 * step before every timed run, so most figures start from Show All and the continued ones start
 * from an earlier filter. All figures share one view and table, so each depends on the state the
 * previous ones left, and the code resets view and order between groups.
 */
#include "bench/ViewsBenchmark.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/ViewsGridBenchmark.h"
#include "bench/common/BenchReport.h"
#include "core/Clock.h"
#include "core/RunTimeValues.h"
#include "register/DataModule.h"
#include "register/Installation.h"
#include "register/SampleRecords.h"
#include "store/common/Dates.h"
#include "views/DuplicateCheck.h"
#include "views/FilteredRegisterView.h"
#include "views/GridGestures.h"
#include "views/RecordOrder.h"
#include "views/RegisterSearch.h"

namespace hadr::bench {

namespace {

constexpr const char* kPassword = "views-bench";
constexpr int kScreenRows = 64;  // the grid's first fetch

// Gives the view the same day the register was generated for, at a fixed time of day, so date
// filters see the same today on every run.
class FixedClock : public Clock {
public:
    explicit FixedClock(int32_t today) : m_today(today) {}
    LocalDateTime Now() const override { return {m_today, 9 * 3600 * 1000}; }

private:
    int32_t m_today;
};

// Answers every prompt without a user: no password, an empty challenge, false to each
// confirmation, and a progress call that always returns true, so Find can run unattended.
class SilentUserInterface : public UserInterface {
public:
    std::optional<std::string> AskPassword(const PasswordPromptRequest&) override { return std::nullopt; }
    std::string AskChallenge(const std::string&) override { return {}; }
    void ShowMessage(const std::string&) override {}
    bool Confirm(const std::string&) override { return false; }
    void BeginProgress(const std::string&) override {}
    bool Progress(int) override { return true; }
    void EndProgress() override {}
};

// Adds the user and system processor time of the whole process, in seconds; the difference of two
// calls gives the CPU a piece of work took, counting every thread of the process.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Timing {
    // Both start at 1e9 so that the first run's figures replace them in Best's minimum.
    double wall = 1e9;
    double cpu = 1e9;
};

// The best of `runs` runs of `work`, each after `prepare` (not timed).
Timing Best(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
    Timing best;
    for (int i = 0; i < runs; ++i) {
        // prepare runs before the CPU reading and the stopwatch start, so resetting the view is
        // not counted; a null prepare is skipped.
        if (prepare) prepare();
        const double cpu = CpuSeconds();
        Stopwatch watch;
        work();
        // Wall and CPU minima are taken separately, so the printed pair may come from different
        // runs.
        best.wall = std::min(best.wall, watch.Seconds());
        best.cpu = std::min(best.cpu, CpuSeconds() - cpu);
    }
    return best;
}

// Times the work and prints its row; `note` is asked after the work (what it found).
void Measure(const char* figure, double target, int runs, const std::function<void()>& prepare,
             const std::function<void()>& work, const std::function<std::string()>& note = {}) {
    const Timing timing = Best(runs, prepare, work);
    // The note is asked once, after all runs, so it reports the state the last run left.
    const std::string text = note ? note() : std::string();
    // Only the wall time decides ok or SLOW: 0.1620 against a target of 0.150 prints SLOW whatever
    // the CPU time.
    std::printf("  %-58s %8.4f %8.4f %8.3f  %-4s %s\n", figure, timing.wall, timing.cpu, target,
                timing.wall <= target ? "ok" : "SLOW", text.c_str());
    std::fflush(stdout);
}

// What the grid reads for its first screen: the row count, then the first rows with every field.
void FirstScreen(quorvane::TABSTable& view) {
    // The count is asked before the walk, and its value bounds the rows read.
    const int count = view.RecordCount();
    // The walk happens between DisableControls and EnableControls and ends back on the first
    // record, where the grid would start.
    view.DisableControls();
    int rows = 0;
    // Reads min(count, kScreenRows) rows: a 10-record view reads 10, a 100000-record view 64; Eof
    // also stops the loop if the count overstates the rows.
    for (view.First(); !view.Eof() && rows < std::min(count, kScreenRows); view.Next(), ++rows) {
        // Converting every field to text makes each field of the row be read; the text itself is
        // discarded.
        for (quorvane::TField* field : view.Fields()) (void)field->AsString();
    }
    view.First();
    view.EnableControls();
}

// The register made once per folder: generated sample records in an encrypted store.
std::string EnsureRegister(const std::string& folder, int records, int32_t today) {
    const std::string path = StorePath(folder, "LedgroD.abs");
    // Only the presence of the register file decides reuse; the caller puts the record count in
    // the folder name, so a kept folder of another size is never picked up.
    if (std::filesystem::exists(path)) return path;
    std::filesystem::create_directories(folder);
    std::printf("  (making a register of %d records in %s)\n", records, folder.c_str());
    std::fflush(stdout);
    InstallStores(folder, kPassword, records, today);
    return path;
}

// Holds the register opened with the application's data module and a view over it for one
// benchmark pass. Members are built in declaration order, so data and values exist before view
// receives references to them and to the clock; the destructor body closes the databases before
// view and data themselves are destroyed.
struct OpenRegister {
    OpenRegister(const std::string& folder, int32_t today) : clock(today), view(data, values, clock) {
        // The password has to be set on both databases before Open, since the stores are encrypted
        // with kPassword.
        for (quorvane::TABSDatabase* database : {&data.RegisterData, &data.ExternalDict})
            database->SetPassword(kPassword);
        data.RegisterData.SetDatabaseFileName(StorePath(folder, "LedgroD.abs"));
        data.ExternalDict.SetDatabaseFileName(StorePath(folder, "ExDict.abs"));
        data.RegisterData.Open();
        data.ExternalDict.Open();
        data.RegisterTable.Open();
        data.lcAdminD.Open();
        data.EMailTable.Open();
        // Puts the table in the start order so the figures begin from the same order as the
        // application.
        ApplyRecordOrder(data.RegisterTable, kStartOrderCode);
    }
    ~OpenRegister() {
        data.RegisterData.Close();
        data.ExternalDict.Close();
    }
    TDataModule1 data;
    RunTimeValues values;
    FixedClock clock;
    FilteredRegisterView view;
};

void RunViewCommands(const std::string& folder, int records, int32_t today) {
    OpenRegister opened(folder, today);
    FilteredRegisterView& view = opened.view;
    quorvane::TABSTable& table = opened.data.RegisterTable;
    SilentUserInterface ui;
    // showAll is the usual prepare step: each run starts from the unfiltered register.
    const auto showAll = [&] { view.ShowAll(); };
    // Read after the last run, it reports how many records the table then holds.
    const auto shown = [&] { return std::to_string(table.RecordCount()) + " records"; };
    const std::string source = SampleRecords::Sources().front();
    const std::string referrer = SampleRecords::ReferrerName(0);
    // Yesterday by the fixed clock; the Start Date figure filters from 30 days before it up to it.
    const int32_t lastDay = today - 1;
    const std::string word = "NCIC";  // a word the sample texts hold in capitals

    std::printf("\nThe register views on %d records (wall and CPU seconds, best of 3; target in seconds)\n", records);
    std::printf("  %-58s %8s %8s %8s\n", "figure", "wall", "cpu", "target");

    Measure(
        "Secondary Item: filter, counts, percentages, first screen", 0.150, 3, showAll,
        [&] {
            view.ApplyCategory(FilterCategory::kSecondary);
            FirstScreen(table);
        },
        shown);
    Measure(
        "Source: filter, counts, percentages, first screen", 0.150, 3, showAll,
        [&] {
            view.Values().value = source;
            view.ApplyCategory(FilterCategory::kSource);
            FirstScreen(table);
        },
        shown);
    // The prepare step builds the Source filter each time, so only the Referrer step applied on
    // top of it is timed.
    Measure(
        "Referrer after Source (continued), first screen", 0.150, 3,
        [&] {
            view.ShowAll();
            view.Values().value = source;
            view.ApplyCategory(FilterCategory::kSource);
        },
        [&] {
            view.Values().referrer = referrer;
            view.ApplyCategory(FilterCategory::kReferrer);
            FirstScreen(table);
        },
        shown);
    Measure(
        "Start Date (a month): filter, counts, percentages, first screen", 0.150, 3, showAll,
        [&] {
            view.Values().rangeFrom = lastDay - 30;
            view.Values().rangeTo = lastDay;
            view.ApplyCategory(FilterCategory::kStartDate);
            FirstScreen(table);
        },
        shown);
    Measure(
        "To Do list: filter, counts, percentages, first screen", 0.150, 3, showAll,
        [&] {
            view.ApplyCategory(FilterCategory::kToDo);
            FirstScreen(table);
        },
        shown);

    Measure(
        "\"X\" bare word: filter, row count, first screen", 0.400, 3, showAll,
        [&] {
            // The bare word goes straight into a filter expression, while the next figure goes
            // through ParseSearchText and PrepareSearchFilter for the two comma-separated terms.
            view.ReplaceFilter(SearchFilterExpression({false, word}));
            FirstScreen(table);
        },
        shown);
    Measure(
        "\"X\" two terms (AND): filter, row count, first screen", 0.400, 3, showAll,
        [&] {
            view.ReplaceFilter(SearchFilterExpression(PrepareSearchFilter(ParseSearchText("ncic, smith"), "")));
            FirstScreen(table);
        },
        shown);
    Measure(
        "a category after \"X\" (continued): counts, first screen", 0.400, 3,
        [&] {
            view.ShowAll();
            view.ReplaceFilter(SearchFilterExpression({false, word}));
        },
        [&] {
            view.ApplyCategory(FilterCategory::kPrimary);
            FirstScreen(table);
        },
        shown);

    RegisterSearch search;
    // Each Find starts from Show All; the label's text matching nothing makes the search cross the
    // whole register.
    Measure("Find with no match (whole register)", 0.300, 3, showAll, [&] { search.Find(table, "ZQXJ NOWHERE", ui); });
    Measure(
        "Find, first match", 0.300, 3, showAll, [&] { search.Find(table, word, ui); },
        [&] { return "RECNO " + table.FieldByName("RECNO").AsString(); });

    // One run only, because the e-mail list is synchronised on the first refresh; the three-run
    // figure after it, with no prepare, times the later refreshes.
    Measure(
        "RefreshPickLists (the e-mail list synchronised at first)", 0.100, 1, showAll, [&] { view.RefreshPickLists(); },
        [&] { return std::to_string(opened.data.EMailTable.RecordCount()) + " e-mail rows"; });
    Measure(
        "RefreshPickLists", 0.100, 3, nullptr, [&] { view.RefreshPickLists(); },
        [&] { return std::to_string(view.Lists().sources.size()) + " sources"; });

    // The prepare step applies a category so that each timed Show All has a filter to remove.
    Measure(
        "Show All to first screen", 0.050, 3, [&] { view.ApplyCategory(FilterCategory::kSecondary); },
        [&] {
            view.ShowAll();
            FirstScreen(table);
        });
    // Resetting to the start order before each run makes each run switch from it to order 1.
    Measure(
        "order command (Subject) to first screen", 0.050, 3, [&] { ApplyRecordOrder(table, kStartOrderCode); },
        [&] {
            ApplyRecordOrder(table, 1);
            FirstScreen(table);
        });
    // No prepare: each click runs on whatever order the previous click left.
    Measure("title click (Start Date) to first screen", 0.050, 3, nullptr, [&] {
        TitleClick(table, "REFERDATE");
        FirstScreen(table);
    });
    Measure(
        "order command on a Secondary Item view to first screen", 0.050, 3,
        [&] {
            view.ShowAll();
            view.ApplyCategory(FilterCategory::kSecondary);
            ApplyRecordOrder(table, kStartOrderCode);
        },
        [&] {
            ApplyRecordOrder(table, 3);
            FirstScreen(table);
        });
    // Leaves the whole register in the start order for the duplicate checks.
    view.ShowAll();
    ApplyRecordOrder(table, kStartOrderCode);

    DuplicateCheckResult duplicates;
    // One run, since the first pass writes the marks; the next figure times passes over marks
    // already written.
    Measure(
        "Check Duplicates, whole register (first marks written)", 1.0, 1, showAll,
        [&] { duplicates = CheckDuplicates(opened.data, view); },
        [&] { return std::to_string(duplicates.written) + " marks written"; });
    Measure("Check Duplicates again (nothing to write)", 1.0, 3, showAll,
            [&] { duplicates = CheckDuplicates(opened.data, view); });
    Measure(
        "Check Duplicates over a one-source view", 1.0, 3,
        [&] {
            view.ShowAll();
            view.Values().value = source;
            view.ApplyCategory(FilterCategory::kSource);
        },
        [&] { duplicates = CheckDuplicates(opened.data, view); },
        [&] { return std::to_string(duplicates.written) + " marks written"; });
    // The flag commands below have no prepare step and act on the unfiltered view left here.
    view.ShowAll();

    BulkWalkResult flags;
    const auto changed = [&] { return std::to_string(flags.changed) + " records changed"; };
    // Mark and UnMark run once each in this order, so UnMark works on the marks the first command
    // left; Clear Library runs three times.
    Measure(
        "Mark To Do over the whole register", 2.0, 1, nullptr,
        [&] { flags = view.RunFlagCommand(FlagCommand::kMarkToDo); }, changed);
    Measure(
        "UnMark To Do over the whole register", 2.0, 1, nullptr,
        [&] { flags = view.RunFlagCommand(FlagCommand::kUnMarkToDo); }, changed);
    Measure(
        "Clear Library (nothing to change)", 2.0, 3, nullptr,
        [&] { flags = view.RunFlagCommand(FlagCommand::kClearLibrary); }, changed);
}

}  // namespace

// argv[1] is the subcommand, so options are read in pairs from argv[2]: a flag with no value after
// it is ignored and an unknown flag skips the word after it. std::atoi gives 0 for a non-number,
// which for --grid-n leaves the grid figures out.
int RunViewsBenchmark(int argc, char** argv) {
    int records = 100000;
    int gridRecords = 1000000;
    std::string keep;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--n") == 0) records = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--grid-n") == 0) gridRecords = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--keep") == 0) keep = argv[i + 1];
    }
    const int32_t today = quorvane::DayNumberFromCivil(2026, 12, 13);
    // Without --keep the registers go to a new temporary folder that is removed at the end; with
    // it they stay for the next run.
    const std::string root = keep.empty() ? MakeTempFolder() : keep;
    // The folder name carries the size, as views-100000, so registers of different sizes sit side
    // by side.
    const std::string folder = root + "/views-" + std::to_string(records);
    EnsureRegister(folder, records, today);
    RunViewCommands(folder, records, today);
    if (gridRecords > 0) {
        const std::string gridFolder = root + "/views-" + std::to_string(gridRecords);
        EnsureRegister(gridFolder, gridRecords, today);
        // The grid benchmark receives argc and argv for the QApplication it creates.
        RunGridBenchmark(gridFolder, kPassword, gridRecords, argc, argv);
    }
    if (keep.empty()) RemoveFolder(root);
    return 0;
}

}  // namespace hadr::bench
