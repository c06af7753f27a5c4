// The application shell: the start-up that opens the stores in order with the right passwords, the
// tab-leave and tab-entry steps, and the exit that writes the desktop settings back. It owns the
// run-time values (RunTimeValues.h) and works on the data module's components; it talks to the user
// only through UserInterface and learns the date and machine only through Clock and Platform.
//
// What it shows and the steps other rooms own reach it through typed interfaces, attached once before
// start-up (Attach): the main window's display (ShellWindow.h), the register views' steps
// (views/RegisterViewSteps.h) and the tabs in order (core/ShellTab.h), the Admin tab's steps being the
// shell's own (AdminSteps). A tab change runs every tab's TabChanging, leaves the administrative
// session when another tab is entered, and then the entered tab's Enter.
//
// Start-up has three ordinary outcomes (no configuration, bad configuration, normal) and two others:
// the user ended the application at a prompt or the challenge (kEnded: the caller quits at once), or an
// engine error stopped start-up (kStopped: the error text was shown; the window opens with what was
// opened before it). Exit and the tab steps show engine errors the same way and stop.
//
// Ownership: the shell keeps references to the data module, the interface, the clock and the platform,
// which must outlive it. Not thread-safe; everything runs on the user-interface thread.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "admin/Administration.h"
#include "app/ShellWindow.h"
#include "core/Clock.h"
#include "core/Platform.h"
#include "core/RunTimeValues.h"
#include "core/ShellTab.h"
#include "core/StoreFiles.h"
#include "core/UserInterface.h"
#include "register/DataModule.h"
#include "views/FilteredRegisterView.h"
#include "views/RegisterViewSteps.h"

namespace hadr {

inline constexpr const char* kApplicationTitle = "Halvek Data Analysis Research";
inline constexpr const char* kMainWindowCaption = "Halvek Analysis Data Research";
inline constexpr const char* kBadConfigurationMessage =
    "BAD CONFIGURATION:  Can not locate your data. Click ADMIN tab to set data folder.";

enum class StartupOutcome { kNoConfiguration, kBadConfiguration, kNormal, kEnded, kStopped };

class ApplicationShell {
public:
    ApplicationShell(TDataModule1& data, UserInterface& ui, const Clock& clock, const Platform& platform);
    ~ApplicationShell();

    // The main window's display, the register views' steps and the main window's tabs in order (the
    // Admin tab's being AdminSteps()); none is owned, all must outlive the shell or be replaced by the
    // next Attach. Start-up, exit and the tab steps throw std::logic_error before the first Attach.
    void Attach(ShellWindow& window, RegisterViewSteps& views, std::vector<ShellTab*> tabs);
    // The Admin tab's steps: hide the administrative fields on every tab change and on leaving; on
    // entering, the administrative prompt, which unlocks the tab for the program password.
    ShellTab& AdminSteps();

    // The register view as the user filters it (views/FilteredRegisterView.h): the filter state, the
    // counts and pick lists it shows to its observers, and the filter the record commands remember and
    // restore. The main window attaches it as the register views' steps.
    FilteredRegisterView& View() { return m_registerView; }
    // The Admin tab's commands (Save, Change Password, Backup, Compact/Repair) over this shell's data
    // module and run-time values.
    Administration& Admin() { return m_admin; }
    // The File menu's "Compact": Compact/Repair that leaves the register where the tab state wants it
    // (on the configuration store while the Admin tab is unlocked, else on the data store).
    bool CompactFromMenu();

    RunTimeValues& Values() { return m_values; }
    const RunTimeValues& Values() const { return m_values; }
    TDataModule1& Data() { return m_data; }
    UserInterface& UI() { return m_ui; }
    const Clock& GetClock() const { return m_clock; }

    StartupOutcome RunStartup();
    StartupOutcome Outcome() const { return m_outcome; }
    // What start-up leaves until the first screen has shown, since each reads the whole of an index or
    // every register record: the pick lists filled (RegisterViewSteps::RefreshPickListsWithoutEmailSync),
    // the e-mail list brought up to date with the register (SyncEmailListWithRegister), and the
    // pick-list queries opened (ReferrNames, ReferEmail, SourceQuery). Once, and nothing unless start-up
    // reached the register; an engine error is shown as start-up shows one, and the other steps go on.
    void OpenDeferredLists();

    // The exit sequence of the Exit commands: writes FILTERCAT, ORDERREC, SHOWFIELDS and RestoreSet to
    // the configuration store and logs the stop. False when an engine error stopped it (shown).
    bool RunExit();

    // Tab handlers of the main window; engine errors are shown. False when the user ended the
    // application at a prompt of the entered tab.
    void LeaveTab(ShellTab& tab);
    bool EnterTab(ShellTab& tab);
    // Entering the tab control itself (its focus) hides the administrative fields.
    void EnterTabControl();

    // Appends an event to the activity log at the log path. Throws std::system_error.
    void AppendActivityLog(const std::string& eventText);
    // ParseDateText (DateText.h) leaving its month name and compact date in the run-time values.
    // Throws DateConversionError.
    std::string ParseDateText(const std::string& text);
    // Re-opens the pick-list queries on RegisterData and refreshes the pick lists, each query once (the
    // views re-open those whose lists they show). `defer` only closes the queries and leaves the rest to
    // OpenDeferredLists.
    void OpenPickListQueries(bool defer);

private:
    class AdminTab;

    ShellWindow& Window() const;
    RegisterViewSteps& Views() const;
    StartupOutcome Startup();
    StartupOutcome NormalPath();
    StartupOutcome BadConfigurationPath();
    bool AskPassword(const std::string& promptLine);
    void ReadIdentity();
    void RepairDataStorePath();
    void RollSequenceDay();
    void RestoreDesktop();
    void LogStart();
    void OpenConfigurationStore(const std::string& password);
    // The password the configuration store carries, known once start-up has opened it.
    std::optional<std::string> ConfigurationPassword() const;
    void ComputeDateCode();
    void ReturnFromAdmin();
    void UnlockAdmin();
    void WriteDesktopSettings();
    void ShowError(const std::exception& error);
    std::string MachinesList();

    TDataModule1& m_data;
    UserInterface& m_ui;
    const Clock& m_clock;
    const Platform& m_platform;
    RunTimeValues m_values;
    FilteredRegisterView m_registerView;
    ShellWindow* m_window = nullptr;
    RegisterViewSteps* m_views = nullptr;
    std::vector<ShellTab*> m_tabs;
    std::unique_ptr<AdminTab> m_adminTab;
    Administration m_admin;
    StartupOutcome m_outcome = StartupOutcome::kNoConfiguration;
    bool m_listsDeferred = false;  // OpenDeferredLists has work left by start-up
};

// The remainder of SHOWFIELDS carried along at exit: the text after its first ";" cut to 60 characters
// when that ";" stands at position 4 or earlier (the whole text when there is none), else the whole text.
std::string ShowFieldsRemainder(const std::string& showFields);
// The grid line count SHOWFIELDS restores: the digits before a first ";" at position 2, 3 or 4.
std::optional<int> ShowFieldsLineCount(const std::string& showFields);
// The drive repair of a stored data location: on a platform with drive letters, when the location's
// first letter is not the current drive and no file of the upper-cased name exists, the upper-cased
// name with the current drive letter and at most 75 more characters. Nothing otherwise; never for an
// absolute POSIX path.
std::optional<std::string> RepairedDataLocation(const std::string& location, char driveLetter,
                                                bool (*fileExists)(const std::string&));

}  // namespace hadr
