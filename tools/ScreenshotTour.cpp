#include "tools/ScreenshotTour.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <cstdio>
#include <cstdlib>

#include "admin/AdminTexts.h"
#include "analysis/PatternKeyTable.h"
#include "analysis/ui/PatternPanel.h"
#include "analysis/ui/TPatternIndex.h"
#include "analysis/ui/TWordListForm.h"
#include "app/Startup.h"
#include "app/ui/MaintenancePanel.h"
#include "app/ui/TAboutProgram.h"
#include "app/ui/TLedgraWindow.h"
#include "core/Clock.h"
#include "library/ui/LibraryTab.h"
#include "library/ui/TImportMVForm.h"
#include "register/ui/ChangeSeqPanel.h"
#include "register/ui/DetailTab.h"
#include "reports/ReportData.h"
#include "reports/ui/ActivityPanel.h"
#include "reports/ui/ReportCommands.h"
#include "reports/ui/ReportMailDialog.h"
#include "reports/ui/ReportPageView.h"
#include "reports/ui/ReportPreview.h"
#include "store/components/TABSTable.h"
#include "ui/DataSetTableModel.h"
#include "ui/QtText.h"
#include "ui/TAddPassWordForm.h"
#include "ui/TNewComputer.h"
#include "ui/TfrmWait.h"
#include "views/FilterCategory.h"
#include "views/ui/FilterPanels.h"
#include "views/ui/ServicesTab.h"

namespace hadr::ui {

namespace {

// Lets the window system lay out and paint a freshly shown window before it is grabbed.
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(40);
    }
}

class TourUserInterface : public UserInterface {
public:
    TourUserInterface(const Platform& platform, QString directory, std::string password)
        : m_platform(platform), m_directory(std::move(directory)), m_password(std::move(password)) {}

    bool Save(QWidget& widget, const char* fileName) {
        Settle();
        return Keep(widget.grab(), fileName);
    }

    // The screen where the window stands, so that a list dropped down over it (a window of its own)
    // shows too.
    bool SaveScreen(QWidget& window, const char* fileName) {
        Settle();
        const QRect area = window.frameGeometry();
        return Keep(QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()),
                    fileName);
    }

    bool Keep(const QPixmap& picture, const char* fileName) {
        QString path = QDir(m_directory).filePath(QString::fromLatin1(fileName));
        bool saved = picture.save(path);
        std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
        if (!saved) m_failed = true;
        return saved;
    }

    std::optional<std::string> AskPassword(const PasswordPromptRequest& request) override {
        TAddPassWordForm form(request, m_platform);
        form.Prepare();
        form.TypeText(m_password);
        form.show();
        if (!m_promptSaved) m_promptSaved = Save(form, "password-prompt.png");
        return m_password;
    }

    std::string AskChallenge(const std::string& question) override {
        TNewComputer window(question);
        window.show();
        m_challengeSaved = Save(window, "challenge.png");
        const char* answer = std::getenv("HADR_SCREENSHOT_ANSWER");
        return answer ? answer : "";
    }

    void ShowMessage(const std::string& text) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(ToQt(text)));
    }
    bool Confirm(const std::string& text) override {
        std::fprintf(stderr, "question (answered No): %s\n", qPrintable(ToQt(text)));
        return false;
    }
    void BeginProgress(const std::string&) override {}
    bool Progress(int) override { return true; }
    void EndProgress() override {}

    bool ChallengeSaved() const { return m_challengeSaved; }
    bool Failed() const { return m_failed; }

private:
    const Platform& m_platform;
    QString m_directory;
    std::string m_password;
    bool m_promptSaved = false;
    bool m_challengeSaved = false;
    bool m_failed = false;
};

// The record entry panels: the sequence panel over the grid, the Detail defaults panel, the phone panel
// and a continuation record. The continuation is made in a transaction that is rolled back once it is
// pictured, so that the demo data stays as it was.
void RecordEntryPictures(TLedgraWindow& window, ApplicationShell& shell, TourUserInterface& ui) {
    window.PageControl()->setCurrentIndex(0);
    window.GridModel()->MoveToRow(2);
    window.SequencePanel()->Open();
    ui.Save(window, "sequence-panel.png");
    window.SequencePanel()->hide();

    window.PageControl()->setCurrentIndex(1);
    DetailTab& detail = *window.DetailPage();
    detail.SetClick();
    ui.Save(window, "detail-defaults.png");
    detail.SetClick();
    detail.ExtractPhonesClick();
    ui.Save(window, "phone-panel.png");
    if (QWidget* phone = window.findChild<QWidget*>(QStringLiteral("PhonePanel"))) phone->hide();

    TDataModule1& data = shell.Data();
    const int dayCounter = shell.Values().dayCounter;
    data.RegisterData.StartTransaction();
    detail.DuplicateCurrentClick();
    ui.Save(window, "detail-continuation.png");
    data.RegisterData.Rollback();
    shell.Values().dayCounter = dayCounter;
    data.RegisterTable.Refresh();
    data.lcAdminD.Refresh();
    detail.Navigate(0);
}

// The analysis windows: the pattern panel and key entry panel over the Services tab, a pattern index
// window after a run with a phone-number key, and the word list window's two tabs after Get Word List
// and Store All. The key, the index rows and the permanent words are made in a transaction of the
// dictionary store that is rolled back once they are pictured (the run keeps the index's rows: "Clear
// Current Index" is unticked); the temporary word list, PatternText.txt and WordExt.txt are what the
// commands leave in the data folder.
void AnalysisPictures(TLedgraWindow& window, ApplicationShell& shell, TourUserInterface& ui) {
    TDataModule1& data = shell.Data();
    data.ExternalDict.StartTransaction();
    data.PatKey.Open();
    AddPatternKey(data.PatKey, "Street names", ">*Street", ui);
    AddPatternKey(data.PatKey, "Capitals", ">^^", ui);
    AddPatternKey(data.PatKey, "Phone numbers", "(((-((((", ui);
    window.PageControl()->setCurrentIndex(0);
    PatternPanel& panel = *window.Patterns();
    if (panel.isHidden()) panel.Toggle();
    panel.IndicatorClick(panel.KeyModel()->rowCount() - 1);
    ui.Save(window, "pattern-panel.png");
    panel.NewEditClick();
    panel.KeyEntry()->NameBox()->setText(QStringLiteral("Case numbers"));
    panel.KeyEntry()->KeyBox()->setText(QStringLiteral(">>-(((("));
    ui.Save(window, "key-entry-panel.png");
    panel.KeyEntry()->CloseClick();
    if (auto* clear = panel.findChild<QCheckBox*>(QStringLiteral("ClearCurrentIndexBox"))) clear->setChecked(false);
    panel.GenerateIndexClick();
    if (auto* index = window.findChild<TPatternIndex*>()) {
        ui.Save(*index, "pattern-index.png");
        index->DeleteClick();
        ui.Save(*index, "pattern-index-delete.png");
        index->close();
    }
    TWordListForm& words = *window.WordList();
    window.PageControl()->setCurrentIndex(1);
    data.RegisterTable.First();
    words.GetWordListClick();
    words.StoreAllClick();
    for (int tab = 0; tab < 2; ++tab) {
        Settle();
        words.Tabs()->setCurrentIndex(tab);
        ui.Save(words, tab == 0 ? "word-list.png" : "word-list-temp.png");
    }
    words.hide();
    data.ExternalDict.Rollback();
    data.PatKey.Refresh();
    data.PatScanDB.Refresh();
    data.WordTAB.Refresh();
    if (!panel.isHidden()) panel.hide();
    window.PageControl()->setCurrentIndex(0);
}

// The reports: the activity panel with the chart of a run over every end date, the preview of each
// template on the demo data, and the e-mail dialog. The run rewrites the STATS rows.
void ReportPictures(TLedgraWindow& window, ApplicationShell& shell, TourUserInterface& ui) {
    ReportCommands& reports = *window.Reports();
    window.PageControl()->setCurrentIndex(0);
    ActivityPanel& panel = *reports.Panel();
    panel.SetDates(QDate(1990, 1, 1), QDate::currentDate());
    panel.ShowPanel();
    Settle();
    if (auto* byDates = panel.findChild<QPushButton*>(QStringLiteral("ByDatesButton"))) byDates->click();
    if (ReportPreview* stats = reports.LastPreview()) {
        stats->FinishPreparing();
        stats->SetZoomText(QStringLiteral("Page width"));
        ui.Save(*stats, "preview-StatReport.png");
        stats->Pages()->GoToPage(stats->Report().PageCount() - 1);
        ui.Save(*stats, "preview-StatReport-chart.png");
        stats->close();
    }
    panel.ShowPanel();
    ui.Save(window, "activity-panel.png");
    panel.hide();

    const std::pair<ReportCommandId, const char*> commands[] = {
        {ReportCommandId::kDissemination, "preview-DisemmREPORT.png"},
        {ReportCommandId::kReference, "preview-MVReferenceReport.png"},
        {ReportCommandId::kReferrerList, "preview-ReferListReport.png"},
        {ReportCommandId::kDistribution, "preview-ProgramLinkReport.png"},
        {ReportCommandId::kGlobalReport, "preview-PatCharReport.png"},
        {ReportCommandId::kWordReport, "preview-WordListReport.png"},
    };
    for (const auto& [command, file] : commands) {
        ReportPreview* preview = reports.Run(command);
        if (!preview) continue;
        preview->FinishPreparing();
        preview->SetZoomText(QStringLiteral("Page width"));
        ui.Save(*preview, file);
        if (command == ReportCommandId::kDissemination) {
            // Several referrers are in view: the dialog says so.
            ReportMailDialog mail(reports.Session(), CountReferrers(shell.Data().RegisterTable), preview);
            mail.show();
            ui.Save(mail, "mail-dialog.png");
        }
        preview->close();
    }
}

// The Library EX tab with the template library chosen (its catalogue row), the file browser pane, a
// preview of the last 30 days' records, and the import window. The catalogue row is added in a
// transaction rolled back afterwards, and "Show All" ends the preview, so the demo data stays as it was.
void LibraryPictures(TLedgraWindow& window, ApplicationShell& shell, TourUserInterface& ui) {
    window.PageControl()->setCurrentIndex(3);
    LibraryTab& library = *window.LibraryPage();
    TDataModule1& data = shell.Data();
    data.RegisterData.StartTransaction();
    library.ChooseFromBrowser(ToQt(shell.Values().libraryTemplatePath));
    ui.Save(window, "library-ex-catalogue.png");
    if (auto* browse = window.findChild<QAbstractButton*>(QStringLiteral("ExportActivity"))) browse->click();
    ui.Save(window, "library-ex-browser.png");
    if (auto* abort = window.findChild<QAbstractButton*>(QStringLiteral("CancelPickLibrary"))) abort->click();
    if (auto* dates = window.findChild<QListWidget*>(QStringLiteral("CheckListBox2")))
        dates->item(0)->setCheckState(Qt::Checked);
    library.PreviewClick();
    ui.Save(window, "library-ex-preview.png");
    {
        TImportMVForm form(library.Context(), &window);
        form.show();
        ui.Save(form, "library-import.png");
        form.close();
    }
    library.ShowAllClick();
    data.RegisterData.Rollback();
    data.LibList.Refresh();
    data.LibraryData.Close();
}

// The unlocked Admin tab (its passwords masked), the progress panel of its commands as a Backup shows
// it, and the engine's wait window as a repair shows it 500 ms after its start. Nothing is run: the
// panel and the window are shown as the commands show them.
void AdminPictures(TLedgraWindow& window, TourUserInterface& ui) {
    window.PageControl()->setCurrentIndex(2);
    ui.Save(window, "admin-unlocked.png");
    MaintenancePanel& panel = *window.AdminProgressPanel();
    panel.Show(AdminText::kBackingUp);
    panel.Move(40);
    ui.Save(window, "admin-progress-panel.png");
    panel.Hide();

    TfrmWait wait(&window);
    wait.SetPosition(20);
    wait.Start(QStringLiteral("Repairing Database..."));
    wait.ShowTimerFired();
    ui.Save(wait, "wait-window.png");
    wait.Finish();
    window.PageControl()->setCurrentIndex(0);
}

// The register views: the rows in one, two and six lines, each filter panel, the work list, a search
// filtered by "X", the duplicates view and the e-mail panel. The duplicate marks are written in a
// transaction rolled back once pictured, and the view is shown whole again at the end.
void ViewPictures(TLedgraWindow& window, ApplicationShell& shell, TourUserInterface& ui) {
    ServicesTab& services = *window.ServicesPage();
    window.PageControl()->setCurrentIndex(0);
    const int lines = shell.Values().gridLinesCount;
    const struct {
        int lines;
        const char* file;
    } rows[] = {{1, "rows-single.png"}, {2, "rows-multiple.png"}, {6, "rows-block.png"}};
    for (const auto& row : rows) {
        window.SetGridLines(row.lines);
        ui.Save(window, row.file);
    }
    window.SetGridLines(lines);

    // The panels with a list are pictured with the list dropped down, as the user chooses from it.
    const auto dropped = [&](QComboBox* list, const char* file) {
        if (!list || list->count() == 0) return ui.Save(window, file);
        list->showPopup();
        const bool saved = ui.SaveScreen(window, file);
        list->hidePopup();
        return saved;
    };
    services.OpenDatePanel(FilterCategory::kStartDate);
    ui.Save(window, "filter-dates.png");
    services.DatePanel()->hide();
    services.OpenReferrerPanel();
    dropped(services.ReferrerPanel()->List(), "filter-referrer.png");
    services.ReferrerPanel()->hide();
    services.FilterSourceClick();
    dropped(services.SourcePanel()->List(), "filter-source.png");
    services.SourcePanel()->hide();
    services.OpenTypePanel();
    dropped(services.TypePanel()->List(), "filter-type.png");
    services.TypePanel()->hide();

    services.ToggleWorkList();
    ui.Save(window, "work-list.png");
    services.ToggleWorkList();

    services.SearchBox()->setText(QStringLiteral("ncic"));
    services.FindClick();
    services.FilterSearchClick();
    ui.Save(window, "search-result.png");
    services.ShowAllClick();
    services.SearchBox()->clear();

    TDataModule1& data = shell.Data();
    data.RegisterData.StartTransaction();
    services.CheckDuplicatesClick();
    ui.Save(window, "duplicates.png");
    data.RegisterData.Rollback();
    data.RegisterTable.Refresh();
    services.ShowAllClick();

    services.ToggleEmailPanel();
    ui.Save(window, "email-panel.png");
    services.ToggleEmailPanel();

    window.PageControl()->setCurrentIndex(1);
    if (auto* filter = window.findChild<QPushButton*>(QStringLiteral("SelectSourceButton"))) {
        filter->click();
        dropped(services.DetailSourcePanel()->List(), "filter-detail-source.png");
        filter->click();
    }
    window.PageControl()->setCurrentIndex(0);
}

}  // namespace

int RunScreenshotTour(TDataModule1& dataModule, const Platform& platform, const std::string& directory,
                      const std::string& password) {
    QString folder = QString::fromStdString(directory);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
        return 1;
    }
    TourUserInterface ui(platform, folder, password);
    ApplicationShell shell(dataModule, ui, SystemClock::Instance(), platform);
    TLedgraWindow window(shell, ui);
    QElapsedTimer timer;
    timer.start();
    StartupOutcome outcome = window.RunStartup();
    const qint64 startupMs = timer.elapsed();
    if (outcome == StartupOutcome::kEnded || outcome == StartupOutcome::kNoConfiguration) {
        std::fprintf(stderr, "start-up did not open the stores (wrong password or no LedgroD.abs here)\n");
        return 1;
    }
    timer.restart();
    window.show();
    QApplication::processEvents();
    std::printf("start-up %lld ms (prompts included), first screen of the grid %lld ms\n",
                static_cast<long long>(startupMs), static_cast<long long>(timer.elapsed()));
    const char* const tabFiles[] = {"main-services.png", "main-detail.png", "main-admin.png", "main-library-ex.png"};
    for (int tab = 0; tab < 4; ++tab) {
        window.PageControl()->setCurrentIndex(tab);
        if (tab == 0) window.Grid()->setFocus();
        ui.Save(window, tabFiles[tab]);
    }
    window.PageControl()->setCurrentIndex(0);
    const int lines = shell.Values().gridLinesCount;
    window.SetGridLines(6);
    ui.Save(window, "main-services-block.png");
    window.SetGridLines(lines);
    RecordEntryPictures(window, shell, ui);
    AnalysisPictures(window, shell, ui);
    ReportPictures(window, shell, ui);
    LibraryPictures(window, shell, ui);
    AdminPictures(window, ui);
    ViewPictures(window, shell, ui);

    // A known machine is not challenged at start-up; the window is shown here all the same.
    if (!ui.ChallengeSaved()) {
        std::string question;
        if (quorvane::TField* field =
                dataModule.lcAdminD.Active() ? dataModule.lcAdminD.FindField("sQuestion") : nullptr)
            question = field->AsString();
        TNewComputer challenge(question.empty() ? std::string("What is the control question?") : question);
        challenge.show();
        ui.Save(challenge, "challenge.png");
    }

    TAboutProgram* about = window.AboutWindow();
    about->show();
    while (about->TimerRunning()) about->Tick();
    ui.Save(*about, "about.png");
    return ui.Failed() ? 1 : 0;
}

}  // namespace hadr::ui
