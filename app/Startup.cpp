/*
 * Implements the application shell's start-up, tab and exit steps, all of them sharing the
 * run-time values in m_values. RunStartup goes through Startup: it reads the identity, checks that
 * the configuration file exists, prompts for the password and opens the configuration store on
 * RegisterData. It then runs the machine check and repairs the data location before choosing
 * NormalPath or BadConfigurationPath. Each store opened is recorded in storePasswords with its
 * password, and ReturnFromAdmin, UnlockAdmin and WriteDesktopSettings later reopen stores from
 * that record. Attach must come before RunStartup, RunExit or any tab step, because Window() and
 * Views() throw until it has run.
 */
#include "app/Startup.h"

#include <cctype>
#include <filesystem>
#include <functional>
#include <system_error>

#include "app/AccessControl.h"
#include "core/ActivityLog.h"
#include "core/DateText.h"
#include "register/RegisterContext.h"
#include "store/components/FieldText.h"
#include "views/RecordOrder.h"

namespace hadr {

namespace {

// Characters kept after the drive letter in a repaired location, so a repaired path has at most 76
// characters.
constexpr size_t kRepairedLocationTail = 75;
// Length to which the SHOWFIELDS text after its count is cut.
constexpr size_t kShowFieldsRemainderSize = 60;

// Casts each byte to unsigned char before std::toupper, since passing a negative char is undefined
// behaviour.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The error_code overload turns a missing folder or a denied access into false instead of an
// exception; an empty path is false without asking the file system.
bool FileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

std::string Text(quorvane::TABSTable& row, const char* field) {
    return row.FieldByName(field).AsString();
}

}  // namespace

// Examples: "12;A,B" has its ";" at index 2 and gives "A,B"; "ABCDEF;X" has it at index 6 and
// comes back whole; "ABC" has none and gives its first 60 characters.
std::string ShowFieldsRemainder(const std::string& showFields) {
    size_t semicolon = showFields.find(';');
    // Positions count from 1: a ";" at position 4 or earlier sits at index 3 or earlier.
    if (semicolon == std::string::npos) return showFields.substr(0, kShowFieldsRemainderSize);
    if (semicolon <= 3) return showFields.substr(semicolon + 1, kShowFieldsRemainderSize);
    return showFields;
}

// Accepts one to three digits before the first ";", so the count stays between 0 and 999 and
// cannot overflow. "12;A" gives 12, while ";A" (index 0), "1A;" and "1234;" give nothing.
std::optional<int> ShowFieldsLineCount(const std::string& showFields) {
    size_t semicolon = showFields.find(';');
    if (semicolon == std::string::npos || semicolon < 1 || semicolon > 3) return std::nullopt;
    int lines = 0;
    for (size_t i = 0; i < semicolon; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(showFields[i]))) return std::nullopt;
        lines = lines * 10 + (showFields[i] - '0');
    }
    return lines;
}

// Example: "d:\data\reg.abs" with drive 'C' and no such file gives "C:\DATA\REG.ABS". The drive
// letter is used as passed and is not upper-cased.
std::optional<std::string> RepairedDataLocation(const std::string& location, char driveLetter,
                                                bool (*fileExists)(const std::string&)) {
    // Only a platform with drive letters moves a location to another drive; "/" is no drive.
    if (!std::isalpha(static_cast<unsigned char>(driveLetter)) || location.empty() || location.front() == '/')
        return std::nullopt;
    std::string upper = Upper(location);
    // A location already on the current drive, or one whose upper-cased name exists, is left
    // alone; the caller then keeps the stored text as it was, not its upper-cased form.
    if (upper.front() == std::toupper(static_cast<unsigned char>(driveLetter)) || fileExists(upper))
        return std::nullopt;
    return std::string(1, driveLetter) + upper.substr(1, kRepairedLocationTail);
}

// Both TabChanging and Leave hide the administrative fields. Enter returns false only when the
// user ends the application at the administrative prompt.
class ApplicationShell::AdminTab : public ShellTab {
public:
    explicit AdminTab(ApplicationShell& shell) : m_shell(shell) {}

    void TabChanging() override { m_shell.Window().ShowAdminFields(false); }
    void Leave() override { m_shell.Window().ShowAdminFields(false); }
    bool Enter() override {
        RunTimeValues& v = m_shell.m_values;
        if (!m_shell.AskPassword(PromptLine::kAdministrative + v.programFolder)) return false;
        // Any other text the prompt returns still enters the tab, but without unlocking it.
        if (v.lastEnteredPassword == v.programPassword) m_shell.UnlockAdmin();
        return true;
    }

private:
    ApplicationShell& m_shell;
};

// m_values is declared before m_registerView and m_admin, so it is already constructed when they
// receive references to it.
ApplicationShell::ApplicationShell(TDataModule1& data, UserInterface& ui, const Clock& clock, const Platform& platform)
    : m_data(data),
      m_ui(ui),
      m_clock(clock),
      m_platform(platform),
      m_registerView(data, m_values, clock),
      m_adminTab(std::make_unique<AdminTab>(*this)),
      m_admin(data, m_values, ui, clock) {
    // Installed here so that any opening of TempDatabase, even one before start-up, prompts for
    // its password.
    InstallTempDatabasePasswordRequest(m_data.TempDatabase, m_ui, m_values);
}

ApplicationShell::~ApplicationShell() = default;

// The tab pointers are copied but not owned; a later Attach replaces all three parts.
void ApplicationShell::Attach(ShellWindow& window, RegisterViewSteps& views, std::vector<ShellTab*> tabs) {
    m_window = &window;
    m_views = &views;
    m_tabs = std::move(tabs);
}

ShellTab& ApplicationShell::AdminSteps() {
    return *m_adminTab;
}

ShellWindow& ApplicationShell::Window() const {
    if (!m_window) throw std::logic_error("The application shell has no window attached");
    return *m_window;
}

RegisterViewSteps& ApplicationShell::Views() const {
    if (!m_views) throw std::logic_error("The application shell has no register views attached");
    return *m_views;
}

void ApplicationShell::ShowError(const std::exception& error) {
    m_ui.ShowMessage(error.what());
}

// True only when the prompt returned a text. Callers read what was typed from lastEnteredPassword,
// and the known-machines list read at start-up is passed along.
bool ApplicationShell::AskPassword(const std::string& promptLine) {
    return RunPasswordPrompt(m_ui, m_values, promptLine, m_values.knownMachines).has_value();
}

// The outcome is kept in m_outcome because OpenDeferredLists and Outcome read it later.
StartupOutcome ApplicationShell::RunStartup() {
    Window();  // a shell without its parts is a programming error, not an engine error to show
    try {
        m_outcome = Startup();
    } catch (const std::exception& error) {
        // An engine or file error ends start-up where it stands; what was opened stays open.
        ShowError(error);
        m_outcome = StartupOutcome::kStopped;
    }
    return m_outcome;
}

// The configuration path is the program folder joined with the data store file name; the machine
// id is taken for drive 'C'.
void ApplicationShell::ReadIdentity() {
    m_values.computerName = m_platform.ComputerName();
    m_values.userName = m_platform.UserName();
    m_values.machineId = m_platform.MachineId('C');
    Window().ShowIdentity(m_values.userName, m_values.computerName, m_values.machineId);
    m_values.programFolder = m_platform.CurrentDirectory();
    m_values.driveLetter = m_platform.DriveLetter();
    m_values.configurationPath = JoinPath(m_values.programFolder, kDataStoreFileName);
}

StartupOutcome ApplicationShell::Startup() {
    ReadIdentity();
    m_data.RegisterData.Close();
    // Without a configuration file, start-up stops before any prompt.
    if (!FileExists(m_values.configurationPath)) return StartupOutcome::kNoConfiguration;

    if (!AskPassword(PromptLine::kProgramAccess + m_values.programFolder)) return StartupOutcome::kEnded;
    OpenConfigurationStore(m_values.lastEnteredPassword);

    MachineCheckResult check = RunMachineCheck(m_ui, m_data.lcAdminD, m_values.machineId);
    // Read after the check so that the list includes a machine the check has just added.
    m_values.knownMachines = Text(m_data.lcAdminD, "Misc2");
    if (check == MachineCheckResult::kRefused) return StartupOutcome::kEnded;

    RepairDataStorePath();
    m_values.dataFolder = DataFolderOf(m_values.dataStorePath);
    m_values.libraryFolder = m_values.dataFolder;
    // An empty log path makes AppendActivityLog do nothing.
    m_values.logPath =
        m_values.dataFolder.empty() ? std::string() : JoinPath(m_values.dataFolder, kActivityLogFileName);

    StartupOutcome outcome =
        FileExists(m_values.dataStorePath) && !m_values.dataFolder.empty() ? NormalPath() : BadConfigurationPath();
    // Both kNormal and kBadConfiguration go on to compute the date code; kEnded skips it.
    if (outcome == StartupOutcome::kEnded) return outcome;
    ComputeDateCode();
    return outcome;
}

// RegisterData is closed before being pointed at the configuration file, then lcAdminD opens. The
// password is remembered so that ConfigurationPassword can find it at exit or on unlocking.
void ApplicationShell::OpenConfigurationStore(const std::string& password) {
    m_data.RegisterData.Close();
    m_data.RegisterData.SetDatabaseFileName(m_values.configurationPath);
    m_data.RegisterData.SetPassword(password);
    m_data.RegisterData.Open();
    m_values.storePasswords.Remember(m_values.configurationPath, password);
    m_data.lcAdminD.Open();
}

std::optional<std::string> ApplicationShell::ConfigurationPassword() const {
    if (m_values.configurationPath.empty()) return std::nullopt;
    return m_values.storePasswords.Find(m_values.configurationPath);
}

// The repaired location is written back to EDBLocation, so the next start-up finds it without
// repairing again. lcAdminD is open on the configuration store at this point.
void ApplicationShell::RepairDataStorePath() {
    std::string location = Text(m_data.lcAdminD, "EDBLocation");
    std::optional<std::string> repaired = RepairedDataLocation(location, m_values.driveLetter, &FileExists);
    if (!repaired) {
        m_values.dataStorePath = location;
        return;
    }
    m_data.lcAdminD.Edit();
    m_data.lcAdminD.FieldByName("EDBLocation").SetAsString(*repaired);
    m_data.lcAdminD.Post();
    m_values.dataStorePath = *repaired;
}

StartupOutcome ApplicationShell::NormalPath() {
    RunTimeValues& v = m_values;
    v.dictionaryPath = JoinPath(v.dataFolder, kDictionaryFileName);
    v.libraryTemplatePath = JoinPath(v.dataFolder, kLibraryTemplateFileName);
    m_data.ExternalDict.SetDatabaseFileName(v.dictionaryPath);
    m_data.LibraryData.SetDatabaseFileName(v.libraryTemplatePath);

    quorvane::TABSTable& row = m_data.lcAdminD;
    v.daysReset = row.FieldByName("DaysReset").AsInteger();
    v.controlAnswer = Text(row, "EDBPassword");
    v.programPassword = Text(row, "adPassword");
    v.userIdCode = Text(row, "DayChkSq");
    v.dataPassword = Text(row, "PW1");
    // An empty PW1 means the data stores carry the program password.
    if (v.dataPassword.empty()) v.dataPassword = v.programPassword;
    v.currentFilterCategory = row.FieldByName("FILTERCAT").AsInteger();
    v.currentOrderCode = row.FieldByName("ORDERREC").AsInteger();
    v.restoreSet = Text(row, "RestoreSet");
    v.showFields = Text(row, "SHOWFIELDS");

    m_data.RegisterData.Close();
    // The text typed here is not compared with anything: the stores open with the data password.
    if (v.programPassword != v.dataPassword && !AskPassword(PromptLine::kDataAccess + v.dataStorePath))
        return StartupOutcome::kEnded;

    // The dictionary and the library template get the data password before they are opened.
    for (quorvane::TABSDatabase* database : {&m_data.RegisterData, &m_data.ExternalDict, &m_data.LibraryData})
        database->SetPassword(v.dataPassword);
    m_data.RegisterData.SetDatabaseFileName(v.dataStorePath);
    m_data.RegisterData.Open();
    v.storePasswords.Remember(v.dataStorePath, v.dataPassword);
    m_data.ExternalDict.Open();
    v.storePasswords.Remember(v.dictionaryPath, v.dataPassword);
    // The library template is not opened here, but it carries the data password as the other data stores do.
    if (!v.storePasswords.Find(v.libraryTemplatePath)) v.storePasswords.Remember(v.libraryTemplatePath, v.dataPassword);
    m_data.lcAdminD.Open();

    // RollSequenceDay opens RegisterTable, which RestoreDesktop's record order and the record
    // count below both need.
    RollSequenceDay();
    RestoreDesktop();

    int count = m_data.RegisterTable.RecordCount();
    // The total and work counts start out equal.
    Window().ShowCounts(count, count);
    for (quorvane::TABSTable* table : {&m_data.lcAdminD, &m_data.EMailTable, &m_data.PatScanDB, &m_data.WordTAB})
        table->Open();
    // The pick lists are left for OpenDeferredLists, which runs once the first screen has shown.
    OpenPickListQueries(true);

    LogStart();
    // The register ends start-up in the start order. Exit writes currentOrderCode back to
    // ORDERREC.
    v.currentOrderCode = kStartOrderCode;
    ApplyRecordOrder(m_data.RegisterTable, v.currentOrderCode);
    return StartupOutcome::kNormal;
}

void ApplicationShell::RollSequenceDay() {
    const int dayCounter = hadr::RollSequenceDay(m_data.lcAdminD, m_clock.Today());
    m_data.RegisterTable.Open();
    m_values.dayCounter = dayCounter;
}

// Nothing is restored unless RestoreSet equals kRestoreYes. A filter category of -1 applies no
// filter.
void ApplicationShell::RestoreDesktop() {
    if (m_values.restoreSet != kRestoreYes) return;
    m_values.saveDesktop = true;
    Window().SetSaveDesktop(true);
    if (std::optional<int> lines = ShowFieldsLineCount(m_values.showFields)) {
        m_values.gridLinesCount = *lines;
        Views().ShowGridLines(*lines);
    }
    if (m_values.currentFilterCategory != -1) Views().ApplyFilterCategory();
    ApplyRecordOrder(m_data.RegisterTable, m_values.currentOrderCode);
}

void ApplicationShell::LogStart() {
    // Checked before the append, so the first entry in a new log carries the new-start text.
    bool existed = FileExists(m_values.logPath);
    std::string today = quorvane::FormatShortDate(m_clock.Today());
    AppendActivityLog((existed ? kLogStartedText : kLogNewStartText) + today);
}

StartupOutcome ApplicationShell::BadConfigurationPath() {
    RunTimeValues& v = m_values;
    // With the configuration path as the data store path, ReturnFromAdmin later reopens the
    // configuration store as the register. The dictionary path stays empty, so that step skips the
    // dictionary.
    v.dataStorePath = v.configurationPath;
    quorvane::TABSTable& row = m_data.lcAdminD;
    v.controlAnswer = Text(row, "EDBPassword");
    v.programPassword = Text(row, "adPassword");
    v.dataPassword = Text(row, "PW1");
    if (v.dataPassword.empty()) v.dataPassword = v.programPassword;
    m_ui.ShowMessage(kBadConfigurationMessage);
    // The configuration store serves as the register; dictionary and library stay closed.
    m_data.RegisterData.Close();
    m_data.RegisterData.SetDatabaseFileName(v.configurationPath);
    m_data.RegisterData.Open();
    m_data.RegisterTable.Open();
    m_data.lcAdminD.Open();
    m_data.SourceQuery.Close();
    m_data.SourceQuery.Open();
    return StartupOutcome::kBadConfiguration;
}

void ApplicationShell::ComputeDateCode() {
    // The outputs are seeded with the current values and copied back after DateCode fills them;
    // ParseDateText below follows the same pattern.
    DateTextOutputs outputs{m_values.monthName, m_values.compactDate};
    m_values.todayDateCode = DateCode(m_clock.Today(), outputs);
    m_values.monthName = outputs.monthName;
    m_values.compactDate = outputs.compactDate;
}

// The queries are always closed first. With defer set, only the flag is recorded; otherwise the
// views refresh, and any query they left closed is opened.
void ApplicationShell::OpenPickListQueries(bool defer) {
    for (quorvane::TABSQuery* query : {&m_data.ReferrNames, &m_data.ReferEmail, &m_data.SourceQuery}) query->Close();
    m_listsDeferred = defer;
    if (defer) return;
    Views().RefreshPickLists();
    for (quorvane::TABSQuery* query : {&m_data.ReferrNames, &m_data.ReferEmail, &m_data.SourceQuery}) {
        if (!query->Active()) query->Open();
    }
}

void ApplicationShell::OpenDeferredLists() {
    if (m_outcome != StartupOutcome::kNormal || !m_listsDeferred) return;
    // The flag is cleared before the steps run, so a second call does nothing even when a step has
    // failed.
    m_listsDeferred = false;
    // Each step on its own: one that fails leaves the others' lists to pick from.
    auto attempt = [this](const std::function<void()>& step) {
        try {
            step();
        } catch (const std::exception& error) {
            ShowError(error);
        }
    };
    attempt([this] { Views().RefreshPickListsWithoutEmailSync(); });
    attempt([this] { Views().SyncEmailListWithRegister(); });
    for (quorvane::TABSQuery* query : {&m_data.ReferrNames, &m_data.ReferEmail, &m_data.SourceQuery}) {
        attempt([query] {
            if (!query->Active()) query->Open();
        });
    }
}

std::string ApplicationShell::ParseDateText(const std::string& text) {
    DateTextOutputs outputs{m_values.monthName, m_values.compactDate};
    std::string result = hadr::ParseDateText(text, outputs);
    m_values.monthName = outputs.monthName;
    m_values.compactDate = outputs.compactDate;
    return result;
}

void ApplicationShell::AppendActivityLog(const std::string& eventText) {
    // Without a data folder there is no log to write to.
    if (m_values.logPath.empty()) return;
    hadr::AppendActivityLog(m_values.logPath, m_clock, eventText);
}

bool ApplicationShell::RunExit() {
    try {
        // Desktop settings are written only when start-up opened the configuration store and
        // remembered its password.
        if (ConfigurationPassword()) WriteDesktopSettings();
        AppendActivityLog(kLogStopText);
        return true;
    } catch (const std::exception& error) {
        ShowError(error);
        return false;
    }
}

void ApplicationShell::WriteDesktopSettings() {
    OpenConfigurationStore(*ConfigurationPassword());
    quorvane::TABSTable& row = m_data.lcAdminD;
    // The remainder is read before Edit. With gridLinesCount 3, a stored "2;A,B" becomes "3;A,B"
    // and a stored "ABC" becomes "3;ABC".
    std::string remainder = ShowFieldsRemainder(Text(row, "SHOWFIELDS"));
    row.Edit();
    row.FieldByName("FILTERCAT").SetAsInteger(m_values.currentFilterCategory);
    row.FieldByName("ORDERREC").SetAsInteger(m_values.currentOrderCode);
    row.FieldByName("SHOWFIELDS").SetAsString(std::to_string(m_values.gridLinesCount) + ";" + remainder);
    row.FieldByName("RestoreSet").SetAsString(m_values.saveDesktop ? kRestoreYes : kRestoreNo);
    row.Post();
    // lcAdminD is left closed after the settings are posted.
    row.Close();
}

// While the Admin tab is unlocked, Compact leaves the configuration store open; otherwise it
// leaves the data store open. Pick lists and record order are refreshed only in the second case,
// and only when RegisterData is connected. An error there is shown, and the compaction's own
// result is still returned.
bool ApplicationShell::CompactFromMenu() {
    const bool onConfiguration = m_values.adminUnlocked;
    const bool clean = m_admin.CompactRepair(onConfiguration ? StoresAfter::kConfiguration : StoresAfter::kDataStore);
    if (!onConfiguration && m_data.RegisterData.Connected()) {
        try {
            Views().RefreshPickLists();
            ApplyRecordOrder(m_data.RegisterTable, m_values.currentOrderCode);
        } catch (const std::exception& error) {
            ShowError(error);
        }
    }
    return clean;
}

void ApplicationShell::LeaveTab(ShellTab& tab) {
    try {
        tab.Leave();
    } catch (const std::exception& error) {
        ShowError(error);
    }
}

void ApplicationShell::EnterTabControl() {
    Window().ShowAdminFields(false);
}

// An engine error is shown and true is returned, so the application does not end.
bool ApplicationShell::EnterTab(ShellTab& tab) {
    try {
        for (ShellTab* each : m_tabs) each->TabChanging();
        // The administrative session lasts until another tab is entered.
        if (&tab != m_adminTab.get() && m_values.adminUnlocked) ReturnFromAdmin();
        // Cleared on every entry, so entering the Admin tab again needs the prompt again.
        m_values.adminUnlocked = false;
        return tab.Enter();
    } catch (const std::exception& error) {
        ShowError(error);
    }
    return true;
}

// RegisterData and ExternalDict are closed before their file names change. The day counter goes
// back to 0.
void ApplicationShell::ReturnFromAdmin() {
    RunTimeValues& v = m_values;
    m_data.RegisterData.Close();
    m_data.ExternalDict.Close();
    m_data.RegisterData.SetDatabaseFileName(v.dataStorePath);
    m_data.ExternalDict.SetDatabaseFileName(v.dictionaryPath);
    // Each store opens with the password it carries (the configuration store serving as the data store
    // with the one that opened it); one this run has not opened yet with the data password.
    m_data.RegisterData.SetPassword(v.storePasswords.CarriedOr(v.dataStorePath, v.dataPassword));
    m_data.RegisterData.Open();
    // The password actually used is remembered, so the next return uses the same one.
    v.storePasswords.Remember(v.dataStorePath, m_data.RegisterData.Password());
    // Without a data folder there is no dictionary to return to.
    if (!v.dictionaryPath.empty()) {
        m_data.ExternalDict.SetPassword(v.storePasswords.CarriedOr(v.dictionaryPath, v.dataPassword));
        m_data.ExternalDict.Open();
        v.storePasswords.Remember(v.dictionaryPath, m_data.ExternalDict.Password());
    }
    m_data.RegisterTable.Open();
    v.dayCounter = 0;
    m_data.lcAdminD.Open();
    v.currentOrderCode = kStartOrderCode;
    OpenPickListQueries(false);
    ApplyRecordOrder(m_data.RegisterTable, v.currentOrderCode);
}

void ApplicationShell::UnlockAdmin() {
    m_values.adminUnlocked = true;
    // Without a remembered configuration password, the configuration store opens with the password
    // RegisterData already holds.
    if (std::optional<std::string> password = ConfigurationPassword()) {
        OpenConfigurationStore(*password);
    } else {
        m_data.RegisterData.Close();
        m_data.RegisterData.SetDatabaseFileName(m_values.configurationPath);
        m_data.RegisterData.Open();
        m_data.lcAdminD.Open();
    }
    // The queries are closed and reopened so that they read from the configuration store now open.
    for (quorvane::TABSQuery* query : {&m_data.ReferrNames, &m_data.ReferEmail, &m_data.SourceQuery}) {
        query->Close();
        query->Open();
    }
    Window().ShowAdminFields(true);
}

}  // namespace hadr
