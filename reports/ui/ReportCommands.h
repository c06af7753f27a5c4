// The report commands of the main window and of the analysis windows: each prepares its data as the
// command does (the register's order, the export settings: ReportSession), then shows the template in
// a preview (ReportPreview).
//
// Menus it adds (MainMenus): Reports ▸ "Dissemnation", "Reference", "Referer List", "Distribution
// Report", "Generate Activity Report" (shows or hides the activity panel), "View Activity Report"; and on
// the main window's tabs pop-up "Disseminate" ▸ "MS Word", "DissmHTML" (no action), "Text", "DissmPDF"
// (the PDF written to the program folder when its preview closes), and "Lists" ▸ "Referrers".
//
// The analysis windows' "Global Report" and "Word Report" reach ShowPatCharReport and ShowWordListReport
// through AnalysisReports, which the shell wires to the windows' buttons.
//
// Failures show as the user interface's messages. The data module, values, view, clock and user interface are not owned
// and must outlive the commands.
#pragma once

#include <QObject>
#include <QPointer>

#include "core/Clock.h"
#include "core/RunTimeValues.h"
#include "core/UserInterface.h"
#include "register/DataModule.h"
#include "reports/ReportSession.h"
#include "views/FilteredRegisterView.h"

class QWidget;

namespace hadr::ui {

class ActivityPanel;
class MainMenus;
class ReportPreview;

// What the analysis windows ask of the reports: the previews of their two templates over their data
// sets as filtered and ordered at the moment.
class AnalysisReports {
public:
    virtual ~AnalysisReports() = default;
    // "Global Report": PatCharReport over the pattern index (PatScanDB).
    virtual ReportPreview* ShowPatCharReport() = 0;
    // "Word Report": WordListReport over the permanent word list (WordTAB).
    virtual ReportPreview* ShowWordListReport() = 0;
};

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
    ReportPreview* ShowPatCharReport() override { return Run(ReportCommandId::kGlobalReport); }
    ReportPreview* ShowWordListReport() override { return Run(ReportCommandId::kWordReport); }

    // The Services tab's "Dissemination": the register ordered by referrer (order code 3), the view
    // written as the dissemination text in the data folder. The file's path; empty on failure (shown).
    std::string WriteDissemination();

    ActivityPanel* Panel() const { return m_panel; }
    ReportSession& Session() { return m_session; }
    // The preview last shown while it is open; nullptr after it closed.
    ReportPreview* LastPreview() const;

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
};

}  // namespace hadr::ui
