// The report commands of the main window and of the analysis windows: each prepares its data as the
// command does (the register's order, the export settings: ReportSession), then shows the template in
// a preview (ReportPreview).
//
// Menus it adds (MainMenus): Reports ▸ "Dissemnation", "Reference", "Referer List", "Distribution
// Report", "Generate Activity Report" (shows or hides the activity panel), "View Activity Report"; and on
// the main window's tabs pop-up "Disseminate" ▸ "MS Word", "DissmHTML" (no action), "Text", "DissmPDF"
// (the PDF written to the program folder when its preview closes), and "Lists" ▸ "Referrers".
//
// The analysis windows' "Global Report" and "Word Report" reach the PatCharReport and WordListReport
// previews through AnalysisReports (analysis/AnalysisReports.h), which the shell hands to the windows.
//
// Failures show as the user interface's messages. The data module, values, view, clock and user interface are not owned
// and must outlive the commands.
#pragma once

#include <QObject>
#include <QPointer>
#include <optional>

#include "analysis/AnalysisReports.h"
#include "core/Clock.h"
#include "core/RunTimeValues.h"
#include "core/UserInterface.h"
#include "register/DataModule.h"
#include "reports/ActivityStatistics.h"
#include "reports/ReportSession.h"
#include "views/FilteredRegisterView.h"

class QWidget;

namespace hadr::ui {

class ActivityPanel;
class MainMenus;
class ReportPreview;

class ReportCommands : public QObject, public AnalysisReports {
    Q_OBJECT
public:
    // `window` is the main window: the previews' parent; `panelPage` the widget the activity panel floats over.
    ReportCommands(TDataModule1& data, RunTimeValues& values, FilteredRegisterView& view, const Clock& clock,
                   UserInterface& ui, QWidget* window, QWidget* panelPage);

    void AddMenuItems(MainMenus& menus);

    // Runs a command and shows its preview; nullptr when there is nothing to show (StatReport without
    // rows) or the data could not be read (the message shown).
    ReportPreview* Run(ReportCommandId command);
    // AnalysisReports: "Global Report" (PatCharReport over PatScanDB, its three file exports in
    // `dataFolder`) and "Word Report" (WordListReport over WordTAB), as filtered and ordered.
    void ShowPatternIndexReport(const std::string& dataFolder) override;
    void ShowWordReport() override { Run(ReportCommandId::kWordReport); }

    // The Services tab's "Dissemination": the register ordered by referrer (order code 3), the view
    // written as the dissemination text in the data folder. The file's path; empty on failure (shown).
    std::string WriteDissemination();

    ActivityPanel* Panel() const { return m_panel; }
    ReportSession& Session() { return m_session; }
    // The preview last shown while it is open; nullptr after it closed.
    ReportPreview* LastPreview() const;
    // The statistics of the last run, which StatReport's preview follows with a chart page.
    const std::optional<ActivityStatistics>& LastStatistics() const { return m_lastStatistics; }

private:
    void RunActivity(bool quarter);
    void Warn(const QString& text);

    TDataModule1& m_data;
    RunTimeValues& m_values;
    FilteredRegisterView& m_view;
    const Clock& m_clock;
    UserInterface& m_ui;
    QWidget* m_window;
    ReportSession m_session;
    ActivityPanel* m_panel = nullptr;
    QPointer<ReportPreview> m_lastPreview;
    std::optional<ActivityStatistics> m_lastStatistics;
};

}  // namespace hadr::ui
