// Our side of the start-up benchmark: the application core's real start-up (ApplicationShell) with a
// user who types the password, on a machine the register already knows.
#include <algorithm>

#include "app/Startup.h"
#include "bench/common/BenchReport.h"
#include "bench/common/StartupWorkload.h"
#include "register/Installation.h"
#include "register/StoreSchema.h"
#include "store/components/TABSDatabase.h"
#include "store/components/TABSTable.h"

namespace hadr::bench {

namespace {

// BenchPlatform reports this id, and AdmitMachine writes it into the admin table, so start-up
// meets a machine the register already holds.
constexpr const char* kBenchMachineId = "B3E7-0001";

class BenchClock : public Clock {
public:
    // Start-up always sees the given day at 9:00, where 9 × 3600 × 1000 = 32400000 milliseconds.
    explicit BenchClock(int32_t today) : m_now{today, 9 * 3600 * 1000} {}
    LocalDateTime Now() const override { return m_now; }

private:
    LocalDateTime m_now;
};

class BenchPlatform : public Platform {
public:
    explicit BenchPlatform(std::string folder) : m_folder(std::move(folder)) {}
    // The same id comes back whatever character is passed.
    std::string MachineId(char) const override { return kBenchMachineId; }
    std::string ComputerName() const override { return "BENCH"; }
    std::string UserName() const override { return "bench"; }
    bool CapsLockOn() const override { return false; }
    std::string CurrentDirectory() const override { return m_folder; }

private:
    std::string m_folder;
};

// Types the password at every prompt; anything else start-up asks is a failure of the benchmark.
class BenchUserInterface : public UserInterface {
public:
    explicit BenchUserInterface(std::string password) : m_password(std::move(password)) {}
    // Every password prompt gets the same password.
    std::optional<std::string> AskPassword(const PasswordPromptRequest&) override { return m_password; }
    // Fail is [[noreturn]], so these overrides need no return value; any challenge, message or
    // confirmation ends the run with an exception.
    std::string AskChallenge(const std::string& question) override { Fail("challenge: " + question); }
    void ShowMessage(const std::string& text) override { Fail("message: " + text); }
    bool Confirm(const std::string& text) override { Fail("question: " + text); }
    void BeginProgress(const std::string&) override {}
    // Progress is accepted and never asks to cancel.
    bool Progress(int) override { return true; }
    void EndProgress() override {}

private:
    [[noreturn]] static void Fail(const std::string& what) {
        throw std::runtime_error("start-up asked something unexpected: " + what);
    }
    std::string m_password;
};

// The start-up shows nothing here: no window, no grid, no pick lists.
class BenchWindow : public ShellWindow {
public:
    void ShowIdentity(const std::string&, const std::string&, const std::string&) override {}
    void ShowCounts(int, int) override {}
    void SetSaveDesktop(bool) override {}
    void ShowAdminFields(bool) override {}
};

// Writes into the data store's admin row, before any start-up, the bench machine id followed by
// "1|" in Misc2; the table attaches to the database through the name "BenchSettings".
void AdmitMachine(const std::string& storePath, const std::string& password) {
    quorvane::TABSDatabase database;
    database.SetDatabaseName("BenchSettings");
    database.SetDatabaseFileName(storePath);
    database.SetPassword(password);
    quorvane::TABSTable row;
    row.SetDatabaseName("BenchSettings");
    row.SetTableName(kAdminTable);
    row.Open();
    row.Edit();
    row.FieldByName("Misc2").SetAsString(std::string(kBenchMachineId) + "1|");
    row.Post();
    row.Close();
    database.Close();
}

// Builds the shell with the fake user, clock and platform and times three stretches apart:
// RunStartup until the register is reached, reading the first screen of the register grid, and
// OpenDeferredLists. It throws rather than returning figures when start-up ends elsewhere or the
// first screen reads no characters.
StartupFigures RunOnce(const std::string& folder, const std::string& password, int32_t today) {
    BenchUserInterface ui(password);
    BenchClock clock(today);
    BenchPlatform platform(folder);
    StartupFigures figures;
    // The timers start before the data module and shell are constructed, so their construction
    // counts toward start-up.
    Stopwatch start;
    CpuStopwatch startCpu;
    BenchWindow window;
    TDataModule1 data;
    ApplicationShell shell(data, ui, clock, platform);
    // The program's own register view, as the main window attaches it: the pick lists are filled and the
    // e-mail list synchronised as in the program (no widget listens).
    shell.Attach(window, shell.View(), {});
    if (shell.RunStartup() != StartupOutcome::kNormal) throw std::runtime_error("start-up did not reach the register");
    figures.startSeconds = start.Seconds();
    figures.startCpu = startCpu.Seconds();

    Stopwatch screen;
    CpuStopwatch screenCpu;
    quorvane::TABSTable& grid = data.RegisterTable;
    size_t characters = 0;
    // rows advances in the loop header, so it ends at the number of rows read: kFirstScreenRows at
    // most, fewer when the register is shorter.
    for (grid.First(); !grid.Eof() && figures.rows < kFirstScreenRows; grid.Next(), ++figures.rows) {
        for (int i = 0; i < grid.FieldCount(); ++i) characters += grid.Fields()[i]->AsString().size();
    }
    figures.firstScreenSeconds = screen.Seconds();
    figures.firstScreenCpu = screenCpu.Seconds();
    if (characters == 0) throw std::runtime_error("the first screen read nothing");
    Stopwatch deferred;
    CpuStopwatch deferredCpu;
    // The deferred lists are opened only after the first screen, so their time stays out of the
    // start-up and screen figures.
    shell.OpenDeferredLists();
    figures.deferredSeconds = deferred.Seconds();
    figures.deferredCpu = deferredCpu.Seconds();
    return figures;
}

}  // namespace

// Later RunOnce calls on this folder then find a known machine and are asked only for the
// password.
void InstallOurStartupFolder(const std::string& folder, const std::string& password, int records, int32_t today) {
    InstallStores(folder, password, records, today);
    AdmitMachine(StorePath(folder, kDataStoreFileName), password);
}

StartupFigures RunOurStartup(const std::string& folder, const std::string& password, int32_t today, int runs) {
    std::vector<StartupFigures> all;
    for (int i = 0; i < runs; ++i) all.push_back(RunOnce(folder, password, today));
    return Median(all);
}

StartupFigures Median(std::vector<StartupFigures> runs) {
    // Sorted by Total, the middle element is taken: with 4 runs that is index 2, the upper of the
    // two middle ones. It needs at least one run.
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.Total() < b.Total(); });
    return runs[runs.size() / 2];
}

}  // namespace hadr::bench
