// The Admin tab's commands over the data module: Save administrative record, Change Password, Backup
// and Compact/Repair (also the File menu's "Compact"), with the closing and reopening of the stores
// around them. hadr-cli runs the same commands (and their cores: StoreBackup.h, StoreRepair.h).
//
// Every store is reopened with the password it carries (RunTimeValues::storePasswords), never with one
// read from a settings row. The progress panel is shown while Change Password, Backup and
// Compact/Repair run and hidden at their end on every path. Engine and file errors are shown through
// the UserInterface and end the command; nothing is thrown. Passwords are never shown or logged.
//
// Ownership: the data module, run-time values, interface and clock are not owned and must outlive this
// object; so must an attached panel and opened-library source.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "admin/AdminRecord.h"
#include "admin/OpenedLibrary.h"
#include "admin/ProgressPanel.h"
#include "admin/StoreReencryption.h"
#include "core/Clock.h"
#include "core/RunTimeValues.h"
#include "core/UserInterface.h"
#include "register/DataModule.h"

namespace hadr {

enum class SaveOutcome {
    kSaved,
    kRefused,  // the location names no store file, or the row would not take the fields (shown)
    kEnded,    // the user ended the application at the data store's password prompt
};

// Where RegisterData stands after Backup or Compact/Repair: on the configuration store (the unlocked
// Admin tab), on the data store (the File menu's Compact while the tab is locked), or closed (hadr-cli).
enum class StoresAfter { kConfiguration, kDataStore, kClosed };

struct PasswordChangeRequest {
    // The new program access password, put into the settings row with the change (hadr-cli). Without
    // one, the row's adPassword as "Save" left it is the new password (the Admin tab).
    std::optional<std::string> newProgramPassword;
    // Library stores to re-encrypt besides the library template and the library last opened.
    std::vector<std::string> libraries;
    StoresAfter after = StoresAfter::kConfiguration;
};

class Administration {
public:
    Administration(TDataModule1& data, RunTimeValues& values, UserInterface& ui, const Clock& clock);

    void AttachPanel(ProgressPanel& panel) { m_panel = &panel; }
    // The library last opened; the library the user last chose in this run unless set.
    void SetOpenedLibrary(const OpenedLibrary& library) { m_openedLibrary = &library; }
    void SetFreeSpaceProbe(FreeSpaceProbe probe) { m_freeSpace = std::move(probe); }

    // The settings row as the tab shows it: lcAdminD's current row (empty fields when it is closed).
    AdminRecord Record();

    // Save administrative record: the typed fields go into the configuration store's settings row when
    // the location they name (DataLocation.h) is an existing store file, which then becomes the data
    // store path; the run-time values follow the row. A new location asks for the data store's password.
    SaveOutcome Save(const AdminRecord& typed);

    // Change Password: every store goes from the password it carries to the one the next start-up will
    // use (the configuration store to the new program password; the data store, dictionary, library
    // template and libraries to the data password when one is set, else the program password), all or
    // nothing (StoreReencryption.h). The settings row gets the trimmed passwords. On a failure every
    // store is changed back and the row names the passwords the stores carry again. True when every
    // store ended under its target ("ALL DONE..." shown).
    bool ChangePassword(const PasswordChangeRequest& request = {});

    // Backup of the data store and the dictionary into the next rotating slot; no message on success,
    // one per failed copy. True when every copy was made.
    bool Backup(StoresAfter after = StoresAfter::kConfiguration);

    // Compact/Repair of the data store and the dictionary. The repair's result is shown when records or
    // fields were lost or the repair failed. True when both were rebuilt without loss.
    bool CompactRepair(StoresAfter after);

private:
    struct Reconnection;

    ProgressPanel& Panel() { return *m_panel; }
    std::string Carried(const std::string& storePath, const std::string& fallback) const;
    void OpenConfigurationRow();
    void CloseStores();
    void Reconnect(StoresAfter after, bool withRegister);
    void ShowError(const std::exception& error);

    TDataModule1& m_data;
    RunTimeValues& m_values;
    UserInterface& m_ui;
    const Clock& m_clock;
    NoProgressPanel m_noPanel;
    ProgressPanel* m_panel = &m_noPanel;
    LastChosenLibrary m_lastChosenLibrary{m_values};
    const OpenedLibrary* m_openedLibrary = &m_lastChosenLibrary;
    FreeSpaceProbe m_freeSpace = AvailableSpace;
};

// Blanks and control characters trimmed at both ends, as passwords are trimmed before a store gets them.
std::string TrimPassword(const std::string& text);

}  // namespace hadr
