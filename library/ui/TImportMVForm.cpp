/*
 * Runs the import window: the constructor lays out the catalogue, the record grid, the library
 * chooser and the criteria panels, then wires each button to a handler that passes the shared
 * LibraryContext to the library import functions. Choosing a library, from a catalogue row header
 * or from the file browser, goes through the context; on success the import buttons are enabled
 * and the source and response pick lists are reloaded. The choice and preview handlers then copy
 * the context's label and path into the window. The first showing sets a thirty-day date range and
 * opens the import lists once.
 */
#include "library/ui/TImportMVForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "library/LibraryCatalogue.h"
#include "library/LibraryImport.h"
#include "library/ui/GridSelection.h"
#include "library/ui/LibraryBrowserPane.h"
#include "library/ui/LibraryDates.h"
#include "library/ui/NumberedGrid.h"
#include "ui/DataSetTableModel.h"
#include "ui/NamedWidgets.h"
#include "ui/QtText.h"

namespace hadr::ui {

// Models are parented to the dialog and widgets to the page or its panels, so Qt frees them all
// with the window.
TImportMVForm::TImportMVForm(LibraryContext& context, QWidget* parent) : QDialog(parent), m_context(context) {
    setObjectName(QStringLiteral("TImportMVForm"));
    setWindowTitle(QStringLiteral("MV Data Library Import: HADR"));
    TDataModule1& module = context.data;
    auto* outer = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    page->setObjectName(QStringLiteral("MVImportPage"));
    tabs->addTab(page, QStringLiteral("MV Import"));
    outer->addWidget(tabs, 1);

    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    m_catalogueModel = new DataSetTableModel(this);
    // The catalogue shows only the UserName field, under the title "Libraries Used".
    m_catalogueModel->SetDataSet(&module.LibList, {{"UserName", QStringLiteral("Libraries Used")}});
    m_catalogue = ReadOnlyRowGrid("LibraryGrid2", m_catalogueModel, page);
    m_catalogue->setSelectionMode(QAbstractItemView::SingleSelection);
    top->addWidget(m_catalogue, 1);

    auto* centre = new QVBoxLayout;
    m_label = new QLabel(page);
    m_label->setObjectName(QStringLiteral("YourCurrentLibraryLabel"));
    m_label->setWordWrap(true);
    centre->addWidget(m_label);
    m_recordsModel = new DataSetTableModel(this);
    // The row-number column must be on before the grid is made, because NumberedGrid sizes column
    // 0 as that column.
    m_recordsModel->SetRowNumberColumn(true);
    m_recordsModel->SetDataSet(&module.LibraryTable, {{"REFERDATE", QStringLiteral("Start Date")},
                                                      {"DISPNOTIFI", QStringLiteral("End Date")},
                                                      {"Source", QStringLiteral("Source")},
                                                      {"VITAL#", QStringLiteral("Response")},
                                                      {"CheckThis", QStringLiteral("To Do")},
                                                      {"ImportIn", QStringLiteral("Imported")}});
    m_records = NumberedGrid("XDBGrid3", m_recordsModel, page);
    m_records->setSelectionMode(QAbstractItemView::ExtendedSelection);
    centre->addWidget(m_records, 1);
    auto* append = new QHBoxLayout;
    append->addWidget(new QLabel(QStringLiteral("Append to Active Check List:"), page));
    m_selected = NamedButton("Selected", "ImportSelectedButton", page);
    m_all = NamedButton("All", "ImportAllButton", page);
    append->addWidget(m_selected);
    append->addWidget(m_all);
    append->addStretch();
    centre->addLayout(append);
    top->addLayout(centre, 3);
    layout->addLayout(top, 1);

    auto* bottom = new QHBoxLayout;
    auto* choose = new QGroupBox(QStringLiteral("Select a MV Import Library"), page);
    auto* chooseLayout = new QVBoxLayout(choose);
    m_browse = NamedButton("Browse Import Libraries", "ImportActivity", choose);
    QPushButton* remove = NamedButton("Delete Selected Library", "DeleteLibraryButton2", choose);
    chooseLayout->addWidget(m_browse);
    chooseLayout->addWidget(remove);
    m_browser = new LibraryBrowserPane(QStringLiteral("FileListBox2"), QStringLiteral("AbortImportBrowser"), choose);
    // The browser stays hidden until Browse is clicked and hides again once a file is chosen.
    m_browser->hide();
    chooseLayout->addWidget(m_browser, 1);
    bottom->addWidget(choose, 1);

    auto* criteria = new QGroupBox(QStringLiteral("Import Research Records"), page);
    auto* criteriaLayout = new QHBoxLayout(criteria);
    const DateCriteria dates = DateCriteriaBox(QStringLiteral("Filter Date For Import"), "CheckListBox1",
                                               "ImportFromDate", "ImportToDate", criteria);
    m_dates = dates.dates;
    m_from = dates.from;
    m_to = dates.to;
    criteriaLayout->addWidget(dates.box);
    auto* filters = new QVBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Source Filter"), criteria));
    m_source = new QComboBox(criteria);
    m_source->setObjectName(QStringLiteral("CMB5X"));
    m_source->setEditable(true);
    filters->addWidget(m_source);
    filters->addWidget(new QLabel(QStringLiteral("Response Filter"), criteria));
    m_response = new QComboBox(criteria);
    m_response->setObjectName(QStringLiteral("CMB7"));
    m_response->setEditable(true);
    filters->addWidget(m_response);
    criteriaLayout->addLayout(filters, 1);
    auto* buttons = new QVBoxLayout;
    QPushButton* showAll = NamedButton("Show All", "ClearFilterButton", criteria);
    m_preview = NamedButton("Preview Criteria", "GetExternal", criteria);
    QPushButton* exit = NamedButton("Exit", "ExitImportForm", criteria);
    buttons->addWidget(showAll);
    buttons->addWidget(m_preview);
    buttons->addWidget(exit);
    criteriaLayout->addLayout(buttons);
    bottom->addWidget(criteria, 2);
    layout->addLayout(bottom);

    // The strip holding LoadDB sits outside the tab and is shown only while a browsed library is
    // being opened.
    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("SyncoPanel"));
    auto* stripLayout = new QHBoxLayout(m_strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    m_loadDb = new QLineEdit(m_strip);
    m_loadDb->setObjectName(QStringLiteral("LoadDB"));
    m_loadDb->setReadOnly(true);
    stripLayout->addWidget(m_loadDb);
    m_strip->hide();
    outer->addWidget(m_strip);

    // Clicking a row header chooses that library; moving the current row only moves the dataset
    // cursor and chooses nothing.
    connect(m_catalogue->verticalHeader(), &QHeaderView::sectionClicked, this, &TImportMVForm::ChooseFromCatalogue);
    connect(m_catalogue->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) m_catalogueModel->MoveToRow(current.row());
            });
    connect(m_records->horizontalHeader(), &QHeaderView::sectionClicked, this, &TImportMVForm::TitleClick);
    // Each Browse click reloads the listing from the run-time library folder before showing the
    // pane.
    connect(m_browse, &QPushButton::clicked, this, [this] {
        m_browser->ShowFolder(ToQt(m_context.values.libraryFolder));
        m_browser->show();
    });
    connect(m_browser, &LibraryBrowserPane::FileChosen, this, &TImportMVForm::ChooseFromBrowser);
    connect(remove, &QPushButton::clicked, this,
            [this] { ShowErrors(m_context.ui, [&] { DeleteSelectedLibrary(m_context.ui, m_context.data.LibList); }); });
    connect(showAll, &QPushButton::clicked, this, &TImportMVForm::ShowAllClick);
    connect(m_preview, &QPushButton::clicked, this, &TImportMVForm::PreviewClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_selected, &QPushButton::clicked, this, &TImportMVForm::ImportSelectedClick);
    connect(m_all, &QPushButton::clicked, this, &TImportMVForm::ImportAllClick);
    resize(1000, 640);
}

void TImportMVForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormActivate runs on the first show only, so a later show of the same window keeps the
    // user's dates and pick lists.
    if (!m_activated) FormActivate();
    m_activated = true;
}

void TImportMVForm::FormActivate() {
    const int32_t today = m_context.clock.Today();
    // The default range is the last thirty days: with today as day 45000, From is day 44970 and To
    // is day 45000.
    m_from->setDate(DateOf(today - 30));
    m_to->setDate(DateOf(today));
    // The buttons are enabled before the window's library is opened, so they are already on
    // whatever that opening does.
    SetImportEnabled(true);
    ShowErrors(m_context.ui, [&] { ShowLists(OpenImportWindow(m_context)); });
    ShowState();
}

void TImportMVForm::ShowLists(const ImportLists& lists) {
    // Both combos are rebuilt from scratch, each led by an empty item; being editable, they also
    // take typed text.
    m_source->clear();
    m_source->addItem(QString());
    for (const std::string& source : lists.sources) m_source->addItem(ToQt(source));
    m_response->clear();
    m_response->addItem(QString());
    for (const std::string& response : lists.responses) m_response->addItem(ToQt(response));
}

void TImportMVForm::SetImportEnabled(bool enabled) {
    m_selected->setEnabled(enabled);
    m_all->setEnabled(enabled);
    m_preview->setEnabled(enabled);
}

void TImportMVForm::ShowState() {
    m_label->setText(ToQt(m_context.state.label));
    m_loadDb->setText(ToQt(m_context.state.pathBox));
}

void TImportMVForm::ChooseFromCatalogue(int row) {
    m_catalogueModel->MoveToRow(row);
    TDataModule1& module = m_context.data;
    // With no open, non-empty catalogue there is nothing to choose, and the browser and label are
    // left as they were.
    if (!module.LibList.Active() || module.LibList.IsEmpty()) return;
    // The Service field of the clicked row is what the import core is given to open.
    const std::string service = module.LibList.FieldByName("Service").AsString();
    ShowErrors(m_context.ui, [&] {
        // The buttons and pick lists change only when the core reports that the choice succeeded.
        if (ChooseImportFromCatalogue(m_context, service)) {
            SetImportEnabled(true);
            ShowLists(ReadImportLists(module));
        }
    });
    m_browser->hide();
    ShowState();
}

void TImportMVForm::ChooseFromBrowser(const QString& path) {
    m_browser->hide();
    // The progress strip is shown while the chosen file is opened and is hidden afterwards.
    m_strip->show();
    ShowErrors(m_context.ui, [&] {
        if (ChooseImportFromBrowser(m_context, FromQt(path))) {
            SetImportEnabled(true);
            ShowLists(ReadImportLists(m_context.data));
        }
    });
    m_strip->hide();
    ShowState();
}

void TImportMVForm::PreviewClick() {
    ExportCriteria criteria;
    // Item 0 of the date list turns on the start-date test and item 1 the end-date test; both
    // bounds are sent as day numbers.
    criteria.startDate = m_dates->item(0)->checkState() == Qt::Checked;
    criteria.endDate = m_dates->item(1)->checkState() == Qt::Checked;
    criteria.from = DayNumberOf(m_from->date());
    criteria.to = DayNumberOf(m_to->date());
    // The source text goes as shown, so the leading empty item sends an empty string.
    criteria.source = FromQt(m_source->currentText());
    ShowErrors(m_context.ui, [&] { PreviewImport(m_context, criteria); });
    ShowState();
}

void TImportMVForm::ShowAllClick() {
    ShowErrors(m_context.ui, [&] { ShowAllImport(m_context); });
}

void TImportMVForm::ImportAllClick() {
    ShowErrors(m_context.ui, [&] { ImportAll(m_context); });
}

void TImportMVForm::ImportSelectedClick() {
    // The rows selected in XDBGrid3 are turned into records through the model; the selection is
    // then cleared so a later click starts fresh.
    ShowErrors(m_context.ui, [&] { ImportSelected(m_context, SelectedRecords(*m_records, *m_recordsModel)); });
    m_records->clearSelection();
}

void TImportMVForm::TitleClick(int column) {
    // Only the "Start Date" title, field REFERDATE, toggles the order; clicks on other titles do
    // nothing.
    if (m_recordsModel->FieldNameAt(column) != QStringLiteral("REFERDATE")) return;
    quorvane::TABSTable& library = m_context.data.LibraryTable;
    ShowErrors(m_context.ui, [&] {
        // Either spelling of the REFERDATE index switches to RDATE; any other index, RDATE
        // included, switches back to REFERDATE.
        library.SetIndexName(library.IndexName() == "REFERDATE" || library.IndexName() == "ReferDate" ? "RDATE"
                                                                                                      : "REFERDATE");
    });
}

}  // namespace hadr::ui
