// The "Library EX" tab: the library catalogue (LibraryListGrid over LibList, whose row indicator
// chooses a library), "Browse Export Libraries" with the file browser pane (FileListBox1),
// "Delete Selected Library", "Create New Library" with its creation panel, "Change Library Password",
// the current library (YourCurrentLibraryLabel, LoadDB2); the criteria panel "Export Criteria for
// Records To Library" (CheckListBox2, ExportFromDate, ExportToDate, CMB5Y, "Delete After Export",
// "Select && Preview" ExportOnlyButton, "Show All" LibraryShowAllButton); the management panel with
// ExportControlLabel, the register grid XDBGrid5 (several rows may be selected) and "Selected"
// (ExportSelectedButon) and "All" (ExportAllButton); the library's records in XDBGrid4. The File menu
// gets "Import Library" (ImportLibrary1), which opens the import window (TImportMVForm).
//
// Thin: each handler reads its controls and runs the library core (library/); what the core keeps (path
// box, label, preview) is shown from LibraryState. The export buttons start disabled; a library choice
// or a preview enables them, and every tab change disables them again (LibraryTabSteps).
//
// The data module, register view, run-time values, clock and user interface are not owned and must
// outlive the tab.
#pragma once

#include <QPointer>
#include <vector>

#include "library/LibraryContext.h"
#include "library/LibraryTabSteps.h"
#include "ui/MainWindowTab.h"
#include "views/FilteredRegisterView.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace hadr::ui {

class DataSetTableModel;
class LibraryBrowserPane;

class LibraryTab : public MainWindowTab, private LibraryTabDisplay, private RegisterViewObserver {
public:
    LibraryTab(TDataModule1& data, FilteredRegisterView& view, RunTimeValues& values, const Clock& clock,
               UserInterface& ui, QObject* parent = nullptr);
    ~LibraryTab() override;

    QString Caption() const override { return QStringLiteral("Library EX"); }
    QWidget* Page() override;
    ShellTab& Steps() override { return m_steps; }
    void CommitEdits() override {}
    void AddMenuItems(MainMenus& menus) override;

    LibraryState& State() { return m_state; }
    LibraryContext& Context() { return m_context; }
    // The import window, modal; made for each opening.
    void OpenImportWindow();

    // The handlers, for the window and for tests.
    void ChooseFromCatalogue(int row);
    void ChooseFromBrowser(const QString& path);
    void CreateLibraryClick();
    void DeleteLibraryClick();
    void ChangePasswordClick();
    void PreviewClick();
    void ShowAllClick();
    void ExportAllClick();
    void ExportSelectedClick();

private:
    void SetExportButtonsEnabled(bool enabled) override;
    void TabEntered() override;
    void PickListsChanged(const PickLists& lists) override;
    void ShowState();
    QWidget* BuildCataloguePanel(QWidget* page);
    QWidget* BuildCriteriaPanel(QWidget* page);
    QWidget* BuildManagementPanel(QWidget* page);

    TDataModule1& m_data;
    FilteredRegisterView& m_view;
    UserInterface& m_ui;
    LibraryState m_state;
    LibraryContext m_context;
    LibraryTabSteps m_steps;
    QPointer<QWidget> m_page;  // owned by the main window's tab control once made
    QTableView* m_catalogue = nullptr;
    DataSetTableModel* m_catalogueModel = nullptr;
    LibraryBrowserPane* m_browser = nullptr;
    QWidget* m_createPanel = nullptr;
    QLineEdit* m_newName = nullptr;
    QLabel* m_currentLabel = nullptr;
    QLineEdit* m_pathBox = nullptr;
    QListWidget* m_dates = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QComboBox* m_source = nullptr;
    QCheckBox* m_deleteAfter = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_browse = nullptr;
    QLabel* m_expression = nullptr;
    QTableView* m_exportGrid = nullptr;
    DataSetTableModel* m_exportModel = nullptr;
    DataSetTableModel* m_libraryModel = nullptr;
    std::vector<QPointer<QWidget>> m_exportButtons;
};

}  // namespace hadr::ui
