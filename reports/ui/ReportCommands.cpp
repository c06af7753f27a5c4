/*
 * Connects report menu actions to Run. For a command, Run looks up its setup and template, opens
 * the table behind the template's data set, lets the command prepare the session, opens the rows,
 * and shows a ReportPreview. The activity report has two steps. The panel's buttons call
 * RunActivity, which computes statistics, stores the period texts in m_session and the statistics
 * in m_lastStatistics, then calls Run, which appends a chart page from those statistics.
 * Exceptions from data access are caught and shown through Warn instead of propagating.
 */
#include "reports/ui/ReportCommands.h"

#include <QAction>
#include <QImage>
#include <QMenu>

#include "reports/DisseminationText.h"
#include "reports/ReportData.h"
#include "reports/render/ReportRun.h"
#include "reports/render/templates/ReportTemplates.h"
#include "reports/ui/ActivityPanel.h"
#include "reports/ui/ReportPreview.h"
#include "store/common/Dates.h"
#include "store/platform/Windows1252.h"
#include "ui/MainMenus.h"
#include "views/RecordOrder.h"

namespace hadr::ui {

namespace {

// Converts a picker's date into the store's day number from its year, month and day.
int32_t DayNumber(const QDate& date) {
    return quorvane::DayNumberFromCivil(date.year(), date.month(), date.day());
}

// The commands whose preview gets the quick export option; every other command shows its preview
// without it.
bool OffersQuickExport(ReportCommandId command) {
    switch (command) {
        case ReportCommandId::kDistribution:
        case ReportCommandId::kActivity:
        case ReportCommandId::kReference:
        case ReportCommandId::kGlobalReport:
        case ReportCommandId::kWordReport:
            return true;
        default:
            return false;
    }
}

}  // namespace

ReportCommands::ReportCommands(TDataModule1& data, RunTimeValues& values, FilteredRegisterView& view,
                               const Clock& clock, UserInterface& ui, QWidget* window, QWidget* panelPage)
    : QObject(window), m_data(data), m_values(values), m_view(view), m_clock(clock), m_ui(ui), m_window(window) {
    // The panel floats over `panelPage`, starts with both dates set to today, and routes its two
    // report buttons to RunActivity.
    m_panel = new ActivityPanel(panelPage);
    m_panel->SetPlace({260, 70});
    const QDate today = QDate::currentDate();
    m_panel->SetDates(today, today);
    m_panel->SetRunHandler([this](bool quarter) { RunActivity(quarter); });
}

void ReportCommands::AddMenuItems(MainMenus& menus) {
    QMenu* reports = menus.Menu(QStringLiteral("&Reports"));
    // Each action gets an object name so it can be found by name. Its handler uses the commands
    // object as context, so triggers stop once that object is destroyed.
    auto add = [this](QMenu* menu, const char* name, const QString& text, std::function<void()> run) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, std::move(run));
        return action;
    };
    add(reports, "Dissemnation1", QStringLiteral("Dissemnation"), [this] { Run(ReportCommandId::kDissemination); });
    add(reports, "Reference1", QStringLiteral("Reference"), [this] { Run(ReportCommandId::kReference); });
    add(reports, "RefererList1", QStringLiteral("Referer List"), [this] { Run(ReportCommandId::kReferrerList); });
    add(reports, "DistributionReport1", QStringLiteral("Distribution Report"),
        [this] { Run(ReportCommandId::kDistribution); });
    reports->addSeparator();
    add(reports, "GenerateActivityReport1", QStringLiteral("Generate Activity Report"), [this] { m_panel->Toggle(); });
    add(reports, "ViewActivityReport1", QStringLiteral("View Activity Report"),
        [this] { Run(ReportCommandId::kActivity); });

    QMenu* popup = menus.TabsPopup();
    // Without a tabs pop-up, only the Reports menu items exist.
    if (!popup) return;
    QMenu* disseminate = popup->addMenu(QStringLiteral("Disseminate"));
    disseminate->setObjectName(QStringLiteral("Disseminate1"));
    add(disseminate, "MSWord1", QStringLiteral("MS Word"), [this] { Run(ReportCommandId::kDissemination); });
    add(disseminate, "DissmHTML1", QStringLiteral("DissmHTML"), [] {});
    add(disseminate, "Text1", QStringLiteral("Text"), [this] { Run(ReportCommandId::kDisseminateText); });
    add(disseminate, "DissmPDF1", QStringLiteral("DissmPDF"), [this] { Run(ReportCommandId::kDisseminatePdf); });
    QMenu* lists = popup->addMenu(QStringLiteral("Lists"));
    lists->setObjectName(QStringLiteral("Lists1"));
    add(lists, "Referrers1", QStringLiteral("Referrers"), [this] { Run(ReportCommandId::kReferrerList); });
}

ReportPreview* ReportCommands::Run(ReportCommandId command) {
    const ReportCommandSetup setup = CommandSetup(command);
    report::ReportTemplate layout = report::TemplateNamed(setup.templateName);
    std::unique_ptr<ReportDataSet> rows;
    ReportPreview::Options options;
    options.quickExport = OffersQuickExport(command);
    try {
        // The table is opened if it is not already active. The command's preparation runs next,
        // and the rows are opened only after it.
        quorvane::TABSTable* table = DataSetBehind(m_data, layout.dataSet);
        if (!table->Active()) table->Open();
        report::PrepareReportCommand(command, m_data, m_values, m_session);
        rows = OpenReportData(m_data, layout.dataSet);
        // A referrer count for the preview is offered only when the template reads the register
        // table itself.
        if (table == &m_data.RegisterTable)
            options.countReferrers = [this] { return CountReferrers(m_data.RegisterTable); };
    } catch (const std::exception& e) {
        Warn(QString::fromStdString(e.what()));
        return nullptr;
    }
    auto* preview = new ReportPreview(std::move(layout), std::move(rows), m_session.Variables(m_values), m_clock.Now(),
                                      m_session, m_values, std::move(options), m_window);
    if (preview->Prepared() && preview->Report().PageCount() == 0) {
        // StatReport over an empty STATS has no page at all.
        preview->close();
        Warn(QStringLiteral("The report has no pages."));
        return nullptr;
    }
    // A chart page is added only to the activity report. It also needs a statistics run to have
    // succeeded earlier in this session and the preview to finish preparing. The image is 960 ×
    // 680 pixels, titled with the period text from m_session.string1.
    if (command == ReportCommandId::kActivity && m_lastStatistics && preview->FinishPreparing()) {
        const QString title = QStringLiteral("Checks per type and sub-group. ") +
                              QString::fromStdString(quorvane::Windows1252ToUtf8(m_session.string1));
        preview->AppendPicturePage(ActivityChartImage(*m_lastStatistics, title, QSize(960, 680)));
    }
    if (command == ReportCommandId::kDisseminatePdf) {
        // When a PDF dissemination preview closes, it exports itself to the file name the session
        // proposes for PDF.
        preview->SetOnClose([this](ReportPreview& closing) {
            const std::string file = m_session.ProposedFile(ExportFormat::kPdf, "DisemmREPORT", m_values);
            closing.ExportTo(ExportFormat::kPdf, QString::fromStdString(quorvane::Windows1252ToUtf8(file)));
        });
    }
    // m_lastPreview is a QPointer, so it reads as null once the preview object is destroyed.
    m_lastPreview = preview;
    preview->show();
    return preview;
}

void ReportCommands::ShowPatternIndexReport(const std::string& dataFolder) {
    // The preview is created first. The session is then prepared again with a copy of the values;
    // m_values itself keeps its data folder.
    Run(ReportCommandId::kGlobalReport);
    // The window names the folder of the three file exports; the preview reads them from the session.
    RunTimeValues values = m_values;
    // An empty folder leaves the copy's data folder unchanged.
    if (!dataFolder.empty()) values.dataFolder = dataFolder;
    m_session.Prepare(ReportCommandId::kGlobalReport, values);
}

ReportPreview* ReportCommands::LastPreview() const {
    return m_lastPreview.data();
}

void ReportCommands::RunActivity(bool quarter) {
    // The quarter button uses only the From date; the dates button uses both From and To. No
    // period means nothing happens and no message is shown.
    const std::optional<StatisticsPeriod> period =
        quarter ? QuarterPeriod(DayNumber(m_panel->From()))
                : DatesPeriod(DayNumber(m_panel->From()), DayNumber(m_panel->To()));
    if (!period) return;
    try {
        // Both tables the statistics read are opened here if they are not active yet.
        if (!m_data.PatKey.Active()) m_data.PatKey.Open();
        if (!m_data.gSTATS.Active()) m_data.gSTATS.Open();
        const StatisticsRun run = RunActivityReport(m_view, m_data.PatKey, m_data.gSTATS, *period, quarter);
        m_session.string1 = run.period.string1;
        m_session.string2 = run.string2;
        m_panel->ShowChart(run.statistics);
        // The statistics and session texts change only when the run succeeds. After an exception,
        // the previous statistics stay, and the report is not shown.
        m_lastStatistics = run.statistics;
    } catch (const std::exception& e) {
        Warn(QString::fromStdString(e.what()));
        return;
    }
    // The report runs only after the statistics are stored, because Run's chart page reads
    // m_lastStatistics.
    Run(ReportCommandId::kActivity);
}

std::string ReportCommands::WriteDissemination() {
    constexpr int kReferrerOrder = 3;
    try {
        // The order code is stored in the values before the table is reordered. It stays set even
        // if a later step throws.
        m_values.currentOrderCode = kReferrerOrder;
        ApplyRecordOrder(m_data.RegisterTable, kReferrerOrder);
        // The file lands in the data folder under a name made from the compact date and the
        // clock's current day.
        const std::string path =
            m_values.dataFolder + "/" + DisseminationFileName(m_values.compactDate, m_clock.Now().day);
        WriteDisseminationText(m_data.RegisterTable, path);
        return path;
    } catch (const std::exception& e) {
        Warn(QString::fromStdString(e.what()));
    }
    // An empty path marks failure; the message was already shown.
    return {};
}

void ReportCommands::Warn(const QString& text) {
    // The text is passed on as UTF-8 through QString::toStdString.
    m_ui.ShowMessage(text.toStdString());
}

}  // namespace hadr::ui
