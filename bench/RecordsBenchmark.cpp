/*
 * Times record entry and the bulk text tools. It installs n sample records in the encrypted store
 * and loads sample records into a SQLite file. OpenRegister then opens the register as at
 * start-up. SingleRecordCommands runs four commands kRuns times each, first in the whole register
 * and then in a view filtered to one source, with RefreshGrid after each run. Next, bulk times
 * Redo Stamp, Clear Source and Fill Source beside SqliteSide doing the same. RewriteAll and one
 * SQLite statement then force the worst case in both stores, and the stamp and source commands are
 * timed again. Each OpenRegister is closed before the store is rewritten.
 */
#include "bench/RecordsBenchmark.h"

#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/common/BenchReport.h"
#include "bench/common/SqliteRegister.h"
#include "core/DateText.h"
#include "core/RunTimeValues.h"
#include "register/DataModule.h"
#include "register/DetailMarks.h"
#include "register/DuplicateCurrent.h"
#include "register/Installation.h"
#include "register/RecordEntry.h"
#include "register/Restamp.h"
#include "register/SampleRecords.h"
#include "register/SequenceStamp.h"
#include "register/StoreSchema.h"
#include "register/TextTools.h"
#include "store/common/Dates.h"
#include "store/components/TABSTable.h"
#include "store/file/Store.h"
#include "views/FilteredRegisterView.h"
#include "views/RecordOrder.h"

namespace hadr::bench {

namespace {

constexpr const char* kPassword = "bench-password";
// 25 runs give Median the 13th smallest value.
constexpr int kRuns = 25;
// RefreshGrid reads this many rows, in chunks aligned to multiples of 64 starting at row 1.
constexpr int kGridChunk = 64;
// The record order applied by number in OpenRegister, as every start-up applies it.
constexpr int kStartOrder = 2;  // ReferDate, the order every start-up applies

class BenchClock : public Clock {
public:
    // 9 * 3600 * 1000 is nine hours in milliseconds, a fixed time of day on today.
    explicit BenchClock(int32_t today) : m_now{today, 9 * 3600 * 1000} {}
    LocalDateTime Now() const override { return m_now; }

private:
    LocalDateTime m_now;
};

// Clear Source's message box, answered at once.
class SilentUserInterface : public UserInterface {
public:
    // Every prompt returns at once: no password is given, and Confirm answers no.
    std::optional<std::string> AskPassword(const PasswordPromptRequest&) override { return std::nullopt; }
    std::string AskChallenge(const std::string&) override { return {}; }
    void ShowMessage(const std::string&) override {}
    bool Confirm(const std::string&) override { return false; }
    void BeginProgress(const std::string&) override {}
    bool Progress(int) override { return true; }
    void EndProgress() override {}
};

// What the grid read, kept so that the reading is not optimised away.
volatile size_t g_gridBytes = 0;

// What the register grid reads after a change: the record count, the current row and the chunk of
// rows it stands in, every field of each (as the grid's model does; ui/DataSetTableModel.h).
void RefreshGrid(quorvane::TABSTable& view) {
    // A view with no records or no current row has nothing to read, so the function returns
    // without moving.
    const int count = view.RecordCount();
    const int home = view.RecNo();
    if (count == 0 || home < 1) return;
    view.DisableControls();
    // Start of the current row's chunk. For home 130: (129 / 64) * 64 + 1 = 129.
    const int first = (home - 1) / kGridChunk * kGridChunk + 1;
    // MoveBy returns the rows it actually moved, so position always holds the row the cursor is
    // on. Moving from 130 by -1 leaves it at 129.
    int position = home + view.MoveBy(first - home);
    size_t bytes = 0;
    for (int read = 0; read < kGridChunk; ++read) {
        for (quorvane::TField* field : view.Fields()) bytes += field->AsString().size();
        // Stops at the last row. Otherwise the cursor steps past each row read, so after 64 reads
        // from 129 it stands on 193.
        if (view.MoveBy(1) != 1) break;
        ++position;
    }
    // Returns the cursor to the current row. From 193 to 130 is a move of -63.
    view.MoveBy(home - position);
    view.EnableControls();
    // Adding to the volatile total keeps the field reads from being dropped by the compiler.
    g_gridBytes = g_gridBytes + bytes;
}

// Taken by value, so sorting leaves the caller's runs untouched. For an even count it picks the
// upper of the two middle values.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Seconds(double seconds) {
    char text[32];
    // Four decimals, matching the first column, which Row prints as a number.
    std::snprintf(text, sizeof text, "%.4f", seconds);
    return text;
}

void Header(const char* first, const char* second, const char* third, const char* fourth, const char* fifth = "") {
    // Five headings plus "target", with the same widths as Row uses.
    std::printf("  %-44s %9s %9s %9s %9s  %-7s\n", first, second, third, fourth, fifth, "target");
}

void Row(const std::string& figure, double first, const std::string& second, const std::string& third,
         const std::string& fourth, const char* target, const std::string& note) {
    std::printf("  %-44s %9.4f %9s %9s %9s  %-7s %s\n", figure.c_str(), first, second.c_str(), third.c_str(),
                fourth.c_str(), target, note.c_str());
    std::fflush(stdout);
}

// The register as the program holds it after start-up.
struct OpenRegister {
    OpenRegister(const std::string& folder, int32_t today)
        : clock(today), view(data, values, clock), context{data, values, clock, view} {
        data.RegisterData.SetDatabaseFileName(StorePath(folder, StoreFileName(StoreFile::kMain)));
        data.RegisterData.SetPassword(kPassword);
        data.RegisterData.Open();
        data.lcAdminD.Open();
        // The day counter is rolled on the admin table before the register table opens.
        values.dayCounter = RollSequenceDay(data.lcAdminD, today);
        data.RegisterTable.Open();
        DateTextOutputs outputs;
        // The date code comes from the same day the clock gives, so Mark and the detail defaults
        // see one date.
        values.todayDateCode = DateCode(today, outputs);
        ApplyRecordOrder(data.RegisterTable, kStartOrder);
    }
    ~OpenRegister() { data.RegisterData.Close(); }

    TDataModule1 data;
    RunTimeValues values;
    BenchClock clock;
    FilteredRegisterView view;
    RegisterContext context;
};

// Sets a field of every record through the store, in transactions of a thousand (preparation, not timed).
void RewriteAll(const std::string& folder, int field,
                const std::function<quorvane::Value(const quorvane::Record&)>& value) {
    // Opens the main store directly, bypassing the data module. It is called only while no
    // OpenRegister holds the file.
    quorvane::StoreOpenOptions options;
    options.password.password = kPassword;
    const std::shared_ptr<quorvane::Store> store = quorvane::Store::Open(
        quorvane::FileSystem::Default(), StorePath(folder, StoreFileName(StoreFile::kMain)), options);
    const std::shared_ptr<quorvane::StoredTable> table = store->OpenTable(kLedgraTable);
    std::vector<quorvane::RecordRef> refs;
    const std::unique_ptr<quorvane::TableCursor> cursor = table->NewCursor(-1);
    // Every record reference is gathered in one full walk before any update, so no update happens
    // under the open cursor.
    for (bool more = cursor->First(); more; more = cursor->Next()) refs.push_back(cursor->Current());
    // Updates are committed in batches of 1,000. For 100,000 records that is 100 commits; for
    // 2,500 it is three, the last holding 500.
    for (size_t i = 0; i < refs.size(); i += 1000) {
        store->BeginTransaction();
        for (size_t j = i; j < std::min(refs.size(), i + 1000); ++j) {
            quorvane::Record record = table->Read(refs[j], true);
            // The callback receives the record as read and returns the new value of the field
            // being rewritten.
            record[static_cast<size_t>(field)] = value(record);
            table->Update(refs[j], record);
        }
        store->Commit();
    }
}

void SingleRecordCommands(OpenRegister& open, const char* viewName) {
    quorvane::TABSTable& view = open.data.RegisterTable;
    RegisterContext& context = open.context;
    // One series is shared by every Add Check Query and Duplicate Current run in this view. edits
    // numbers each saved subject.
    DuplicateSeries series;
    int edits = 0;
    // Computed once from the fixed clock, so every Mark run uses the same tag and end date.
    const DetailDefaults defaults = TodaysDetailDefaults(open.clock, open.values.todayDateCode);
    const struct {
        const char* name;
        std::function<void()> command;
    } commands[] = {
        {"Add Check Query", [&] { RecordEntry(context).AddCheckQuery(&series); }},
        {"Duplicate Current", [&] { DuplicateCurrent(context, series); }},
        {"Save (a subject typed)",
         [&] {
             view.Edit();
             // Each save types a different subject: "Edited subject 1", then "Edited subject 2",
             // and so on.
             view.FieldByName("REFERSUB").SetAsString("Edited subject " + std::to_string(++edits));
             RecordEntry(context).Save();
         }},
        {"Mark", [&] { Mark(context, defaults.dispositionTag, defaults.endDate); }},
    };
    for (const auto& c : commands) {
        std::vector<double> alone, withGrid, cpu;
        for (int run = 0; run < kRuns; ++run) {
            // One timer per run. alone is read before the grid refresh, withGrid after it, and cpu
            // covers both.
            WorkTimer spent;
            c.command();
            alone.push_back(spent.Wall());
            RefreshGrid(view);
            withGrid.push_back(spent.Wall());
            cpu.push_back(spent.Cpu());
        }
        // The columns are the median alone, the median with grid, the slowest with grid and the
        // median processor time. The count is the view's size after all runs, including the
        // records those runs added.
        Row(std::string(c.name) + ", " + viewName, Median(alone), Seconds(Median(withGrid)),
            Seconds(*std::max_element(withGrid.begin(), withGrid.end())), Seconds(Median(cpu)), "< 0.050",
            std::to_string(view.RecordCount()) + " in the view");
    }
}

// SQLite doing what our bulk walk does: the records to change collected first (with what they change
// to), then one UPDATE each, a thousand to a transaction, synchronous=FULL.
class SqliteSide {
public:
    // Copying is deleted, so the handle is closed only by the one object that opened it.
    explicit SqliteSide(const std::string& path) : m_db(OpenSqliteBenchDb(path, "")) {}
    ~SqliteSide() { sqlite3_close(m_db); }
    SqliteSide(const SqliteSide&) = delete;
    SqliteSide& operator=(const SqliteSide&) = delete;

    // Sets `column` to `value` (null when empty) on the rows `where` picks; the seconds it took and the
    // rows changed.
    std::pair<double, int> SetWhere(const std::string& column, const std::string& value, const std::string& where) {
        // The timer covers both the SELECT and the updates. Every row picked gets the same value,
        // and an empty value is bound as NULL by Apply. That is why the later Fill Source
        // comparison selects with "Source IS NULL".
        Stopwatch watch;
        std::vector<std::pair<int64_t, std::string>> changes;
        Select("SELECT rowid FROM Ledgra WHERE " + where,
               [&](sqlite3_stmt* st) { changes.emplace_back(sqlite3_column_int64(st, 0), value); });
        Apply(column, changes);
        return {watch.Seconds(), static_cast<int>(changes.size())};
    }

    // Redo Stamp: the same plan over the rows in RDate order, then the rewritten stamps.
    std::pair<double, int> RedoStamp() {
        Stopwatch watch;
        RestampPlan plan;
        std::vector<std::pair<int64_t, std::string>> changes;
        Select(
            "SELECT rowid, DayChkSq, MemHold FROM Ledgra ORDER BY REFERDATE, DayChkSq, Source", [&](sqlite3_stmt* st) {
                const int64_t rowid = sqlite3_column_int64(st, 0);
                const std::string stamp = Text(st, 1);
                // Only rows that the plan gives a new stamp are queued, so the count returned is
                // the rows rewritten.
                if (std::optional<std::string> rewritten =
                        plan.Next(stamp, static_cast<int32_t>(rowid), [&] { return MarksContinuation(Text(st, 2)); }))
                    changes.emplace_back(rowid, std::move(*rewritten));
            });
        Apply("DayChkSq", changes);
        return {watch.Seconds(), static_cast<int>(changes.size())};
    }

    // Preparation, not timed: one statement in one transaction.
    void Exec(const std::string& sql) {
        // Runs BEGIN, the statement and COMMIT in one call, passing the statement text to
        // CheckSqlite.
        CheckSqlite(sqlite3_exec(m_db, ("BEGIN; " + sql + "; COMMIT").c_str(), nullptr, nullptr, nullptr), m_db,
                    sql.c_str());
    }

private:
    static std::string Text(sqlite3_stmt* st, int column) {
        const unsigned char* text = sqlite3_column_text(st, column);
        // A NULL column reads as an empty string. The length comes from sqlite3_column_bytes, so
        // the whole text is kept even if it holds zero bytes.
        return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(st, column)) : "";
    }

    void Select(const std::string& sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* st = nullptr;
        CheckSqlite(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr), m_db, sql.c_str());
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
        CheckSqlite(rc, m_db, "select");
        sqlite3_finalize(st);
    }

    void Apply(const std::string& column, const std::vector<std::pair<int64_t, std::string>>& changes) {
        sqlite3_stmt* st = nullptr;
        // One prepared UPDATE is reused for every row, with sqlite3_reset between steps.
        const std::string sql = "UPDATE Ledgra SET " + column + " = ? WHERE rowid = ?";
        CheckSqlite(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr), m_db, sql.c_str());
        for (size_t i = 0; i < changes.size(); ++i) {
            // A transaction opens at each batch start and commits at the batch end or the last
            // change. With a batch of 1,000, 2,500 changes commit after rows 1,000, 2,000 and
            // 2,500. No changes means neither BEGIN nor COMMIT runs.
            if (i % kBulkBatch == 0) CheckSqlite(sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr), m_db, "begin");
            if (changes[i].second.empty())
                sqlite3_bind_null(st, 1);
            else
                sqlite3_bind_text(st, 1, changes[i].second.data(), static_cast<int>(changes[i].second.size()),
                                  SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 2, changes[i].first);
            CheckSqlite(sqlite3_step(st), m_db, "update");
            sqlite3_reset(st);
            if ((i + 1) % kBulkBatch == 0 || i + 1 == changes.size())
                CheckSqlite(sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr), m_db, "commit");
        }
        sqlite3_finalize(st);
    }

    sqlite3* m_db;
};

}  // namespace

int RunRecordsBenchmark(int argc, char** argv) {
    const int n = RegisterSizes(argc, argv, {100000}).front();
    // --bulk-only leaves out the single-record commands (to profile the bulk commands alone).
    bool bulkOnly = false;
    // The flag is found anywhere in the arguments.
    for (int i = 1; i < argc; ++i) bulkOnly = bulkOnly || std::strcmp(argv[i], "--bulk-only") == 0;
    const int32_t today = quorvane::DayNumberFromCivil(2026, 12, 13);
    const std::string folder = MakeTempFolder();
    try {
        std::printf("Installing %d records for the record-entry benchmark...\n", n);
        std::fflush(stdout);
        const SampleRecords records(n, today);
        InstallStores(folder, kPassword, n, today);
        LoadSqliteRegister(folder + "/ledgra.sqlite", records, "");
        // The first sample source is used by the filtered view, Clear Source and Fill Source.
        const std::string source = SampleRecords::Sources().front();

        if (!bulkOnly) {
            std::printf(
                "\nRecord entry on %d records (encrypted), %d runs each: the command alone (with its durable commit "
                "and the count it shows), then with the grid's first screen read again (median, slowest); processor "
                "seconds of the whole\n",
                n, kRuns);
            Header("command", "alone s", "+grid s", "slowest s", "cpu s");
            OpenRegister open(folder, today);
            SingleRecordCommands(open, "whole register");
            // The second pass runs on the same open register, so records and edits from the
            // whole-register pass are still there.
            open.view.ReplaceFilter("Source = '" + source + "'");
            SingleRecordCommands(open, "one source");
        }

        std::printf(
            "\nBulk commands over the whole register: the records collected first, then changed and committed a "
            "thousand at a time; beside them SQLite (plain, synchronous=FULL) doing the same\n");
        Header("command", "wall s", "cpu s", "sqlite s");
        SqliteSide sqlite(folder + "/ledgra.sqlite");
        SilentUserInterface ui;
        // One bulk command timed, with SQLite doing the same beside it.
        auto bulk = [&](const char* figure, const std::function<BulkWalkResult()>& command,
                        const std::function<std::pair<double, int>()>& theirs) {
            // Our command runs and its wall and processor times are read before SQLite's
            // counterpart starts, so SQLite's time is not in our figure.
            WorkTimer spent;
            const BulkWalkResult result = command();
            const double wall = spent.Wall();
            const double cpu = spent.Cpu();
            const auto [theirSeconds, theirCount] = theirs();
            Row(figure, wall, Seconds(cpu), Seconds(theirSeconds), "", "< 2",
                std::to_string(result.changed) + " rewritten (sqlite " + std::to_string(theirCount) + ")");
        };
        const std::string quoted = "'" + source + "'";
        {
            OpenRegister open(folder, today);
            // The order matters: Fill Source picks up the records that Clear Source has just
            // emptied, both here and in SQLite's NULL rows.
            bulk(
                "Redo Stamp, every stamp current", [&] { return RedoStamp(open.context); },
                [&] { return sqlite.RedoStamp(); });
            bulk(
                "Clear Source of one code", [&] { return ClearSource(open.context, ui, source, ""); },
                [&] { return sqlite.SetWhere("Source", "", "Source = " + quoted); });
            bulk(
                "Fill Source of the records cleared", [&] { return FillSource(open.context, source); },
                [&] { return sqlite.SetWhere("Source", source, "Source IS NULL"); });
        }

        // The worst cases: every record to rewrite.
        RewriteAll(folder, LedgraField::DayChkSq, [](const quorvane::Record& record) {
            const quorvane::Value& stamp = record[LedgraField::DayChkSq];
            const std::string count = stamp.IsNull() ? "01" : stamp.s.substr(stamp.s.size() - 2);
            return quorvane::Value::String("7-" + count);
        });
        RewriteAll(folder, LedgraField::Source, [](const quorvane::Record&) { return quorvane::Value::Null(); });
        // The same rewrite of stamps and sources in SQLite, in one transaction.
        sqlite.Exec("UPDATE Ledgra SET DayChkSq = '7-' || substr(DayChkSq, -2), Source = NULL");
        {
            // A new OpenRegister, so the register is opened again on the rewritten store.
            OpenRegister open(folder, today);
            bulk(
                "Redo Stamp, every stamp old", [&] { return RedoStamp(open.context); },
                [&] { return sqlite.RedoStamp(); });
            bulk(
                "Fill Source, every source empty", [&] { return FillSource(open.context, "Tip Line"); },
                [&] { return sqlite.SetWhere("Source", "Tip Line", "Source IS NULL"); });
        }
    } catch (const std::exception& e) {
        // On any exception the temporary folder is still removed, and the command returns 1.
        std::fprintf(stderr, "records benchmark: %s\n", e.what());
        RemoveFolder(folder);
        return 1;
    }
    RemoveFolder(folder);
    return 0;
}

}  // namespace hadr::bench
