/*
 * Times the reports on a register of records generated records. The register is made in a folder
 * named by the record count and reused when its store already exists. One OpenRegister serves four
 * figures in a fixed order: the reference preview stepped row batch by row batch, the
 * dissemination report exported as PDF, a quarter's statistics (best of 3) and the dissemination
 * text (best of 3). Wall time comes from Stopwatch and processor time from getrusage differences.
 * Row prints both together with the wall target and an ok or SLOW verdict.
 */
#include "bench/ReportsBenchmark.h"

#include <sys/resource.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/common/BenchReport.h"
#include "core/Clock.h"
#include "core/RunTimeValues.h"
#include "register/DataModule.h"
#include "register/Installation.h"
#include "reports/ActivityStatistics.h"
#include "reports/DisseminationText.h"
#include "reports/ReportData.h"
#include "reports/ReportSession.h"
#include "reports/render/OffscreenGui.h"
#include "reports/render/PagePainter.h"
#include "reports/render/ReportEngine.h"
#include "reports/render/ReportExport.h"
#include "reports/render/ReportFind.h"
#include "reports/render/ReportRun.h"
#include "reports/render/templates/ReportTemplates.h"
#include "store/common/Dates.h"
#include "views/FilteredRegisterView.h"
#include "views/RecordOrder.h"

namespace hadr::bench {

namespace {

constexpr const char* kPassword = "reports-bench";
// Each PrepareSome call in the preview walk prepares this many rows.
constexpr int kRowsPerStep = 150;  // as the preview prepares them

class FixedClock : public Clock {
public:
    explicit FixedClock(int32_t today) : m_today(today) {}
    // The day is fixed, with 9 * 3600 * 1000, nine hours in milliseconds, as the time of day.
    LocalDateTime Now() const override { return {m_today, 9 * 3600 * 1000}; }

private:
    int32_t m_today;
};

long PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the peak resident size in kilobytes as Linux gives it. Dividing by 1024 gives
    // megabytes, so 204,800 prints as 200.
    return usage.ru_maxrss / 1024;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User plus system time, seconds plus microseconds. For example, 1 s 500,000 µs of user time
    // and 250,000 µs of system time make 1.75 s. The difference between two calls gives a step's
    // CPU.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A figure's wall and CPU seconds; the target (none when 0) is on the wall time.
void Row(const char* figure, double seconds, double cpu, double target, const std::string& note) {
    // A target of 0 prints "-" and no verdict. Otherwise the wall time is compared with it, so 0.8
    // s against 1.0 gives ok.
    if (target <= 0) {
        std::printf("  %-58s %8.3f %8.3f %8s  %-4s %s\n", figure, seconds, cpu, "-", "", note.c_str());
    } else {
        std::printf("  %-58s %8.3f %8.3f %8.3f  %-4s %s\n", figure, seconds, cpu, target,
                    seconds <= target ? "ok" : "SLOW", note.c_str());
    }
    std::fflush(stdout);
}

struct OpenRegister {
    OpenRegister(const std::string& folder, int32_t today) : clock(today), view(data, values, clock) {
        for (quorvane::TABSDatabase* database : {&data.RegisterData, &data.ExternalDict})
            database->SetPassword(kPassword);
        data.RegisterData.SetDatabaseFileName(StorePath(folder, "LedgroD.abs"));
        data.ExternalDict.SetDatabaseFileName(StorePath(folder, "ExDict.abs"));
        data.RegisterData.Open();
        data.ExternalDict.Open();
        data.RegisterTable.Open();
        data.lcAdminD.Open();
        data.PatKey.Open();
        data.gSTATS.Open();
        values.dataFolder = folder;
        values.programFolder = folder;
        // Fixed texts for the clock's day, so file names and report dates do not follow the real
        // date.
        values.todayDateCode = "13Dec26";
        values.compactDate = "12132026";
        ApplyRecordOrder(data.RegisterTable, 2);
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

// The preview's work: the command's order, the walk in steps until the first page stands, that page
// painted at 100 % on a screen-sized image; then every step to the end and the last page painted.
void PreviewReference(OpenRegister& opened, const report::PageStoreLimits& limits) {
    ReportSession session;
    QImage screen(850, 1100, QImage::Format_ARGB32_Premultiplied);
    auto paint = [&](const report::PreparedReport& report, int page) {
        QPainter painter(&screen);
        // Scaled from 72 units per inch to the image's resolution, so the page is painted at 100
        // %.
        painter.scale(screen.logicalDpiX() / 72.0, screen.logicalDpiY() / 72.0);
        report::PaintPage(painter, report, page);
    };
    const double cpu = CpuSeconds();
    Stopwatch watch;
    report::PrepareReportCommand(ReportCommandId::kReference, opened.data, opened.values, session);
    const report::ReportTemplate layout = report::MVReferenceReportTemplate();
    std::unique_ptr<ReportDataSet> rows = OpenReportData(opened.data, layout.dataSet);
    // Peak memory before the engine exists, so the note can set the engine's growth against it.
    const long peakBefore = PeakMegabytes();
    report::ReportEngine engine(layout, *rows, session.Variables(opened.values), opened.clock.Now(), limits);
    bool done = false;
    while (!done && engine.Result().PageCount() < 1) done = engine.PrepareSome(kRowsPerStep);
    paint(engine.Result(), 0);
    const double first = watch.Seconds();
    Row("MVReferenceReport preview: first page shown", first, CpuSeconds() - cpu, 1.0,
        std::to_string(engine.RowsDone()) + " rows prepared");
    while (!done) done = engine.PrepareSome(kRowsPerStep);
    const int pages = engine.Result().PageCount();
    paint(engine.Result(), pages - 1);
    const double all = watch.Seconds();
    const report::PageStore& store = engine.Result().Pages();
    char note[200];
    std::snprintf(note, sizeof note,
                  "%d pages, %d rows, peak %ld MB (%ld MB before); pages packed %.1f MB in memory, %.1f MB on disk",
                  pages, engine.RowsDone(), PeakMegabytes(), peakBefore, store.PackedBytesInMemory() / 1e6,
                  store.SpilledBytes() / 1e6);
    Row("MVReferenceReport preview: every page prepared, last shown", all, CpuSeconds() - cpu, 0, note);
    {
        // The longest find: a text no page holds, through every page.
        const double findCpu = CpuSeconds();
        Stopwatch findWatch;
        // The text appears on no page, so the search runs from page 0 through every page. Any hit
        // would print "found?".
        const bool found = report::FindText(engine.Result(), QStringLiteral("no page holds this"), 0, -1).has_value();
        Row("MVReferenceReport preview: find through every page", findWatch.Seconds(), CpuSeconds() - findCpu, 0,
            found ? "found?" : "not found, as expected");
    }
}

void PdfOfDissemination(OpenRegister& opened, const std::string& folder) {
    ReportSession session;
    int reports = 0;
    const double cpu = CpuSeconds();
    Stopwatch watch;
    report::PrepareReportCommand(ReportCommandId::kDissemination, opened.data, opened.values, session);
    const report::ReportTemplate layout = report::DisemmReportTemplate();
    std::optional<report::PreparedReport> prepared =
        report::RunTemplate(layout, opened.data, opened.values, session, opened.clock.Now(), [&](int) {
            ++reports;
            return true;
        });
    // The time when preparation ended. The row's total also includes the export.
    const double preparedAt = watch.Seconds();
    const std::string path = folder + "/bench-dissemination.pdf";
    report::ExportReport(*prepared, ExportFormat::kPdf, path, {}, [&](int) {
        ++reports;
        return true;
    });
    const double seconds = watch.Seconds();
    char note[160];
    std::snprintf(note, sizeof note, "%d pages, %.1f MB, prepared in %.2f s, %d progress reports",
                  prepared->PageCount(), FileBytes(path) / 1e6, preparedAt, reports);
    Row("DisemmREPORT over the register as PDF (with progress)", seconds, CpuSeconds() - cpu, 30.0, note);
    // The PDF is removed after its size is read into the note.
    std::filesystem::remove(path);
}

void QuarterStatistics(OpenRegister& opened, int32_t today) {
    // The quarter is found from a day 60 days before today.
    const std::optional<StatisticsPeriod> period = QuarterPeriod(today - 60);
    double best = 1e9, bestCpu = 1e9;
    StatisticsRun run;
    for (int i = 0; i < 3; ++i) {
        // ShowAll runs before each run, so all three see the whole register, and again after the
        // loop, so the next figure starts from the whole register.
        opened.view.ShowAll();
        const double cpu = CpuSeconds();
        Stopwatch watch;
        run = RunActivityReport(opened.view, opened.data.PatKey, opened.data.gSTATS, *period, true);
        best = std::min(best, watch.Seconds());
        // The best wall and best CPU are kept separately, so they can come from different runs.
        bestCpu = std::min(bestCpu, CpuSeconds() - cpu);
    }
    int records = 0;
    // The total is summed over every row of the last run's statistics.
    for (const StatisticsRow& row : run.statistics.rows) records += row.total;
    Row("Statistics of a quarter (best of 3)", best, bestCpu, 0.5,
        std::to_string(records) + " records in " + std::to_string(run.statistics.rows.size()) + " types, " +
            run.period.fromText + " to " + run.period.toText);
    opened.view.ShowAll();
}

void DisseminationOfTheRegister(OpenRegister& opened, const std::string& folder) {
    // The file name is built from the fixed compact date and the clock's day, and each run
    // overwrites the same file.
    const std::string path = folder + "/" + DisseminationFileName(opened.values.compactDate, opened.clock.Now().day);
    double best = 1e9, bestCpu = 1e9;
    int records = 0;
    for (int i = 0; i < 3; ++i) {
        const double cpu = CpuSeconds();
        Stopwatch watch;
        // The record order is applied inside the timed part, so each run pays for setting order 3.
        ApplyRecordOrder(opened.data.RegisterTable, 3);
        records = WriteDisseminationText(opened.data.RegisterTable, path);
        best = std::min(best, watch.Seconds());
        bestCpu = std::min(bestCpu, CpuSeconds() - cpu);
    }
    char note[120];
    std::snprintf(note, sizeof note, "%d records, %.1f MB", records, FileBytes(path) / 1e6);
    Row("Dissemination text of the register (best of 3)", best, bestCpu, 2.0, note);
    std::filesystem::remove(path);
}

}  // namespace

int RunReportsBenchmark(int argc, char** argv) {
    int records = 100000;
    std::string keep;
    report::PageStoreLimits limits;
    // Parsing starts at index 2. --n and --keep take the next argument only when one follows; a
    // trailing one is ignored.
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pages-kept") == 0) {
            limits = report::PageStoreLimits::Unbounded();
        } else if (i + 1 < argc && std::strcmp(argv[i], "--n") == 0) {
            records = std::atoi(argv[++i]);
        } else if (i + 1 < argc && std::strcmp(argv[i], "--keep") == 0) {
            keep = argv[++i];
        }
    }
    report::EnsureOffscreenGui();
    const int32_t today = quorvane::DayNumberFromCivil(2026, 12, 13);
    // With --keep, the register lives under that folder and survives the run. The folder is named
    // by record count, so registers of different sizes sit side by side.
    const std::string root = keep.empty() ? MakeTempFolder() : keep;
    const std::string folder = root + "/reports-" + std::to_string(records);
    // An existing store skips installation, so a kept register is reused as it stands.
    if (!std::filesystem::exists(StorePath(folder, "LedgroD.abs"))) {
        std::filesystem::create_directories(folder);
        std::printf("  (making a register of %d records in %s)\n", records, folder.c_str());
        std::fflush(stdout);
        InstallStores(folder, kPassword, records, today);
    }
    std::printf("\nThe reports on %d records (wall and CPU seconds; target in wall seconds)\n", records);
    std::printf("  %-58s %8s %8s %8s\n", "figure", "wall", "cpu", "target");
    {
        OpenRegister opened(folder, today);
        PreviewReference(opened, limits);
        PdfOfDissemination(opened, folder);
        QuarterStatistics(opened, today);
        DisseminationOfTheRegister(opened, folder);
    }
    // Only a temporary root is removed. A kept folder stays.
    if (keep.empty()) RemoveFolder(root);
    return 0;
}

}  // namespace hadr::bench
