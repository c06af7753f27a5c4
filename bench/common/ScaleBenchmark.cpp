/*
 * Drives the scale run from the parent process. For each register size it writes a CSV of the
 * sample records, or reuses one already there. It then runs every step as a separate child process
 * on both sides through Measure, which takes wall time, CPU and peak memory from RunChild along
 * with the trimmed standard output. Our side is hadr-cli or this binary in scale-step mode, and
 * the other side is this binary in scale-step mode, which RunScaleStep dispatches to the SQLite
 * functions. RunSize keeps a fixed step order, because export, the counts and the check all read
 * the files that import builds.
 */
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/common/BenchReport.h"
#include "bench/common/ChildProcess.h"
#include "bench/common/ScaleWorkload.h"
#include "cli/Csv.h"
#include "cli/FieldText.h"
#include "register/SampleRecords.h"
#include "register/StoreSchema.h"
#include "store/common/Dates.h"
#include "store/platform/Windows1252.h"

namespace hadr::bench {

namespace {

namespace fs = std::filesystem;

// Passed on every command line of our side: init sets it on the new store and each later step
// gives it again.
const char* const kPassword = "bench-password";

// One row of the printed table: the figures of both child processes and what each printed, kept so
// the count steps can be compared and the check step tested.
struct Step {
    const char* name;
    ChildFigures ours, theirs;
    std::string ourOutput, theirOutput;  // what each printed (counts, check results)
    bool compare = false;                // the two outputs must agree
};

// Returns the argument after the first match of `name`, or an empty string if there is none; the
// loop stops before the last argument, so a flag given last without a value is ignored instead of
// reading past argv.
std::string Option(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    }
    return {};
}

// Binary mode keeps any carriage returns exactly as the child wrote them; Measure strips them from
// the end afterwards.
std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The register of the benchmark as the CSV hadr-cli export writes, RECNO numbered from 1.
void WriteRegisterCsv(const std::string& path, int records) {
    const quorvane::TableSchema schema = LedgraRegisterSchema();
    const SampleRecords sample(records, quorvane::DayNumberFromCivil(2026, 12, 13));
    // The CSV is written under a .part name and renamed only after a successful close, so an
    // interrupted run never leaves a partial register.csv that RunSize's exists-check would later
    // reuse as complete.
    std::ofstream file(path + ".part", std::ios::binary);
    std::vector<std::string> cells;
    // The header row holds the field names converted from Windows-1252 to UTF-8; the same cells
    // vector, one cell per field, is then overwritten for each record.
    for (const quorvane::FieldDef& field : schema.fields) cells.push_back(quorvane::Windows1252ToUtf8(field.name));
    file << cli::CsvRecord(cells);
    for (int i = 0; i < records; ++i) {
        quorvane::Record record = sample.At(i);
        // RECNO is the 1-based position: the first record gets 1 and the 10,000th gets 10000, the
        // same numbering RunSqliteRegister and LoadSqliteRegister give.
        record[LedgraField::RECNO] = quorvane::Value::Integer(i + 1);
        for (size_t f = 0; f < schema.fields.size(); ++f) cells[f] = cli::ValueToText(schema.fields[f], record[f]);
        file << cli::CsvRecord(cells);
    }
    file.close();
    // The stream state after close reports any failed write, and it is checked before the rename
    // so a failed file never takes the final name.
    if (!file) throw std::runtime_error("cannot write " + path);
    fs::rename(path + ".part", path);
}

// Runs one step's process; its standard output lands in `output` (trimmed) unless it goes to /dev/null.
ChildFigures Measure(const std::vector<std::string>& argv, std::string* output, const std::string& folder) {
    // Uncaptured steps such as export write to /dev/null, so their output is never kept; captured
    // steps all use the same step.out path, which is read back right after each run.
    const std::string outputPath = output ? folder + "/step.out" : "/dev/null";
    ChildFigures figures = RunChild(argv, outputPath);
    // A non-zero exit aborts the whole run through the exception caught in RunScaleBenchmark; the
    // message names the program and its first argument, such as the cli command or scale-step.
    if (figures.status != 0) throw std::runtime_error(argv[0] + " " + argv[1] + " failed");
    // Trailing newlines and carriage returns are stripped, so "12345\r\n" from one side and
    // "12345\n" from the other both compare as "12345".
    if (output) {
        *output = ReadText(outputPath);
        while (!output->empty() && (output->back() == '\n' || output->back() == '\r')) output->pop_back();
    }
    return figures;
}

// Prints one line per step: wall seconds, CPU seconds and peak MB (peakKb / 1024) for each side,
// then ours divided by theirs, or 0 when their time is zero; a compared step whose outputs differ
// gets a MISMATCH note with both texts.
void PrintScaleTable(const std::string& theirName, int records, const std::vector<Step>& steps) {
    std::printf("\nScale run, %d register records: ours (encrypted store) vs %s\n", records, theirName.c_str());
    std::printf("  %-26s %9s %8s %8s %9s %8s %8s %7s\n", "step (one process each)", "ours s", "cpu s", "peak MB",
                (theirName + " s").c_str(), "cpu s", "peak MB", "ratio");
    for (const Step& s : steps) {
        std::printf("  %-26s %9.2f %8.2f %8.0f %9.2f %8.2f %8.0f %7.2f%s\n", s.name, s.ours.seconds, s.ours.cpuSeconds,
                    s.ours.peakKb / 1024.0, s.theirs.seconds, s.theirs.cpuSeconds, s.theirs.peakKb / 1024.0,
                    s.theirs.seconds > 0 ? s.ours.seconds / s.theirs.seconds : 0.0,
                    s.compare && s.ourOutput != s.theirOutput
                        ? ("  MISMATCH: " + s.ourOutput + " / " + s.theirOutput).c_str()
                        : "");
    }
    // Flushed so each size's table appears before the next, much longer, size starts.
    std::fflush(stdout);
}

// Both stores are deleted before anything runs, so import always starts from empty files, while an
// existing CSV is kept and reused.
void RunSize(int records, const std::string& folder, const std::string& cli, const std::string& theirName,
             const std::string& theirKey) {
    const std::string self = OwnPath();
    const std::string csv = folder + "/register.csv";
    if (!fs::exists(csv)) {
        std::printf("Writing %d register records as CSV...\n", records);
        std::fflush(stdout);
        WriteRegisterCsv(csv, records);
    }
    const std::string ourFolder = folder + "/ours";
    const std::string ours = ourFolder + "/LedgroD.abs";
    const std::string theirs = folder + "/ledgra." + theirName;
    fs::remove_all(ourFolder);
    fs::remove(theirs);
    // init creates our store before import; its figures are discarded and it has no row in the
    // table.
    Measure({cli, "init", ourFolder, "--password", kPassword}, nullptr, folder);

    std::vector<Step> steps;
    // Runs our side first and then theirs, each with its output captured, and appends the row, so
    // the table keeps the order of the calls below.
    const auto step = [&](const char* name, const std::vector<std::string>& ourArgs,
                          const std::vector<std::string>& theirArgs, bool compare) {
        Step s{name, {}, {}, {}, {}, compare};
        s.ours = Measure(ourArgs, &s.ourOutput, folder);
        s.theirs = Measure(theirArgs, &s.theirOutput, folder);
        steps.push_back(s);
    };
    step("import (1,000 rows/commit)", {cli, "import", ours, "Ledgra", csv, "--password", kPassword},
         {self, "scale-step", "sqlite-import", theirs, theirKey, csv}, false);
    {
        // Export output goes to /dev/null on both sides: only time and memory are measured, and
        // the CSV texts are not compared.
        Step s{"export in Referrer order", {}, {}, {}, {}, false};
        s.ours =
            Measure({cli, "export", ours, "Ledgra", "--index", "Referrer", "--password", kPassword}, nullptr, folder);
        s.theirs = Measure({self, "scale-step", "sqlite-export", theirs, theirKey}, nullptr, folder);
        steps.push_back(s);
    }
    // Each count step prints one number, so compare=true flags any case where the two sides find
    // different counts.
    step("date-range count", {self, "scale-step", "ours-count", ours, kPassword, "dates"},
         {self, "scale-step", "sqlite-count", theirs, theirKey, "dates"}, true);
    step("LIKE search count", {self, "scale-step", "ours-count", ours, kPassword, "search"},
         {self, "scale-step", "sqlite-count", theirs, theirKey, "search"}, true);
    step("check", {cli, "check", ours, "--password", kPassword}, {self, "scale-step", "sqlite-check", theirs, theirKey},
         false);
    PrintScaleTable(theirName, records, steps);
    // steps.back() is the check step because it was pushed last; success means hadr-cli printed
    // "No faults found." and integrity_check printed "ok".
    if (steps.back().ourOutput != "No faults found." || steps.back().theirOutput != "ok")
        std::printf("  check found faults: %s / %s\n", steps.back().ourOutput.c_str(),
                    steps.back().theirOutput.c_str());
}

}  // namespace

// --cli defaults to hadr-cli beside this binary. Without --keep each size gets a temporary folder
// that is removed afterwards; with it the folder is DIR/<records> and stays. Any exception skips
// the remaining sizes and returns 1.
int RunScaleBenchmark(int argc, char** argv, const std::string& theirName, const std::string& theirKey) {
    const std::string keptFolder = Option(argc, argv, "--keep");
    std::string cli = Option(argc, argv, "--cli");
    if (cli.empty()) cli = (fs::path(OwnPath()).parent_path() / "hadr-cli").string();
    try {
        // RegisterSizes gives the sizes from the --n options, or these three by default.
        for (int n : RegisterSizes(argc, argv, {10000, 100000, 1000000})) {
            const std::string folder = keptFolder.empty() ? MakeTempFolder() : keptFolder + "/" + std::to_string(n);
            fs::create_directories(folder);
            RunSize(n, folder, cli, theirName, theirKey);
            if (keptFolder.empty()) RemoveFolder(folder);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "scale benchmark: %s\n", e.what());
        return 1;
    }
    return 0;
}

// `a` holds the arguments after the program and scale-step. Each step name is accepted only with
// its exact count, for example sqlite-count with path, key and which, four entries in all.
// Anything else returns 2, and a thrown exception returns 1.
int RunScaleStep(int argc, char** argv) {
    // argv: program scale-step STEP ARGS...
    const std::vector<std::string> a(argv + 2, argv + argc);
    try {
        if (a.size() == 4 && a[0] == "sqlite-import") return SqliteScaleImport(a[1], a[2], a[3]);
        if (a.size() == 3 && a[0] == "sqlite-export") return SqliteScaleExport(a[1], a[2]);
        if (a.size() == 4 && a[0] == "sqlite-count") return SqliteScaleCount(a[1], a[2], a[3]);
        if (a.size() == 3 && a[0] == "sqlite-check") return SqliteScaleCheck(a[1], a[2]);
        if (a.size() == 4 && a[0] == "ours-count") return OurScaleCount(a[1], a[2], a[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "scale-step %s: %s\n", a.empty() ? "" : a[0].c_str(), e.what());
        return 1;
    }
    std::fprintf(stderr, "scale-step: unknown step or arguments\n");
    return 2;
}

}  // namespace hadr::bench
