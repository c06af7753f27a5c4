/*
 * Times the Admin tab's Backup, Compact/Repair and Change Password on a freshly installed folder
 * for each register size asked for, then SQLite's online backup and VACUUM on the same generated
 * records. It prints one row per figure with wall and processor seconds, a target and a note. Each
 * store command goes through RunCommand, which builds its own data module from the folder, while
 * one message log and one counting panel serve every command of a size. The three backups run
 * first, then Compact/Repair, then Change Password. A failed command prints its last message and
 * makes the return status 1.
 */
#include "bench/AdminBenchmark.h"

#include <sqlite3.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "admin/Administration.h"
#include "admin/InstallationValues.h"
#include "bench/common/BenchReport.h"
#include "bench/common/SqliteRegister.h"
#include "core/Clock.h"
#include "core/RunTimeValues.h"
#include "core/UserInterface.h"
#include "register/DataModule.h"
#include "register/Installation.h"
#include "register/SampleRecords.h"
#include "store/common/Dates.h"

namespace hadr::bench {

namespace {

constexpr const char* kPassword = "admin-bench";
constexpr const char* kNewPassword = "admin-bench, changed";

class BenchClock : public Clock {
public:
    // Every command gets the same day number and the same second member (9 * 3600 * 1000 =
    // 32,400,000), so Now() is one fixed value at every size.
    explicit BenchClock(int32_t today) : m_today(today) {}
    LocalDateTime Now() const override { return {m_today, 9 * 3600 * 1000}; }

private:
    int32_t m_today;
};

// Keeps the messages, so that a command that failed is not reported as a figure.
class MessageLog : public UserInterface {
public:
    // Every prompt is declined: no password, an empty challenge answer and a refused confirmation.
    // A command that needs the user therefore fails instead of waiting.
    std::optional<std::string> AskPassword(const PasswordPromptRequest&) override { return std::nullopt; }
    std::string AskChallenge(const std::string&) override { return {}; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    bool Confirm(const std::string&) override { return false; }
    void BeginProgress(const std::string&) override {}
    bool Progress(int) override { return true; }
    void EndProgress() override {}
    std::vector<std::string> messages;
};

// Counts the positions the panel was moved to, as a window would repaint its bar.
class CountingPanel : public ProgressPanel {
public:
    // Show starts a new count, so moves holds only the steps of the command that showed the panel
    // last, and last keeps its most recent percentage.
    void Show(const std::string&) override { moves = 0; }
    void Move(int percentDone) override {
        ++moves;
        last = percentDone;
    }
    void Hide() override {}
    int moves = 0;
    int last = 0;
};

void Row(const std::string& figure, double wall, double cpu, const std::string& note, const char* target) {
    std::printf("  %-50s %9.3f %9.3f  %-7s %s\n", figure.c_str(), wall, cpu, target, note.c_str());
    // Flushed at once so each figure appears while the next, longer command is still running.
    std::fflush(stdout);
}

// One command of the Admin tab on the installation, as hadr-cli runs it: the installation read with
// the password its stores carry, the command run, the stores closed.
template <typename Command>
bool RunCommand(const std::string& folder, const std::string& password, int32_t today, CountingPanel& panel,
                MessageLog& ui, Command command) {
    // A fresh data module, run-time values and clock for each command, so no command sees stores
    // or values another left open; the panel and the log belong to the caller and outlive the
    // call.
    TDataModule1 data;
    RunTimeValues values;
    BenchClock clock(today);
    ReadInstallation(data, values, folder, password);
    Administration admin(data, values, ui, clock);
    admin.AttachPanel(panel);
    return command(admin);
}

void Fail(const char* what, const MessageLog& ui) {
    // Prints the last message the command showed, or an empty text when it showed none.
    std::fprintf(stderr, "%s failed: %s\n", what, ui.messages.empty() ? "" : ui.messages.back().c_str());
}

sqlite3* OpenPlain(const std::string& path) {
    return OpenSqliteBenchDb(path, "");
}

}  // namespace

int RunAdminBenchmark(int argc, char** argv) {
    const int32_t today = quorvane::DayNumberFromCivil(2026, 12, 13);
    int status = 0;
    for (int n : RegisterSizes(argc, argv, {100000})) {
        const std::string folder = MakeTempFolder();
        SampleRecords records(n, today);
        std::printf("\nAdministration on an installation of one folder, %d records (seconds)\n", n);
        {
            Stopwatch installing;
            InstallStores(folder, kPassword, n, today);
            std::printf("  installed in %.1f s: LedgroD.abs %.1f MB, ExDict.abs %.1f MB\n", installing.Seconds(),
                        FileBytes(folder + "/LedgroD.abs") / 1e6, FileBytes(folder + "/ExDict.abs") / 1e6);
        }
        std::printf("  %-50s %9s %9s  %-7s %s\n", "figure", "wall", "cpu", "target", "progress steps shown");

        CountingPanel panel;
        MessageLog ui;
        // The loop breaks at the first failed backup, so later slots are not timed, but
        // Compact/Repair and Change Password still run.
        for (int slot = 1; slot <= 3; ++slot) {
            WorkTimer spent;
            const bool copied = RunCommand(folder, kPassword, today, panel, ui,
                                           [](Administration& admin) { return admin.Backup(StoresAfter::kClosed); });
            if (!copied) {
                Fail("Backup", ui);
                status = 1;
                break;
            }
            Row("Backup into slot " + std::to_string(slot), spent.Wall(), spent.Cpu(),
                std::to_string(panel.moves) + " steps", "< 3 s");
        }

        {
            WorkTimer spent;
            const bool clean = RunCommand(folder, kPassword, today, panel, ui, [](Administration& admin) {
                return admin.CompactRepair(StoresAfter::kClosed);
            });
            if (clean) {
                Row("Compact/Repair (data store and dictionary)", spent.Wall(), spent.Cpu(),
                    std::to_string(panel.moves) + " steps", "< 10 s");
            } else {
                Fail("Compact/Repair", ui);
                status = 1;
            }
        }

        {
            WorkTimer spent;
            const bool done = RunCommand(folder, kPassword, today, panel, ui, [](Administration& admin) {
                PasswordChangeRequest request;
                request.newProgramPassword = kNewPassword;
                request.after = StoresAfter::kClosed;
                return admin.ChangePassword(request);
            });
            if (done) {
                Row("Change Password (3 stores, configuration = data)", spent.Wall(), spent.Cpu(),
                    std::to_string(panel.moves) + " steps", "< 10 s");
            } else {
                Fail("Change Password", ui);
                status = 1;
            }
        }

        // SQLite on the same records: its online backup into a fresh file, flushed, and VACUUM.
        const std::string theirs = folder + "/sqlite-register.db";
        LoadSqliteRegister(theirs, records, "");
        {
            const std::string copy = folder + "/sqlite-register-backup.db";
            WorkTimer spent;
            sqlite3* source = OpenPlain(theirs);
            sqlite3* target = OpenPlain(copy);
            // sqlite3_backup_init returns null on failure, and the error is then read from the
            // target connection; a step of -1 copies every page in one call.
            sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
            if (backup == nullptr) CheckSqlite(sqlite3_errcode(target), target, "backup init");
            CheckSqlite(sqlite3_backup_step(backup, -1), target, "backup");
            CheckSqlite(sqlite3_backup_finish(backup), target, "backup finish");
            // The target is closed before the source, after finish has released the backup object
            // that refers to both.
            sqlite3_close(target);
            sqlite3_close(source);
            // The size is in whole megabytes by integer division, so 2,400,000 bytes shows as 2
            // MB.
            Row("SQLite: online backup of its register", spent.Wall(), spent.Cpu(),
                "plain file, " + std::to_string(FileBytes(theirs) / 1000000) + " MB", "");
        }
        {
            WorkTimer spent;
            sqlite3* db = OpenPlain(theirs);
            CheckSqlite(sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr), db, "vacuum");
            sqlite3_close(db);
            Row("SQLite: VACUUM of its register", spent.Wall(), spent.Cpu(), "", "");
        }
        // Each size gets its own temporary folder, removed here, so the next size installs from
        // nothing.
        RemoveFolder(folder);
    }
    return status;
}

}  // namespace hadr::bench
