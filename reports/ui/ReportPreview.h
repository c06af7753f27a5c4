// The report preview: the pages of a report painted on demand (ReportPageView) while the rest are still
// being prepared in steps, so the first page shows at once however long the report; a page list,
// navigation (first, prior, page number, next, last), zoom (100 % at first, page width, whole page),
// find, print to the default printer through the print dialog, page setup, the export menu with every
// export and the settings last given to each, quick export where the template offers it, and e-mail.
//
// The preview walks its data set while it prepares (display updates off, the position put back at the
// end), so it is modal until every page is prepared. Every export asks before it replaces a file.
//
// Not offered: opening or saving prepared reports, editing pages, and the report designer's tools.
//
// Object names for tests and screenshots: ReportPreview, ReportPages, PageList, PageNumber, ZoomBox,
// FindText, and the actions PrintAction, PageSetupAction, ExportMenu, QuickExportAction, MailAction,
// FindNextAction, FirstPageAction, PriorPageAction, NextPageAction, LastPageAction.
#pragma once

#include <QMainWindow>
#include <QPrinter>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Clock.h"
#include "core/RunTimeValues.h"
#include "reports/ReportData.h"
#include "reports/ReportSession.h"
#include "reports/render/PreparedReport.h"
#include "reports/render/ReportEngine.h"
#include "reports/render/ReportExport.h"
#include "reports/render/ReportTemplate.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QSpinBox;
class QTimer;

namespace hadr::ui {

class PageListModel;
class ReportPageView;

class ReportPreview : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        bool quickExport = false;
        // Records and referrers of the report's register data, for the e-mail dialog's warning (counted
        // when the dialog opens); none for other data.
        std::function<ReferrerCount()> countReferrers;
    };
    // The preview of `layout` over `rows`; the session keeps the export settings and is not owned.
    ReportPreview(report::ReportTemplate layout, std::unique_ptr<ReportDataSet> rows, report::ReportVariables variables,
                  LocalDateTime now, ReportSession& session, RunTimeValues values, Options options,
                  QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Prepares every page that is left (the exports and the printer need them all); false when the
    // user stopped it.
    bool FinishPreparing();
    bool Prepared() const;
    const report::PreparedReport& Report() const;
    ReportPageView* Pages() const { return m_pages; }

    // Writes the report to a file without a dialog; false when stopped or the file could not be written
    // (the message shown).
    bool ExportTo(ExportFormat format, const QString& path);
    // Adds a page holding one picture (a chart) after the report's pages, which must all be prepared.
    void AppendPicturePage(const QImage& picture);
    // Runs when the window closes, once (the "DissmPDF" command's export).
    void SetOnClose(std::function<void(ReportPreview&)> onClose) { m_onClose = std::move(onClose); }

    // The commands of the buttons.
    void Print();
    void PageSetup();
    void ExportWithDialog(ExportFormat format);
    void QuickExport();
    void Mail();
    bool FindNext(const QString& text);
    void SetZoomText(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildToolBar(bool quickExport);
    void PrepareStep();
    void PagesArrived();
    void ShowPage(int page);
    report::ExportSettings Settings() const;
    std::string ProposedFile(ExportFormat format) const;

    report::ReportTemplate m_layout;
    std::unique_ptr<ReportDataSet> m_rows;
    std::unique_ptr<report::ReportEngine> m_engine;  // until every page is prepared
    report::PreparedReport m_report;                 // from then on
    ReportSession& m_session;
    RunTimeValues m_values;
    Options m_options;
    QPrinter m_printer;
    ReportPageView* m_pages = nullptr;
    PageListModel* m_pageModel = nullptr;
    QListView* m_pageList = nullptr;
    QSpinBox* m_pageNumber = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoom = nullptr;
    QLineEdit* m_findText = nullptr;
    QTimer* m_prepareTimer = nullptr;
    int m_findPage = 0;
    int m_findItem = -1;
    std::function<void(ReportPreview&)> m_onClose;
};

}  // namespace hadr::ui
