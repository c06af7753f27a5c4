// The main window ("Halvek Analysis Data Research"): the status strip (user, work station, machine,
// counts and the three percentages), the tab control composed of the rooms' tabs in order ("Services"
// from views/ui, "Detail" from register/ui, "Admin" from here, "Library EX" from library/ui), the
// "Save Desktop" box and the Exit commands, the File menu (with "Compact") and the Help menu between
// which the tabs add theirs, the tabs' context menu the tabs fill, the Reports menu and the report
// commands (reports/ui) with the Services tab's "Dissemination" button, the sequence panel
// (register/ui/ChangeSeqPanel) that a Ctrl+click on the grid's DayChkSq cell opens, the Help menu's
// About window, and the progress panel of the administration commands below the tabs.
//
// Thin: it shows what the shell says (ShellWindow), attaches the tabs' steps to the shell and forwards
// tab changes and the Exit commands to it (ApplicationShell owns the behaviour and the run-time values).
// The shell, its data module and the user interface are not owned and must outlive the window.
//
// Object names are the control names the rest of the program and the tests use: PageControl1,
// SaveDesktop, ExitButton, Exit1 and Compact1 (File menu), AboutMVHADR1, UserLabel, WorkStationLabel,
// MachineLabel, WorkCount, TotalCount, pDEALink, pSignif, pValkyrie (the percentages), TabsPopup; the
// tabs name theirs.
#pragma once

#include <QMainWindow>
#include <memory>
#include <vector>

#include "analysis/AnalysisContext.h"
#include "app/ShellWindow.h"
#include "app/Startup.h"
#include "ui/MainWindowTab.h"
#include "ui/QtClipboard.h"

class QCheckBox;
class QLabel;
class QMenu;
class QTabWidget;
class QTableView;

namespace hadr::ui {

class AdminTab;
class ChangeSeqPanel;
class DataSetTableModel;
class DetailPanel;
class DetailTab;
class LibraryTab;
class MainMenus;
class MaintenancePanel;
class ReportCommands;
class PatternPanel;
class ServicesTab;
class TWordListForm;
class TAboutProgram;

class TLedgraWindow : public QMainWindow, public ShellWindow, public MainWindowCommands, private RegisterViewObserver {
    Q_OBJECT
public:
    TLedgraWindow(ApplicationShell& shell, UserInterface& ui, QWidget* parent = nullptr);
    ~TLedgraWindow() override;

    // The start-up of the window's creation. kEnded means the user ended the application at a prompt:
    // the caller must not show the window.
    StartupOutcome RunStartup();
    // The exit sequence of the Exit commands, then the window closes and the application quits.
    void ExitClick() override;
    void EndApplication() override;
    // The File menu's "Compact", with the window's input blocked while it runs.
    void CompactClick();
    // Text rows per grid line (1, 2 or 6), also stored as GridLinesCount.
    void SetGridLines(int lines);

    QTabWidget* PageControl() const { return m_pageControl; }
    DetailTab* DetailPage() const { return m_detail; }
    ServicesTab* ServicesPage() const { return m_services; }
    // The Reports menu's commands, and the report previews the analysis windows ask for.
    ReportCommands* Reports() const { return m_reports; }
    LibraryTab* LibraryPage() const { return m_library; }
    ChangeSeqPanel* SequencePanel() const { return m_changeSeq; }
    QMenu* TabsPopup() const { return m_tabsPopup; }
    QTableView* Grid() const;
    DataSetTableModel* GridModel() const;
    DetailPanel* Detail() const;
    TAboutProgram* AboutWindow();
    // The analysis windows: the pattern panel over the Services tab (its "Pattern Index" button), the
    // word list window made with the main window.
    PatternPanel* Patterns() const { return m_patternPanel; }
    TWordListForm* WordList() const { return m_wordList; }
    // Opens a new pattern index window (View > "Pattern Index").
    void OpenPatternIndex();
    AdminTab* Admin() const { return m_admin; }
    MaintenancePanel* AdminProgressPanel() const { return m_maintenancePanel; }
    // Set when the user ended the application at a prompt after start-up (the Admin tab).
    bool Ended() const { return m_ended; }

    // ShellWindow.
    void ShowIdentity(const std::string& user, const std::string& computer, const std::string& machine) override;
    void ShowCounts(int totalCount, int workCount) override;
    void SetSaveDesktop(bool ticked) override;
    void ShowAdminFields(bool shown) override;

private:
    // RegisterViewObserver: "Work Count:", "Total Count:" and the percentages of the register view.
    void CountsChanged(std::optional<int> totalCount, int workCount) override;
    // The sources of the pick lists also fill the Detail tab's "Clear Code:" list (CMB8).
    void PickListsChanged(const PickLists& lists) override;
    void RatiosChanged(const ViewRatios& ratios) override;
    void InformationPanelsShown(bool shown) override;
    void WireRegisterViews(QWidget* central);
    void WireAnalysis(MainMenus& menus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFileMenu(MainMenus& menus);
    void BuildHelpMenu(MainMenus& menus);
    QWidget* BuildStatusStrip();
    void TabChanged(int index);
    void ShowAbout();

    ApplicationShell& m_shell;
    QtClipboard m_clipboard;
    ServicesTab* m_services = nullptr;
    DetailTab* m_detail = nullptr;
    AdminTab* m_admin = nullptr;
    MaintenancePanel* m_maintenancePanel = nullptr;
    LibraryTab* m_library = nullptr;
    ReportCommands* m_reports = nullptr;
    std::vector<MainWindowTab*> m_tabs;  // in tab order; children of the window
    QTabWidget* m_pageControl = nullptr;
    QMenu* m_tabsPopup = nullptr;
    ChangeSeqPanel* m_changeSeq = nullptr;
    QCheckBox* m_saveDesktop = nullptr;
    QWidget* m_informationPanel = nullptr;
    QWidget* m_countPanel = nullptr;
    QLabel* m_userLabel = nullptr;
    QLabel* m_workStationLabel = nullptr;
    QLabel* m_machineLabel = nullptr;
    QLabel* m_workCount = nullptr;
    QLabel* m_totalCount = nullptr;
    QLabel* m_primaryPercent = nullptr;
    QLabel* m_secondaryPercent = nullptr;
    QLabel* m_distributedPercent = nullptr;
    TAboutProgram* m_about = nullptr;
    AnalysisContext m_analysis;
    // The analysis windows' "Global Report" and "Word Report" through the report commands.
    std::unique_ptr<hadr::AnalysisReports> m_analysisReports;
    PatternPanel* m_patternPanel = nullptr;
    TWordListForm* m_wordList = nullptr;
    int m_currentTab = 0;
    bool m_ended = false;
};

}  // namespace hadr::ui
