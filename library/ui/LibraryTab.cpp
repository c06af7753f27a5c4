/*
 * Builds the library tab's page on first request and connects its buttons to the library
 * operations, passing them a shared context made of the data module, run-time values, clock, user
 * interface and the tab's own state. The page holds a catalogue panel (list, browser pane, create
 * panel, current-library label), an export criteria panel, and a management panel with the
 * register and library grids. Each handler runs its operation inside ShowErrors and then calls
 * ShowState, which copies the state's texts onto the widgets. Pick-list changes from the observed
 * register view refill the source box and the date range.
 */
#include "library/ui/LibraryTab.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "library/LibraryCatalogue.h"
#include "library/LibraryChoice.h"
#include "library/LibraryExport.h"
#include "library/ui/GridSelection.h"
#include "library/ui/LibraryBrowserPane.h"
#include "library/ui/LibraryDates.h"
#include "library/ui/NumberedGrid.h"
#include "library/ui/TImportMVForm.h"
#include "ui/DataSetTableModel.h"
#include "ui/MainMenus.h"
#include "ui/NamedWidgets.h"
#include "ui/QtText.h"

namespace hadr::ui {

// m_steps receives this tab as its LibraryTabDisplay, so the steps' calls to
// SetExportButtonsEnabled and TabEntered come back here.
LibraryTab::LibraryTab(TDataModule1& data, FilteredRegisterView& view, RunTimeValues& values, const Clock& clock,
                       UserInterface& ui, QObject* parent)
    : MainWindowTab(parent),
      m_data(data),
      m_view(view),
      m_ui(ui),
      m_context{data, values, clock, ui, m_state},
      m_steps(data, view, *this) {
    // The registration is paired with the removal in the destructor, so the view never calls an
    // observer that has been destroyed.
    m_view.AddObserver(this);
}

LibraryTab::~LibraryTab() {
    m_view.RemoveObserver(this);
}

QWidget* LibraryTab::Page() {
    // The widgets are built once and later calls return the same page; every member widget stays
    // null until the first call, which is why ShowState and PickListsChanged return early when
    // there is no page.
    if (m_page) return m_page;
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("LibraryTab"));
    auto* layout = new QHBoxLayout(m_page);
    layout->addWidget(BuildCataloguePanel(m_page), 2);
    auto* right = new QVBoxLayout;
    right->addWidget(BuildCriteriaPanel(m_page));
    right->addWidget(BuildManagementPanel(m_page), 1);
    layout->addLayout(right, 5);
    // The export buttons start disabled; they are enabled only after a library is chosen or a
    // preview succeeds.
    SetExportButtonsEnabled(false);
    ShowState();
    return m_page;
}

QWidget* LibraryTab::BuildCataloguePanel(QWidget* page) {
    auto* panel = new QGroupBox(QStringLiteral("Libraries"), page);
    panel->setObjectName(QStringLiteral("LibraryPanel"));
    auto* layout = new QVBoxLayout(panel);
    m_catalogueModel = new DataSetTableModel(this);
    m_catalogueModel->SetDataSet(&m_data.LibList, {{"UserName", QStringLiteral("Libraries Used")},
                                                   {"Description", QStringLiteral("Description")}});
    m_catalogue = ReadOnlyRowGrid("LibraryListGrid", m_catalogueModel, panel);
    m_catalogue->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on a row header chooses that row's library; a change of the current row only moves
    // the catalogue dataset, without choosing anything.
    connect(m_catalogue->verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int row) { ChooseFromCatalogue(row); });
    connect(m_catalogue->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) m_catalogueModel->MoveToRow(current.row());
            });
    layout->addWidget(m_catalogue, 1);

    m_browse = NamedButton("Browse Export Libraries", "ExportActivity", panel);
    QPushButton* remove = NamedButton("Delete Selected Library", "DeleteLibraryButton", panel);
    QPushButton* create = NamedButton("Create New Library", "CreateNewLibraryButton", panel);
    QPushButton* password = NamedButton("Change Library Password", "ChangeLibraryPasswordButton", panel);
    for (QPushButton* button : {m_browse, remove, create, password}) layout->addWidget(button);

    m_browser = new LibraryBrowserPane(QStringLiteral("FileListBox1"), QStringLiteral("CancelPickLibrary"), panel);
    m_browser->hide();
    layout->addWidget(m_browser, 1);

    m_createPanel = new QGroupBox(QStringLiteral("CREATE NEW LIBRARY"), panel);
    m_createPanel->setObjectName(QStringLiteral("CreateLibraryPanel"));
    auto* createLayout = new QVBoxLayout(m_createPanel);
    createLayout->addWidget(new QLabel(QStringLiteral("Enter the NAME for the new library"), m_createPanel));
    m_newName = new QLineEdit(m_createPanel);
    m_newName->setObjectName(QStringLiteral("InputNewLibraryName"));
    createLayout->addWidget(m_newName);
    auto* note =
        new QLabel(QStringLiteral("NOTE:  the full name wil be NAMEdlibrary.abs. Enter only the NAME."), m_createPanel);
    note->setWordWrap(true);
    createLayout->addWidget(note);
    auto* createButtons = new QHBoxLayout;
    QPushButton* ok = NamedButton("Create Library", "OKCreateNewLibaryButton", m_createPanel);
    QPushButton* abort = NamedButton("Abort", "AbortCreateLibraryButton", m_createPanel);
    createButtons->addWidget(ok);
    createButtons->addWidget(abort);
    createLayout->addLayout(createButtons);
    m_createPanel->hide();
    layout->addWidget(m_createPanel);

    m_currentLabel = new QLabel(panel);
    m_currentLabel->setObjectName(QStringLiteral("YourCurrentLibraryLabel"));
    m_currentLabel->setWordWrap(true);
    layout->addWidget(m_currentLabel);

    // Browse opens the pane on the run-time library folder and also enables "Select && Preview",
    // even before any library is chosen.
    connect(m_browse, &QPushButton::clicked, this, [this] {
        m_browser->ShowFolder(ToQt(m_context.values.libraryFolder));
        m_browser->show();
        if (m_preview) m_preview->setEnabled(true);
    });
    connect(m_browser, &LibraryBrowserPane::FileChosen, this, &LibraryTab::ChooseFromBrowser);
    connect(remove, &QPushButton::clicked, this, &LibraryTab::DeleteLibraryClick);
    connect(create, &QPushButton::clicked, this, [this] {
        // The create panel appears only when CanCreateLibrary allows it; the name itself is
        // checked only on "Create Library".
        if (CanCreateLibrary(m_context)) m_createPanel->show();
    });
    connect(ok, &QPushButton::clicked, this, &LibraryTab::CreateLibraryClick);
    // Abort hides the create panel without clearing the typed name, so the name is still there
    // when the panel shows again.
    connect(abort, &QPushButton::clicked, m_createPanel, &QWidget::hide);
    connect(password, &QPushButton::clicked, this, &LibraryTab::ChangePasswordClick);
    return panel;
}

QWidget* LibraryTab::BuildCriteriaPanel(QWidget* page) {
    auto* panel = new QGroupBox(QStringLiteral("Export Criteria for Records To Library"), page);
    panel->setObjectName(QStringLiteral("ExportCriteriaPanel"));
    auto* layout = new QHBoxLayout(panel);

    const DateCriteria dates = DateCriteriaBox(QStringLiteral("Filter Date For Export"), "CheckListBox2",
                                               "ExportFromDate", "ExportToDate", panel);
    // Only the list and the pickers are kept; the group box belongs to the panel through Qt
    // parenting.
    m_dates = dates.dates;
    m_from = dates.from;
    m_to = dates.to;
    layout->addWidget(dates.box);

    auto* sourceBox = new QGroupBox(QStringLiteral("Filter Source Export"), panel);
    auto* sourceLayout = new QVBoxLayout(sourceBox);
    m_source = new QComboBox(sourceBox);
    m_source->setObjectName(QStringLiteral("CMB5Y"));
    // The source box is editable, so a source that is not in the pick list can be typed;
    // PreviewClick reads currentText, not the index.
    m_source->setEditable(true);
    sourceLayout->addWidget(m_source);
    m_pathBox = new QLineEdit(sourceBox);
    m_pathBox->setObjectName(QStringLiteral("LoadDB2"));
    // Read-only: its text comes only from m_state.pathBox, through ShowState.
    m_pathBox->setReadOnly(true);
    sourceLayout->addWidget(m_pathBox);
    m_deleteAfter = new QCheckBox(QStringLiteral("Delete After Export"), sourceBox);
    m_deleteAfter->setObjectName(QStringLiteral("DeleteAfterExport"));
    sourceLayout->addWidget(m_deleteAfter);
    layout->addWidget(sourceBox, 1);

    auto* buttons = new QVBoxLayout;
    m_preview = NamedButton("Select && Preview", "ExportOnlyButton", panel);
    QPushButton* showAll = NamedButton("Show All", "LibraryShowAllButton", panel);
    buttons->addWidget(m_preview);
    buttons->addWidget(showAll);
    buttons->addStretch();
    layout->addLayout(buttons);

    // A click in the check list or a change of the source only enables "Select && Preview".
    connect(m_dates, &QListWidget::itemChanged, this, [this] { m_preview->setEnabled(true); });
    connect(m_source, &QComboBox::currentTextChanged, this, [this] { m_preview->setEnabled(true); });
    connect(m_preview, &QPushButton::clicked, this, &LibraryTab::PreviewClick);
    connect(showAll, &QPushButton::clicked, this, &LibraryTab::ShowAllClick);
    return panel;
}

QWidget* LibraryTab::BuildManagementPanel(QWidget* page) {
    auto* panel = new QGroupBox(QStringLiteral("Library Management Panel"), page);
    panel->setObjectName(QStringLiteral("LibraryManagementPanel"));
    auto* layout = new QHBoxLayout(panel);

    auto* left = new QVBoxLayout;
    m_expression = new QLabel(panel);
    m_expression->setObjectName(QStringLiteral("ExportControlLabel"));
    m_expression->setWordWrap(true);
    left->addWidget(m_expression);
    m_exportModel = new DataSetTableModel(this);
    m_exportModel->SetRowNumberColumn(true);
    m_exportModel->SetDataSet(&m_data.RegisterTable, {{"REFERDATE", QStringLiteral("Start Date")},
                                                      {"DISPNOTIFI", QStringLiteral("End Date")},
                                                      {"Source", QStringLiteral("Source")},
                                                      {"LibOut", QStringLiteral("Out to Library")}});
    m_exportGrid = NumberedGrid("XDBGrid5", m_exportModel, panel);
    // ExtendedSelection lets the user pick several register rows for "Selected".
    m_exportGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    left->addWidget(m_exportGrid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("Active MV Record To Export:"), panel));
    QPushButton* selected = NamedButton("Selected", "ExportSelectedButon", panel);
    QPushButton* all = NamedButton("All", "ExportAllButton", panel);
    buttons->addWidget(selected);
    buttons->addWidget(all);
    buttons->addStretch();
    left->addLayout(buttons);
    layout->addLayout(left, 3);

    auto* exported = new QGroupBox(QStringLiteral("Exported Records"), panel);
    exported->setObjectName(QStringLiteral("ExportedRecordsPanel"));
    auto* exportedLayout = new QVBoxLayout(exported);
    exportedLayout->addWidget(new QLabel(QStringLiteral("MV Library Records:"), exported));
    m_libraryModel = new DataSetTableModel(this);
    m_libraryModel->SetRowNumberColumn(true);
    m_libraryModel->SetDataSet(&m_data.LibraryTable, {{"REFERDATE", QStringLiteral("Start Date")},
                                                      {"DISPNOTIFI", QStringLiteral("End Date")},
                                                      {"Source", QStringLiteral("Source")},
                                                      {"ImportIn", QStringLiteral("Imported")}});
    exportedLayout->addWidget(NumberedGrid("XDBGrid4", m_libraryModel, exported), 1);
    layout->addWidget(exported, 2);

    // Only "Selected" and "All" are kept here; "Select && Preview" is enabled and disabled
    // separately through m_preview in SetExportButtonsEnabled.
    m_exportButtons = {selected, all};
    connect(selected, &QPushButton::clicked, this, &LibraryTab::ExportSelectedClick);
    connect(all, &QPushButton::clicked, this, &LibraryTab::ExportAllClick);
    return panel;
}

void LibraryTab::AddMenuItems(MainMenus& menus) {
    QAction* import = menus.Menu(QStringLiteral("&File"))->addAction(QStringLiteral("Import Library"));
    import->setObjectName(QStringLiteral("ImportLibrary1"));
    // The import window is reached from the File menu, not from a button on the page.
    connect(import, &QAction::triggered, this, &LibraryTab::OpenImportWindow);
}

void LibraryTab::OpenImportWindow() {
    // exec blocks until the window closes; the refresh and ShowState below run only after that.
    TImportMVForm form(m_context, m_page);
    form.exec();
    // The register grid's updates come back whatever the window did.
    m_data.RegisterTable.Refresh();
    ShowState();
}

void LibraryTab::ShowState() {
    if (!m_page) return;
    m_currentLabel->setText(ToQt(m_state.label));
    m_pathBox->setText(ToQt(m_state.pathBox));
    m_expression->setText(ToQt(m_state.exportExpression));
}

void LibraryTab::ChooseFromCatalogue(int row) {
    m_catalogueModel->MoveToRow(row);
    // With the catalogue closed or empty there is no row to read, so the click does nothing beyond
    // the move.
    if (!m_data.LibList.Active() || m_data.LibList.IsEmpty()) return;
    // The Service field holds the library's path, and that path is what ChooseLibraryFromCatalogue
    // receives.
    const std::string service = m_data.LibList.FieldByName("Service").AsString();
    ShowErrors(m_ui, [&] {
        if (ChooseLibraryFromCatalogue(m_context, service)) {
            SetExportButtonsEnabled(true);
            // The browser pane hides only when the choice succeeds; after a refusal or an error it
            // stays as it was.
            m_browser->hide();
        }
    });
    ShowState();
}

void LibraryTab::ChooseFromBrowser(const QString& path) {
    bool opened = false;
    ShowErrors(m_ui, [&] { opened = ChooseLibraryFromBrowser(m_context, FromQt(path)); });
    // A file click hides the browser whether or not the library opened, unlike a choice from the
    // catalogue.
    m_browser->hide();
    if (opened) SetExportButtonsEnabled(true);
    ShowState();
}

void LibraryTab::CreateLibraryClick() {
    bool lossy = false;
    // The typed name is converted to Windows-1252; if any character has no counterpart, the name
    // is refused with the invalid-name text before any other check sees it.
    const std::string name = quorvane::Utf8ToWindows1252(m_newName->text().toStdString(), &lossy);
    if (lossy) {
        m_ui.ShowMessage("Invalid character in New Library file name.  Please rename.");
    } else {
        ShowErrors(m_ui, [&] { CreateLibrary(m_context, name); });
    }
    // The create panel hides after every attempt, whether accepted or refused.
    m_createPanel->hide();
    ShowState();
}

void LibraryTab::DeleteLibraryClick() {
    ShowErrors(m_ui, [&] { DeleteSelectedLibrary(m_ui, m_data.LibList); });
}

void LibraryTab::ChangePasswordClick() {
    ShowErrors(m_ui, [&] { ChangeLibraryPassword(m_context); });
}

void LibraryTab::PreviewClick() {
    ExportCriteria criteria;
    // Items 0 and 1 are the "Start Date" and "End Date" rows, in the order DateCriteriaBox adds
    // them; both picker dates are sent whether or not their row is checked.
    criteria.startDate = m_dates->item(0)->checkState() == Qt::Checked;
    criteria.endDate = m_dates->item(1)->checkState() == Qt::Checked;
    criteria.from = DayNumberOf(m_from->date());
    criteria.to = DayNumberOf(m_to->date());
    criteria.source = FromQt(m_source->currentText());
    ShowErrors(m_ui, [&] {
        if (PreviewExport(m_context, criteria)) SetExportButtonsEnabled(true);
    });
    ShowState();
}

void LibraryTab::ShowAllClick() {
    ShowErrors(m_ui, [&] { m_view.ShowAll(); });
    // EndExportPreview runs even when ShowAll threw, because it sits outside ShowErrors.
    EndExportPreview(m_context);
    ShowState();
}

void LibraryTab::ExportAllClick() {
    ShowErrors(m_ui, [&] { ExportAll(m_context, m_deleteAfter->isChecked()); });
    ShowState();
}

void LibraryTab::ExportSelectedClick() {
    ShowErrors(m_ui, [&] {
        // SelectedRecords moves the register dataset to each selected row before the export runs;
        // the selection is cleared afterwards even when the export failed.
        ExportSelected(m_context, SelectedRecords(*m_exportGrid, *m_exportModel), m_deleteAfter->isChecked());
    });
    m_exportGrid->clearSelection();
    ShowState();
}

void LibraryTab::SetExportButtonsEnabled(bool enabled) {
    // A QPointer turns null once its button is destroyed, so each one is tested before use.
    for (const QPointer<QWidget>& button : m_exportButtons) {
        if (button) button->setEnabled(enabled);
    }
    if (m_preview) m_preview->setEnabled(enabled);
}

void LibraryTab::TabEntered() {
    ShowState();
}

void LibraryTab::PickListsChanged(const PickLists& lists) {
    if (!m_page) return;
    // The current text is saved and put back after the refill, with signals blocked so that the
    // refill does not enable "Select && Preview".
    const QString text = m_source->currentText();
    m_source->blockSignals(true);
    m_source->clear();
    // An empty first entry lets the box show no source at all.
    m_source->addItem(QString());
    for (const std::string& source : lists.sources) m_source->addItem(ToQt(source));
    m_source->setCurrentText(text);
    m_source->blockSignals(false);
    // When rangeTo is 0 the pickers keep the dates they already show.
    if (lists.rangeTo != 0) {
        m_from->setDate(DateOf(lists.rangeFrom));
        m_to->setDate(DateOf(lists.rangeTo));
    }
}

}  // namespace hadr::ui
