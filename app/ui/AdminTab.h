// The "Admin" tab: "Can Not Locate Configuration Files" while locked, the administrative fields
// (AdminFields) while the administrative prompt has unlocked it. Its steps are the shell's own
// (ApplicationShell::AdminSteps); the shell shows and hides the fields through the main window.
//
// The shell is not owned and must outlive the tab.
#pragma once

#include <QPointer>

#include "app/Startup.h"
#include "ui/MainWindowTab.h"

class QLabel;

namespace hadr::ui {

class AdminTab : public MainWindowTab {
public:
    explicit AdminTab(ApplicationShell& shell, QObject* parent = nullptr);

    QString Caption() const override { return QStringLiteral("Admin"); }
    QWidget* Page() override;
    ShellTab& Steps() override { return m_shell.AdminSteps(); }
    void CommitEdits() override {}
    void AddMenuItems(MainMenus&) override {}

    void ShowAdminFields(bool shown);

private:
    ApplicationShell& m_shell;
    QPointer<QWidget> m_page;  // owned by the main window's tab control once made
    QPointer<QWidget> m_fields;
    QPointer<QLabel> m_lockedLabel;
};

}  // namespace hadr::ui
