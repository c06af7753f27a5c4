/*
 * Runs the Admin tab's commands against the data module's databases, tables and queries. Each
 * store command closes the stores, calls a core routine (re-encryption, backup or repair), then
 * reopens RegisterData on the configuration or data store with the password remembered in
 * storePasswords, else the run-time password. Save writes the typed fields into the settings row
 * and moves the run-time values to match. Change Password plans each store file with its target
 * password, re-encrypts them, and on failure rewrites the row to name what the stores still carry.
 * Guard objects keep display updates off and the progress panel up for each command's span.
 */
#include "admin/Administration.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "admin/AdminTexts.h"
#include "admin/DataLocation.h"
#include "admin/StoreBackup.h"
#include "admin/StoreRepair.h"
#include "core/ActivityLog.h"
#include "core/PasswordPrompt.h"
#include "core/StoreFiles.h"
#include "store/common/Value.h"
#include "store/components/TABSTable.h"

namespace hadr {

namespace {

using quorvane::TABSTable;

std::string Text(TABSTable& row, const char* field) {
    return row.FieldByName(field).AsString();
}

// Display updates of the register view and the settings row off while the stores are closed and opened.
class UpdatesOff {
public:
    explicit UpdatesOff(TDataModule1& data) : m_data(data) {
        m_data.RegisterTable.DisableControls();
        m_data.lcAdminD.DisableControls();
    }
    // Enables in the reverse order of disabling; copying is deleted so each disable is paired with
    // exactly one enable, also when the command throws.
    ~UpdatesOff() {
        m_data.lcAdminD.EnableControls();
        m_data.RegisterTable.EnableControls();
    }
    UpdatesOff(const UpdatesOff&) = delete;
    UpdatesOff& operator=(const UpdatesOff&) = delete;

private:
    TDataModule1& m_data;
};

// Only a pending edit or insert is cancelled; a row in browse state is left as it is.
void CancelEdit(quorvane::TDataSet& dataSet) {
    try {
        if (dataSet.State() == quorvane::dsEdit || dataSet.State() == quorvane::dsInsert) dataSet.Cancel();
    } catch (...) {
        // The error that ended the command is the one to show.
    }
}

// Parent folder of a slash-separated path: "/d/ledger.abs" gives "/d", "/ledger.abs" gives "/",
// and a bare name gives an empty string.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// An empty path or an existing file is left alone; a path whose existence cannot be checked counts
// as missing. Append mode creates the file without truncating it, and a failed open throws with
// errno.
void CreateLogIfMissing(const std::string& logPath) {
    std::error_code error;
    if (logPath.empty() || std::filesystem::exists(logPath, error)) return;
    std::ofstream log(logPath, std::ios::app | std::ios::binary);
    if (!log) throw std::system_error(errno, std::generic_category(), "Cannot open file \"" + logPath + "\"");
}

// The settings fields a password change writes, as they were before it.
struct RowSnapshot {
    // PW2, PW2D and PW0D as they were before re-encryption, so a failed change can put them back
    // once the row-writing step has posted.
    quorvane::Value pw2, pw2d, pw0d;
};

}  // namespace

// Bytes up to and including space count as blanks; the unsigned cast keeps Windows-1252 bytes from
// 0x80 up as password characters. "  pw\t" gives "pw"; an all-blank text gives "".
std::string TrimPassword(const std::string& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
    return text.substr(first, last - first);
}

Administration::Administration(TDataModule1& data, RunTimeValues& values, UserInterface& ui, const Clock& clock)
    : m_data(data), m_values(values), m_ui(ui), m_clock(clock) {}

// Every open below goes through this: the password this run remembers the store carries, else the
// fallback.
std::string Administration::Carried(const std::string& storePath, const std::string& fallback) const {
    return m_values.storePasswords.CarriedOr(storePath, fallback);
}

void Administration::ShowError(const std::exception& error) {
    m_ui.ShowMessage(error.what());
}

AdminRecord Administration::Record() {
    if (!m_data.lcAdminD.Active()) return {};
    return ReadAdminRecord(m_data.lcAdminD);
}

// Skips the reopen when RegisterData is already connected to the configuration store and lcAdminD
// is open, so repeated calls keep the live connection. The password is remembered only after Open
// returns, so a failed open leaves storePasswords unchanged.
void Administration::OpenConfigurationRow() {
    RunTimeValues& v = m_values;
    quorvane::TABSDatabase& database = m_data.RegisterData;
    if (database.Connected() && m_data.lcAdminD.Active() &&
        StorePasswords::SameStore(database.DatabaseFileName(), v.configurationPath)) {
        return;
    }
    database.Close();
    database.SetDatabaseFileName(v.configurationPath);
    const std::string password = Carried(v.configurationPath, v.programPassword);
    database.SetPassword(password);
    database.Open();
    v.storePasswords.Remember(v.configurationPath, password);
    m_data.lcAdminD.Open();
}

void Administration::CloseStores() {
    m_data.RegisterData.Close();
    m_data.ExternalDict.Close();
    m_data.LibraryData.Close();
}

// With kClosed only the stores are closed. Otherwise RegisterData is reopened on the configuration
// or data store, then lcAdminD and the three lookup queries; withRegister adds the register table
// and, when a dictionary path is set, ExternalDict.
void Administration::Reconnect(StoresAfter after, bool withRegister) {
    RunTimeValues& v = m_values;
    if (after == StoresAfter::kClosed) {
        CloseStores();
        return;
    }
    const bool onConfiguration = after == StoresAfter::kConfiguration;
    const std::string& path = onConfiguration ? v.configurationPath : v.dataStorePath;
    quorvane::TABSDatabase& database = m_data.RegisterData;
    database.Close();
    database.SetDatabaseFileName(path);
    const std::string password = Carried(path, onConfiguration ? v.programPassword : v.dataPassword);
    database.SetPassword(password);
    database.Open();
    v.storePasswords.Remember(path, password);
    if (withRegister) m_data.RegisterTable.Open();
    m_data.lcAdminD.Open();
    // Each query is closed and opened again so it re-runs against the database just reopened.
    for (quorvane::TABSQuery* query : {&m_data.ReferrNames, &m_data.ReferEmail, &m_data.SourceQuery}) {
        query->Close();
        query->Open();
    }
    if (withRegister && !v.dictionaryPath.empty()) {
        quorvane::TABSDatabase& dictionary = m_data.ExternalDict;
        dictionary.SetDatabaseFileName(v.dictionaryPath);
        const std::string dictionaryPassword = Carried(v.dictionaryPath, v.dataPassword);
        dictionary.SetPassword(dictionaryPassword);
        dictionary.Open();
        v.storePasswords.Remember(v.dictionaryPath, dictionaryPassword);
    }
}

// ---- Save administrative record ----

SaveOutcome Administration::Save(const AdminRecord& typed) {
    RunTimeValues& v = m_values;
    const std::string location = CheckedDataLocation(typed.location);
    const std::string previousPath = v.dataStorePath;
    // Kept before the prompt below can change lastEnteredPassword; lastEnteredPassword is restored
    // from it later, and Change Password writes it into PW2.
    v.savedPassword = v.lastEnteredPassword;

    bool written = false;
    try {
        if (!DataLocationExists(location)) {
            m_ui.ShowMessage(AdminText::kIncorrectLocation + location);
        } else {
            if (!m_data.lcAdminD.Active()) OpenConfigurationRow();
            TABSTable& row = m_data.lcAdminD;
            const int32_t today = m_clock.Today();
            // The register is closed while the tab is unlocked; after a Backup it shows the
            // configuration store's register.
            const int count = m_data.RegisterTable.Active() ? m_data.RegisterTable.RecordCount() : 0;
            // AddRecCount holds the number of register rows present at this save (0 with the
            // register closed); PW0D and AddRecDate both get today's date.
            row.Edit();
            PutEditableFields(row, typed, location);
            row.FieldByName("PW0D").SetAsDate(today);
            row.FieldByName("AddRecDate").SetAsDate(today);
            row.FieldByName("AddRecCount").SetAsString(std::to_string(count));
            row.Post();
            written = true;
            // The run-time values follow the row as it now holds them; the location is the one checked.
            v.controlAnswer = Text(row, "EDBPassword");
            v.programPassword = Text(row, "adPassword");
            v.dataPassword = Text(row, "PW1");
            v.dataStorePath = location;
            // Read back as an integer, DaysReset is the value the row converted from the typed
            // text.
            v.daysReset = row.FieldByName("DaysReset").AsInteger();
            v.userIdCode = Text(row, "DayChkSq");
            v.dataFolder = FolderOf(location);
            v.logPath = JoinPath(v.dataFolder, kActivityLogFileName);
            CreateLogIfMissing(v.logPath);
        }
    } catch (const std::exception& error) {
        // Cancelled before the message so the row does not stay in edit state with half-written
        // fields.
        CancelEdit(m_data.lcAdminD);
        ShowError(error);
        return SaveOutcome::kRefused;
    }
    // A blank data password means the data stores share the program password; this also runs when
    // the save was refused.
    if (v.dataPassword.empty()) v.dataPassword = v.programPassword;
    if (!written) return SaveOutcome::kRefused;

    // Only a changed data store path asks for the new store's password; false from the prompt
    // means the user ended the application.
    if (v.dataStorePath != previousPath) {
        if (!RunPasswordPrompt(m_ui, v, PromptLine::kChangeDataStore + v.dataStorePath, v.knownMachines)) {
            return SaveOutcome::kEnded;
        }
        v.dictionaryPath = JoinPath(v.dataFolder, kDictionaryFileName);
        v.libraryTemplatePath = JoinPath(v.dataFolder, kLibraryTemplateFileName);
        m_data.ExternalDict.SetDatabaseFileName(v.dictionaryPath);
        m_data.LibraryData.SetDatabaseFileName(v.libraryTemplatePath);
        // The stores of the new folder open with this password when the tab is left, unless this run
        // knows the password one of them carries.
        m_data.RegisterData.SetPassword(v.lastEnteredPassword);
        m_data.ExternalDict.SetPassword(v.lastEnteredPassword);
        v.dataPassword = v.lastEnteredPassword;
        // Once it has served as the new folder's store password, lastEnteredPassword goes back to
        // its value from the start of Save.
        if (v.lastEnteredPassword != v.savedPassword) v.lastEnteredPassword = v.savedPassword;
    }

    // Saved passwords the stores do not carry yet take effect with Change Password.
    const std::string program = TrimPassword(typed.programPassword);
    // A blank data password targets the program password, as Change Password also does.
    const std::string dataTarget =
        TrimPassword(typed.dataPassword).empty() ? program : TrimPassword(typed.dataPassword);
    // Example: the configuration store is remembered as carrying "old" and "new" is typed, so the
    // reminder is shown; an unremembered configuration password also compares unequal. The data
    // store counts only when its password is known and it is a different file.
    bool awaitChange = v.storePasswords.Find(v.configurationPath) != program;
    if (std::optional<std::string> data = v.storePasswords.Find(v.dataStorePath);
        data && !StorePasswords::SameStore(v.dataStorePath, v.configurationPath)) {
        awaitChange = awaitChange || *data != dataTarget;
    }
    if (awaitChange) m_ui.ShowMessage(AdminText::kSavedPasswordsReminder);
    return SaveOutcome::kSaved;
}

// ---- Change Password ----

namespace {

// The stores of an installation with the passwords they carry and are to carry, each file once.
class StorePlan {
public:
    // False when a file already in the plan is to get another password.
    bool Add(const std::string& path, const std::string& carried, const std::string& target, quorvane::FileSystem& fs) {
        // An unset path (no dictionary or template) is skipped as a success.
        if (path.empty()) return true;
        for (const StoreToReencrypt& store : stores) {
            // A file already planned keeps its first entry and is accepted again only with the
            // same target: data store equal to the configuration store, program "a" and data "b"
            // gives false.
            if (StorePasswords::SameStore(store.path, path)) return store.target == target;
        }
        stores.push_back({path, carried, target, &fs});
        return true;
    }
    // Entries follow the order ChangePassword adds them: configuration, data store, dictionary,
    // then libraries.
    std::vector<StoreToReencrypt> stores;
};

}  // namespace

bool Administration::ChangePassword(const PasswordChangeRequest& request) {
    RunTimeValues& v = m_values;
    // Both guards are declared outside the try, so their destructors run on every return and after
    // the catch.
    PanelShown shown(Panel(), AdminText::kPanelDefault);
    UpdatesOff updates(m_data);
    try {
        OpenConfigurationRow();
        TABSTable& row = m_data.lcAdminD;
        // Without a requested password, the row's adPassword as Save left it becomes the new
        // password.
        const std::string program = TrimPassword(request.newProgramPassword.value_or(Text(row, "adPassword")));
        // dataTyped is what PW1 gets (blank stays blank); dataTarget is what the data-side stores
        // get.
        const std::string dataTyped = TrimPassword(Text(row, "PW1"));
        const std::string dataTarget = dataTyped.empty() ? program : dataTyped;
        // Checked before any store is closed or planned, so nothing changes.
        if (program.empty()) {
            m_ui.ShowMessage(AdminText::kBlankPassword);
            Reconnect(request.after, false);
            return false;
        }

        StorePlan plan;
        quorvane::FileSystem& registerFs = m_data.RegisterData.GetFileSystem();
        quorvane::FileSystem& libraryFs = m_data.LibraryData.GetFileSystem();
        // The && stops adding once one Add has failed.
        bool oneTarget =
            plan.Add(v.configurationPath, Carried(v.configurationPath, v.programPassword), program, registerFs);
        oneTarget =
            oneTarget && plan.Add(v.dataStorePath, Carried(v.dataStorePath, v.dataPassword), dataTarget, registerFs);
        oneTarget = oneTarget && plan.Add(v.dictionaryPath, Carried(v.dictionaryPath, v.dataPassword), dataTarget,
                                          m_data.ExternalDict.GetFileSystem());
        std::vector<std::string> libraries;
        // The template and the library last opened are taken when they exist; the next start-up does
        // not need them. Libraries asked for by name must be there.
        if (!v.libraryTemplatePath.empty() && libraryFs.Exists(v.libraryTemplatePath))
            libraries.push_back(v.libraryTemplatePath);
        if (std::optional<std::string> last = m_openedLibrary->LastOpened(); last && libraryFs.Exists(*last))
            libraries.push_back(*last);
        // Requested libraries are taken without an existence check.
        libraries.insert(libraries.end(), request.libraries.begin(), request.libraries.end());
        // The library last opened carries the password that opened it (remembered); a library store this
        // run has not opened carries the password LibraryData was given.
        for (const std::string& library : libraries) {
            oneTarget =
                oneTarget && plan.Add(library, Carried(library, m_data.LibraryData.Password()), dataTarget, libraryFs);
        }
        if (!oneTarget) {
            m_ui.ShowMessage(AdminText::kSharedStoreTwoPasswords);
            Reconnect(request.after, false);
            return false;
        }

        RowSnapshot before{row.FieldByName("PW2").Value(), row.FieldByName("PW2D").Value(),
                           row.FieldByName("PW0D").Value()};
        // The files are re-encrypted with every store closed.
        CloseStores();
        bool rowChanged = false;
        const ReencryptionReport report = ReencryptStores(
            plan.stores, m_freeSpace,
            [&] {
                OpenConfigurationRow();
                TABSTable& settings = m_data.lcAdminD;
                const int32_t today = m_clock.Today();
                try {
                    settings.Edit();
                    settings.FieldByName("PW0D").SetAsDate(today);
                    if (TrimPassword(Text(settings, "PW2")) != program) {
                        settings.FieldByName("PW2").SetAsString(v.savedPassword);
                        settings.FieldByName("PW2D").SetAsDate(today);
                    }
                    settings.FieldByName("adPassword").SetAsString(program);
                    settings.FieldByName("PW1").SetAsString(dataTyped);
                    settings.Post();
                } catch (...) {
                    // A failed Post leaves rowChanged false, so the failure path below does not
                    // restore the snapshot.
                    CancelEdit(settings);
                    throw;
                }
                rowChanged = true;
                CloseStores();
            },
            [&](int percentDone) { Panel().Move(percentDone); });
        // Runs whatever the outcome, so the reopens below use the carried password each plan entry
        // now holds.
        for (const StoreToReencrypt& store : plan.stores) v.storePasswords.Remember(store.path, store.carried);

        if (report.done) {
            v.programPassword = program;
            v.dataPassword = dataTarget;
            // The dictionary and library databases get the target so their next opens match the
            // re-encrypted files.
            m_data.ExternalDict.SetPassword(dataTarget);
            m_data.LibraryData.SetPassword(dataTarget);
            Reconnect(request.after, false);
            m_ui.ShowMessage(AdminText::kAllDone);
            return true;
        }

        std::string message = AdminText::kPasswordChangeFailed + report.failedStore + ": " + report.failure;
        for (const std::string& store : report.notChangedBack) {
            message += "\r\n" + store + " " + AdminText::kNotChangedBack;
        }
        // The settings name the passwords the stores carry now, so that the next start-up opens them.
        OpenConfigurationRow();
        // configurationCarried falls back to programPassword, and dataCarried to
        // configurationCarried when the data store's password is not remembered.
        const std::string configurationCarried = Carried(v.configurationPath, v.programPassword);
        const std::string dataCarried = Carried(v.dataStorePath, configurationCarried);
        try {
            row.Edit();
            row.FieldByName("adPassword").SetAsString(configurationCarried);
            // PW1 stays blank when both carry the same password, so the blank-means-program rule
            // reproduces it at the next start-up.
            row.FieldByName("PW1").SetAsString(dataCarried == configurationCarried ? std::string() : dataCarried);
            if (rowChanged) {
                row.FieldByName("PW2").SetValue(before.pw2);
                row.FieldByName("PW2D").SetValue(before.pw2d);
                row.FieldByName("PW0D").SetValue(before.pw0d);
            }
            row.Post();
        } catch (...) {
            CancelEdit(row);
            m_ui.ShowMessage(message);
            throw;
        }
        v.programPassword = configurationCarried;
        v.dataPassword = dataCarried;
        m_ui.ShowMessage(message + "\r\n" + AdminText::kPasswordsKept);
        Reconnect(request.after, false);
    } catch (const std::exception& error) {
        // Any error, including one from Reconnect, cancels a pending row edit and is shown; the
        // method then returns false.
        CancelEdit(m_data.lcAdminD);
        ShowError(error);
    }
    return false;
}

// ---- Backup ----

bool Administration::Backup(StoresAfter after) {
    RunTimeValues& v = m_values;
    PanelShown shown(Panel(), AdminText::kBackingUp);
    UpdatesOff updates(m_data);
    bool copied = false;
    try {
        CloseStores();
        const BackupResult result = BackupStores(m_data.RegisterData.GetFileSystem(), v.dataStorePath, v.dictionaryPath,
                                                 [&](int percentDone) { Panel().Move(percentDone); });
        for (const BackupCopy& copy : result.copies) {
            if (copy.error) m_ui.ShowMessage(AdminText::kBackupFailed + copy.source + ": " + *copy.error);
        }
        // The result comes from AllCopied; the messages above are only for failed copies.
        copied = result.AllCopied();
    } catch (const std::exception& error) {
        ShowError(error);
    }
    // Reconnect has its own try so the stores reopen even when the backup threw; a reconnect error
    // makes the result false.
    try {
        Reconnect(after, true);
    } catch (const std::exception& error) {
        ShowError(error);
        copied = false;
    }
    return copied;
}

// ---- Compact/Repair ----

bool Administration::CompactRepair(StoresAfter after) {
    RunTimeValues& v = m_values;
    PanelShown shown(Panel(), v.dataStorePath + "\n" + AdminText::kCompacting);
    UpdatesOff updates(m_data);
    bool clean = true;
    try {
        CloseStores();
        struct Target {
            std::string path;
            quorvane::FileSystem& fs;
        };
        // The data store is always a target; the dictionary only when its path is set.
        std::vector<Target> targets{{v.dataStorePath, m_data.RegisterData.GetFileSystem()}};
        if (!v.dictionaryPath.empty()) targets.push_back({v.dictionaryPath, m_data.ExternalDict.GetFileSystem()});
        const int count = static_cast<int>(targets.size());
        for (int i = 0; i < count; ++i) {
            const Target& target = targets[static_cast<size_t>(i)];
            // Overall progress splits evenly across targets: with two targets, 50% into the second
            // gives (100 + 50) / 2 = 75.
            const RepairOutcome outcome =
                RepairStoreFile(target.fs, target.path, Carried(target.path, v.dataPassword),
                                [&](int percentDone) { Panel().Move((i * 100 + percentDone) / count); });
            if (outcome.error) {
                // An error the repair raised ends the command; the store is as it was.
                m_ui.ShowMessage(*outcome.error);
                clean = false;
                break;
            }
            // Not replaced: the rebuild failed and its result text says why; the loop still goes
            // on to the next store.
            if (!outcome.replaced) {
                m_ui.ShowMessage(AdminText::kRepairFailed + outcome.path + ":\r\n" + outcome.resultText);
                clean = false;
            } else if (!outcome.resultText.empty()) {
                // Replaced with a non-empty result text: records were dropped or fields emptied,
                // which also makes the result false.
                m_ui.ShowMessage(AdminText::kRepairLost + outcome.path + ": " + std::to_string(outcome.recordsLost) +
                                 " records left out, " + std::to_string(outcome.fieldsLost) + " fields emptied.\r\n" +
                                 outcome.resultText);
                clean = false;
            }
        }
    } catch (const std::exception& error) {
        ShowError(error);
        clean = false;
    }
    try {
        // As in Backup, the stores are reopened whatever happened above.
        Reconnect(after, true);
    } catch (const std::exception& error) {
        ShowError(error);
        clean = false;
    }
    return clean;
}

}  // namespace hadr
