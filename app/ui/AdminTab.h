// The "Admin" tab: "Can Not Locate Configuration Files" while locked; while the administrative prompt
// has unlocked it, the administrative fields (AdminFields) bound to the configuration store's settings
// row, the instructions, and the buttons "Compact/Repair", "Change Password", "Save" and "Backup".
// Its steps are the shell's own (ApplicationShell::AdminSteps); the shell shows and hides the fields
// through the main window.
//
// Thin: the fields are filled from the core's AdminRecord when the tab unlocks and after each command;
// a button hands the typed fields to the core (ApplicationShell::Admin) with the main window's input
// blocked for the whole command, and fills the fields again. The password fields and the control answer
// are masked (MaskedPasswordEdit) and are emptied when the tab locks.
//
// Object names: AdminTab, AdminLockedLabel, AdminFields; ProgramPassword, DataPassword, DaysReset,
// ControlQuestion, ControlAnswer, DataLocation, AddChecksDate, StartChecksCount, MyIdCode, Machines;
// AdminCompactRepairButton, AdminChangePasswordButton, AdminSaveButton, AdminBackupButton.
//
// The shell and the window's commands are not owned and must outlive the tab.
#pragma once

#include <QPointer>

#include "admin/AdminRecord.h"
#include "app/Startup.h"
#include "ui/MainWindowTab.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace hadr::ui {

class MaskedPasswordEdit;

class AdminTab : public MainWindowTab {
public:
    AdminTab(ApplicationShell& shell, MainWindowCommands& commands, QObject* parent = nullptr);

    QString Caption() const override { return QStringLiteral("Admin"); }
    QWidget* Page() override;
    ShellTab& Steps() override { return m_shell.AdminSteps(); }
    void CommitEdits() override {}
    void AddMenuItems(MainMenus&) override {}

    void ShowAdminFields(bool shown);

    // The buttons.
    void SaveClick();
    void ChangePasswordClick();
    void BackupClick();
    void CompactRepairClick();

private:
    QWidget* BuildFields(QWidget* parent);
    void LoadFields();
    void ClearFields();
    AdminRecord TypedRecord() const;
    // Runs a command with the main window's input blocked, then fills the fields from the row.
    template <typename Command>
    void RunCommand(Command command);

    ApplicationShell& m_shell;
    MainWindowCommands& m_commands;
    QPointer<QWidget> m_page;  // owned by the main window's tab control once made
    QPointer<QWidget> m_fields;
    QPointer<QLabel> m_lockedLabel;
    MaskedPasswordEdit* m_programPassword = nullptr;
    MaskedPasswordEdit* m_dataPassword = nullptr;
    MaskedPasswordEdit* m_controlAnswer = nullptr;
    QLineEdit* m_daysReset = nullptr;
    QLineEdit* m_controlQuestion = nullptr;
    QLineEdit* m_location = nullptr;
    QLineEdit* m_addChecksDate = nullptr;
    QLineEdit* m_startChecksCount = nullptr;
    QLineEdit* m_idCode = nullptr;
    QLineEdit* m_machines = nullptr;
};

}  // namespace hadr::ui
