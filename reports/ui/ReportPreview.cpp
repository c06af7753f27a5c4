/*
 * A main window that prepares a report in steps and shows its pages while the rest are still
 * coming. A ReportEngine over the template and data set prepares a batch of rows on each
 * PrepareStep call, first from the constructor and then from a zero-interval timer, and
 * PagesArrived then updates the page list, spin box, count label and page view. When the engine is
 * done, its result moves into m_report, the engine and data set are released and the window stops
 * being modal; Report() and Prepared() tell which of the two holds the pages. Print, the exports
 * and e-mail first call FinishPreparing, which runs the remaining batches under a progress dialog.
 */
#include "reports/ui/ReportPreview.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "reports/ReportMail.h"
#include "reports/render/PagePainter.h"
#include "reports/render/ReportExport.h"
#include "reports/render/ReportFind.h"
#include "reports/ui/ReportMailDialog.h"
#include "reports/ui/ReportPageView.h"
#include "store/platform/Windows1252.h"

namespace hadr::ui {

// "Page 1", "Page 2", ... for as many pages as are prepared, without a string per page.
class PageListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    // Growing inserts only the new rows, so the list keeps its selection and scroll position as
    // pages arrive (3 to 5 inserts rows 3 and 4); shrinking resets the whole model; an equal count
    // changes nothing.
    void SetCount(int count) {
        if (count > m_count) {
            beginInsertRows({}, m_count, count - 1);
            m_count = count;
            endInsertRows();
        } else if (count < m_count) {
            beginResetModel();
            m_count = count;
            endResetModel();
        }
    }
    // A valid parent has no children, which keeps the model a flat list.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_count; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        // Rows are zero-based and labels one-based: row 0 reads "Page 1".
        return QStringLiteral("Page %1").arg(index.row() + 1);
    }

private:
    int m_count = 0;
};

namespace {

// Rows prepared per step: small enough that the window answers between steps.
constexpr int kRowsPerStep = 150;

// Each entry becomes a combo item as a percent (0.25 gives "25%"), and SetZoomText turns that text
// back into the factor.
const double kZooms[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

// Gives a QFileDialog filter of the form "title (*extension)" for one export format.
QString FileFilter(ExportFormat format) {
    return QStringLiteral("%1 (*%2)")
        .arg(QString::fromLatin1(ExportTitle(format)), QString::fromLatin1(ExportExtension(format)));
}

}  // namespace

// m_engine is declared after m_layout and m_rows, so it is destroyed before them even though it is
// built from references to both.
ReportPreview::ReportPreview(report::ReportTemplate layout, std::unique_ptr<ReportDataSet> rows,
                             report::ReportVariables variables, LocalDateTime now, ReportSession& session,
                             RunTimeValues values, Options options, QWidget* parent)
    : QMainWindow(parent),
      m_layout(std::move(layout)),
      m_rows(std::move(rows)),
      m_session(session),
      m_values(std::move(values)),
      m_options(std::move(options)) {
    setObjectName(QStringLiteral("ReportPreview"));
    // The window deletes itself once closed, so the caller must not keep a pointer to it past
    // closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);
    // Application-modal only while the data set is being walked; PrepareStep lowers this to
    // non-modal once every page is prepared.
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Preview - %1").arg(QString::fromStdString(m_layout.name)));
    m_engine = std::make_unique<report::ReportEngine>(m_layout, *m_rows, std::move(variables), now);

    m_pages = new ReportPageView(this);
    m_pageModel = new PageListModel(this);
    m_pageList = new QListView(this);
    m_pageList->setObjectName(QStringLiteral("PageList"));
    m_pageList->setModel(m_pageModel);
    m_pageList->setUniformItemSizes(true);
    m_pageList->setMaximumWidth(140);
    connect(m_pageList, &QListView::clicked, this, [this](const QModelIndex& index) { ShowPage(index.row()); });
    auto* split = new QSplitter(this);
    split->addWidget(m_pageList);
    split->addWidget(m_pages);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);
    BuildToolBar(m_options.quickExport);
    // The blocker keeps setValue from firing valueChanged, which would call ShowPage and scroll
    // the view back to where it already is.
    connect(m_pages, &ReportPageView::CurrentPageChanged, this, [this](int page) {
        const QSignalBlocker quiet(m_pageNumber);
        m_pageNumber->setValue(page + 1);
        m_pageList->setCurrentIndex(m_pageModel->index(page));
    });
    // The view reads the engine's growing result until PrepareStep moves it into m_report and
    // repoints the view with MoveReport.
    m_pages->SetReport(&m_engine->Result());

    // The first pages at once, the rest in steps while the window answers.
    m_prepareTimer = new QTimer(this);
    // A zero interval fires whenever the event queue is empty, so one batch runs between each
    // round of user input.
    m_prepareTimer->setInterval(0);
    connect(m_prepareTimer, &QTimer::timeout, this, &ReportPreview::PrepareStep);
    // The first batch runs at once so the first pages show when the window opens; the timer starts
    // only if that batch did not finish the report.
    PrepareStep();
    if (!Prepared()) m_prepareTimer->start();
    resize(980, 860);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::BuildToolBar(bool quickExport) {
    QToolBar* bar = addToolBar(QStringLiteral("Preview"));
    bar->setMovable(false);
    // Adds a toolbar action with an object name for tests and connects it to slot; it returns the
    // action so callers can add a shortcut or tooltip.
    auto action = [&](const char* name, const QString& text, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    action("PrintAction", QStringLiteral("Print"), [this] { Print(); })->setShortcut(QKeySequence::Print);
    action("PageSetupAction", QStringLiteral("Page Setup"), [this] { PageSetup(); });

    auto* exportMenu = new QMenu(QStringLiteral("Export"), this);
    exportMenu->setObjectName(QStringLiteral("ExportMenu"));
    for (ExportFormat format : kAllExportFormats) {
        QAction* a = exportMenu->addAction(QString::fromLatin1(ExportTitle(format)) + QStringLiteral("..."));
        a->setObjectName(QStringLiteral("Export_%1").arg(QString::fromLatin1(ExportWord(format))));
        connect(a, &QAction::triggered, this, [this, format] { ExportWithDialog(format); });
    }
    exportMenu->addSeparator();
    QAction* mail = exportMenu->addAction(QStringLiteral("E-mail..."));
    mail->setObjectName(QStringLiteral("MailAction"));
    connect(mail, &QAction::triggered, this, [this] { Mail(); });
    auto* exportButton = new QToolButton(bar);
    exportButton->setText(QStringLiteral("Export"));
    exportButton->setMenu(exportMenu);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(exportButton);
    if (quickExport) action("QuickExportAction", QStringLiteral("Quick Export"), [this] { QuickExport(); });
    bar->addSeparator();

    m_zoom = new QComboBox(bar);
    m_zoom->setObjectName(QStringLiteral("ZoomBox"));
    for (double zoom : kZooms) m_zoom->addItem(QStringLiteral("%1%").arg(zoom * 100));
    m_zoom->addItem(QStringLiteral("Page width"));
    m_zoom->addItem(QStringLiteral("Whole page"));
    // Only selects the item; the view already starts at zoom 1.0, and textActivated below fires on
    // user choices alone.
    m_zoom->setCurrentText(QStringLiteral("100%"));
    connect(m_zoom, &QComboBox::textActivated, this, &ReportPreview::SetZoomText);
    bar->addWidget(m_zoom);
    bar->addSeparator();

    m_findText = new QLineEdit(bar);
    m_findText->setObjectName(QStringLiteral("FindText"));
    m_findText->setPlaceholderText(QStringLiteral("Find"));
    m_findText->setMaximumWidth(180);
    bar->addWidget(m_findText);
    QAction* findNext = action("FindNextAction", QStringLiteral("Find Next"), [this] {
        if (!FindNext(m_findText->text())) statusBar()->showMessage(QStringLiteral("Not found."), 4000);
    });
    findNext->setShortcut(QKeySequence::FindNext);
    // Typing new text restarts the search at the first page; programmatic changes to the text do
    // not trigger this.
    connect(m_findText, &QLineEdit::textEdited, this, [this] {
        m_findPage = 0;
        m_findItem = -1;
    });
    // Enter in the find box runs the same action as the Find Next button.
    connect(m_findText, &QLineEdit::returnPressed, findNext, &QAction::trigger);
    bar->addSeparator();

    action("FirstPageAction", QStringLiteral("|<"), [this] { ShowPage(0); })->setToolTip(QStringLiteral("First page"));
    action("PriorPageAction", QStringLiteral("<"), [this] {
        ShowPage(m_pages->CurrentPage() - 1);
    })->setToolTip(QStringLiteral("Prior page"));
    m_pageNumber = new QSpinBox(bar);
    m_pageNumber->setObjectName(QStringLiteral("PageNumber"));
    // Stays 1 to 1 until PagesArrived widens it, so an empty report still shows page 1.
    m_pageNumber->setRange(1, 1);
    // The spin box is one-based and the view zero-based.
    connect(m_pageNumber, &QSpinBox::valueChanged, this, [this](int page) { ShowPage(page - 1); });
    bar->addWidget(m_pageNumber);
    m_pageCount = new QLabel(bar);
    bar->addWidget(m_pageCount);
    action("NextPageAction", QStringLiteral(">"), [this] {
        ShowPage(m_pages->CurrentPage() + 1);
    })->setToolTip(QStringLiteral("Next page"));
    action("LastPageAction", QStringLiteral(">|"), [this] {
        ShowPage(Report().PageCount() - 1);
    })->setToolTip(QStringLiteral("Last page"));
}

const report::PreparedReport& ReportPreview::Report() const {
    // While preparing, the pages live in the engine's result; afterwards in m_report.
    return m_engine ? m_engine->Result() : m_report;
}

bool ReportPreview::Prepared() const {
    // Prepared means the engine is gone, which happens only in PrepareStep (or on close).
    return !m_engine;
}

void ReportPreview::PrepareStep() {
    // Harmless to call again after the last batch, whether from the timer or FinishPreparing.
    if (!m_engine) return;
    bool done = false;
    try {
        done = m_engine->PrepareSome(kRowsPerStep);
    } catch (const std::exception& e) {
        m_prepareTimer->stop();
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
        done = true;
    }
    if (done) {
        // Every page is here: the data set goes back to its record and the window lets go of the program.
        m_report = std::move(m_engine->Result());
        m_engine.reset();
        // The data set goes only after the engine, which was built over a reference to it.
        m_rows.reset();
        m_pages->MoveReport(&m_report);
        m_prepareTimer->stop();
        setWindowModality(Qt::NonModal);
    }
    // Runs after the last batch too, so the count label loses its trailing "+".
    PagesArrived();
}

void ReportPreview::PagesArrived() {
    const int count = Report().PageCount();
    m_pageModel->SetCount(count);
    m_pageNumber->setRange(1, std::max(1, count));
    // Shows " of 12+" while pages are still coming and " of 12" once all are prepared.
    m_pageCount->setText(QStringLiteral(" of %1%2").arg(count).arg(Prepared() ? QString() : QStringLiteral("+")));
    m_pages->PagesAdded();
    statusBar()->showMessage(Prepared() ? QStringLiteral("%1 pages").arg(count)
                                        : QStringLiteral("Preparing... %1 pages").arg(count));
}

bool ReportPreview::FinishPreparing() {
    if (Prepared()) return true;
    // Stopped so processEvents below cannot fire the timer and run PrepareStep from inside this
    // loop.
    m_prepareTimer->stop();
    QProgressDialog progress(QStringLiteral("Preparing the report..."), QStringLiteral("Stop"), 0, 100, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    while (!Prepared()) {
        PrepareStep();
        // The engine is destroyed once prepared, so the loop must leave before it reads m_engine
        // again.
        if (Prepared()) break;
        const int total = m_engine->RowCount();
        // Capped at 99 so the dialog never reaches its maximum and resets before the work is done;
        // 450 of 1000 rows shows 45, and a zero row count skips the division.
        if (total > 0) progress.setValue(std::min(99, m_engine->RowsDone() * 100 / total));
        QApplication::processEvents();
        // Stopping the dialog resumes the background batches instead of abandoning the report.
        if (progress.wasCanceled()) {
            m_prepareTimer->start();
            return false;
        }
    }
    return true;
}

void ReportPreview::AppendPicturePage(const QImage& picture) {
    // Pages are appended to m_report, which holds the pages only after preparation.
    if (!Prepared() || picture.isNull()) return;
    // Each picture under a key of its own, so a page never shows an older chart.
    static int pictures = 0;
    const QString key = QStringLiteral("program-picture:%1").arg(++pictures);
    report::RegisterPicture(key, picture);
    const double margin = report::Points(m_layout.margins.left);
    const double width = m_report.pageSize.width() - 2 * margin;
    report::PageItem item;
    item.kind = report::ObjectKind::kPicture;
    item.band = report::BandKind::kReportTitle;
    // The picture spans the page width inside equal side margins and keeps its aspect: 800x400
    // pixels at 500 points wide gives 250 points high.
    item.rect = QRectF(margin, margin, width, width * picture.height() / std::max(1, picture.width()));
    item.text = key;
    report::PreparedPage page;
    page.items.push_back(item);
    m_report.AddPage(std::move(page));
    PagesArrived();
}

void ReportPreview::ShowPage(int page) {
    m_pages->GoToPage(page);
}

void ReportPreview::SetZoomText(const QString& text) {
    if (text == QStringLiteral("Page width")) {
        m_pages->SetZoom(m_pages->PageWidthZoom());
    } else if (text == QStringLiteral("Whole page")) {
        m_pages->SetZoom(m_pages->WholePageZoom());
    } else {
        QString number = text;
        number.remove(QLatin1Char('%'));
        bool ok = false;
        // "150%" gives 1.5; text that is not a number, or zero or below, leaves the zoom
        // unchanged.
        const double percent = number.trimmed().toDouble(&ok);
        if (ok && percent > 0) m_pages->SetZoom(percent / 100.0);
    }
}

bool ReportPreview::FindNext(const QString& text) {
    if (text.isEmpty()) return false;
    // The last match's page and item are passed as the starting point for the next search.
    if (const std::optional<report::FoundText> found = report::FindText(Report(), text, m_findPage, m_findItem)) {
        m_findPage = found->page;
        m_findItem = found->item;
        m_pages->SetHighlight(found->page, found->rect);
        return true;
    }
    // From the start again next time.
    m_findPage = 0;
    m_findItem = -1;
    m_pages->SetHighlight(-1, {});
    return false;
}

report::ExportSettings ReportPreview::Settings() const {
    // Of the session's settings, only the CSV separator is carried over.
    report::ExportSettings settings;
    settings.csvSeparator = m_session.csvSeparator;
    return settings;
}

std::string ReportPreview::ProposedFile(ExportFormat format) const {
    return m_session.ProposedFile(format, m_layout.name, m_values);
}

bool ReportPreview::ExportTo(ExportFormat format, const QString& path) {
    // Exports need every page; if the user stops preparation, nothing is written.
    if (!FinishPreparing()) return false;
    QProgressDialog progress(QStringLiteral("Exporting %1...").arg(QFileInfo(path).fileName()), QStringLiteral("Stop"),
                             0, 100, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    try {
        // The callback returns false once Stop is pressed, which ends the export with done false,
        // so the file and format are not recorded.
        const bool done = report::ExportReport(Report(), format, path.toStdString(), Settings(), [&](int percent) {
            progress.setValue(percent);
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
        if (!done) return false;
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
        return false;
    }
    // The path is kept per format, and lastExport is the format QuickExport uses next time.
    m_session.files[format] = path.toStdString();
    m_session.lastExport = format;
    statusBar()->showMessage(QStringLiteral("Exported to %1").arg(path), 6000);
    return true;
}

void ReportPreview::ExportWithDialog(ExportFormat format) {
    // The file dialog asks before it replaces a file.
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Export to %1").arg(QString::fromLatin1(ExportTitle(format))),
        QString::fromStdString(quorvane::Windows1252ToUtf8(ProposedFile(format))), FileFilter(format));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    ExportTo(format, path);
}

void ReportPreview::QuickExport() {
    const ExportFormat format = m_session.lastExport;
    const QString path = QString::fromStdString(quorvane::Windows1252ToUtf8(ProposedFile(format)));
    // With no file dialog to ask, this confirms the overwrite itself; any answer but Yes cancels.
    if (QFileInfo::exists(path) &&
        QMessageBox::question(this, windowTitle(),
                              QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(path)) !=
            QMessageBox::Yes)
        return;
    ExportTo(format, path);
}

void ReportPreview::Print() {
    if (!FinishPreparing()) return;
    const report::PreparedReport& report = Report();
    // With no pages there is nothing to print, and the dialog's page range would be empty.
    if (report.PageCount() == 0) return;
    QPrintDialog dialog(&m_printer, this);
    dialog.setMinMax(1, report.PageCount());
    if (dialog.exec() != QDialog::Accepted) return;
    int first = 0, last = report.PageCount() - 1;
    if (m_printer.printRange() == QPrinter::PageRange) {
        // The dialog's one-based range is made zero-based and clamped: 5 to 99 on a 20-page report
        // prints indexes 4 to 19.
        first = std::max(0, m_printer.fromPage() - 1);
        last = std::min(last, m_printer.toPage() - 1);
    } else if (m_printer.printRange() == QPrinter::CurrentPage) {
        first = last = m_pages->CurrentPage();
    }
    QPainter painter;
    if (!painter.begin(&m_printer)) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("The printer could not be started."));
        return;
    }
    // Pages are laid out in points, 72 per inch, so a 600 dpi printer scales by about 8.33.
    const double scale = m_printer.resolution() / 72.0;
    for (int page = first; page <= last; ++page) {
        // newPage comes before each page but the first; the painter's begin already opened the
        // first.
        if (page > first) m_printer.newPage();
        // save and restore keep the scale from compounding from one page to the next.
        painter.save();
        painter.scale(scale, scale);
        report::PaintPage(painter, report, page, false);
        painter.restore();
    }
    painter.end();
}

void ReportPreview::PageSetup() {
    QPageSetupDialog dialog(&m_printer, this);
    dialog.exec();
}

void ReportPreview::Mail() {
    if (!FinishPreparing()) return;
    // Referrers are counted only when a counter was given, and only now as the dialog opens.
    const ReferrerCount referrers = m_options.countReferrers ? m_options.countReferrers() : ReferrerCount{};
    ReportMailDialog dialog(m_session, referrers, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Server, sender and user are kept in the session for the next e-mail; the password never is.
    m_session.mailServer = dialog.Server();
    m_session.mailFrom = dialog.From();
    m_session.mailUser = dialog.User();
    MailServer server;
    server.url = dialog.Server();
    server.user = dialog.User();
    // A password is asked only when a user name is given; cancelling the prompt sends nothing.
    if (!server.user.empty()) {
        bool ok = false;
        const QString password = QInputDialog::getText(
            this, QStringLiteral("E-mail Export"),
            QStringLiteral("Password for %1:").arg(QString::fromStdString(server.user)), QLineEdit::Password, {}, &ok);
        if (!ok) return;
        server.password = password.toStdString();
    }
    MailMessage message;
    message.from = dialog.From();
    message.to = dialog.To();
    message.subject = dialog.Subject();
    message.body = "The report " + m_layout.name + " is attached.";
    const ExportFormat format = dialog.Format();
    const std::string proposed = quorvane::Windows1252ToUtf8(ProposedFile(format));
    // The text after the last '/'; with no '/', rfind gives npos and npos + 1 wraps to 0, keeping
    // the whole name.
    message.attachmentName = proposed.substr(proposed.rfind('/') + 1);
    message.attachmentType = ExportMimeType(format);
    try {
        const QByteArray bytes = report::ExportBytes(Report(), format, Settings());
        message.attachment.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SendMail(server, message);
        QApplication::restoreOverrideCursor();
        statusBar()->showMessage(QStringLiteral("Sent to %1").arg(QString::fromStdString(message.to)), 6000);
    } catch (const std::exception& e) {
        // ExportBytes can throw before the wait cursor is set, so it is restored only if one is
        // active.
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
    }
}

void ReportPreview::closeEvent(QCloseEvent* event) {
    m_prepareTimer->stop();
    if (m_onClose) {
        // Moved out and cleared before the call, so the callback runs once even if it closes the
        // window again.
        auto onClose = std::move(m_onClose);
        m_onClose = nullptr;
        onClose(*this);
    }
    // A report left unfinished lets go of its data set here (the grid goes back to its record).
    if (m_engine) m_pages->SetReport(nullptr);
    m_engine.reset();
    m_rows.reset();
    event->accept();
}

}  // namespace hadr::ui
