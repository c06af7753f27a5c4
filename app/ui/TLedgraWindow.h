// The main window ("Halvek Analysis Data Research"): the status strip (user, work station, machine,
// counts and the three percentages), the tabs "Services" (the register grid XDBGrid1), "Detail" (the
// record panel), "Admin" (locked until the administrative prompt passes) and "Library EX", the
// "Save Desktop" box and the Exit commands, and the Help menu's About window.
//
// Thin: it fills the shell's display hooks, forwards tab changes and the Exit commands to the shell
// (ApplicationShell, which owns the behaviour and the run-time values) and shows what it says. The
// shell, its data module and the user interface are not owned and must outlive the window.
//
// Object names are the control names the rest of the program and the tests use: XDBGrid1,
// PageControl1, SaveDesktop, ExitButton, ExitProgramButton, Exit1 (File menu), AboutMVHADR1,
// UserLabel, WorkStationLabel, MachineLabel, WorkCount, TotalCount, PrimaryPercent, SecondaryPercent,
// DistributedPercent, AdminFields, AdminLockedLabel, Single1, Multiple1, Block1.
#pragma once

#include <QMainWindow>

#include "app/Startup.h"

class QCheckBox;
class QLabel;
class QTabWidget;
class QTableView;

namespace hadr::ui {

class DataSetTableModel;
class DetailPanel;
class TAboutProgram;

class TLedgraWindow : public QMainWindow {
    Q_OBJECT
public:
    TLedgraWindow(ApplicationShell& shell, UserInterface& ui, QWidget* parent = nullptr);
    ~TLedgraWindow() override;

    // The start-up of the window's creation. kEnded means the user ended the application at a prompt:
    // the caller must not show the window.
    StartupOutcome RunStartup();
    // The exit sequence of the Exit commands, then the window closes and the application quits.
    void ExitClick();
    // Text rows per grid line (1, 2 or 6), also stored as GridLinesCount.
    void SetGridLines(int lines);

    QTabWidget* PageControl() const { return m_pageControl; }
    QTableView* Grid() const { return m_grid; }
    DataSetTableModel* GridModel() const { return m_gridModel; }
    DetailPanel* Detail() const { return m_detail; }
    TAboutProgram* AboutWindow();
    // Set when the user ended the application at a prompt after start-up (the Admin tab).
    bool Ended() const { return m_ended; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    QWidget* BuildStatusStrip();
    QWidget* BuildServicesTab();
    QWidget* BuildAdminTab();
    QWidget* BuildLibraryTab();
    void InstallHooks();
    void TabChanged(int index);
    void ShowCounts(int totalCount, int workCount);
    void ShowAbout();
    void EndApplication();

    ApplicationShell& m_shell;
    UserInterface& m_ui;
    QTabWidget* m_pageControl = nullptr;
    QTableView* m_grid = nullptr;
    DataSetTableModel* m_gridModel = nullptr;
    DetailPanel* m_detail = nullptr;
    QCheckBox* m_saveDesktop = nullptr;
    QLabel* m_userLabel = nullptr;
    QLabel* m_workStationLabel = nullptr;
    QLabel* m_machineLabel = nullptr;
    QLabel* m_workCount = nullptr;
    QLabel* m_totalCount = nullptr;
    QWidget* m_adminFields = nullptr;
    QLabel* m_adminLockedLabel = nullptr;
    std::vector<QWidget*> m_libraryButtons;
    TAboutProgram* m_about = nullptr;
    int m_currentTab = 0;
    bool m_changingTab = false;
    bool m_ended = false;
};

}  // namespace hadr::ui
