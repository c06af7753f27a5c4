// The import window ("MV Data Library Import: HADR", one tab "MV Import"): the catalogue LibraryGrid2
// ("Libraries Used"; the row indicator chooses a library), YourCurrentLibraryLabel, the library's
// records in XDBGrid3 (several rows may be selected; the "Start Date" title toggles the order between
// REFERDATE and RDATE), "Append to Active Check List:" with "Selected" (ImportSelectedButton) and "All"
// (ImportAllButton); "Browse Import Libraries" (ImportActivity) with the file browser pane
// (FileListBox2), "Delete Selected Library" (DeleteLibraryButton2); "Import Research Records" with
// CheckListBox1, ImportFromDate, ImportToDate, CMB5X, CMB7, "Show All" (ClearFilterButton), "Preview
// Criteria" (GetExternal) and "Exit" (ExitImportForm); the progress strip SyncoPanel with LoadDB.
//
// Thin: the handlers run library/LibraryImport.h. The context is not owned and must outlive the window.
#pragma once

#include <QDialog>

#include "library/LibraryContext.h"
#include "library/LibraryImport.h"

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

class TImportMVForm : public QDialog {
    Q_OBJECT
public:
    TImportMVForm(LibraryContext& context, QWidget* parent = nullptr);

    // The handlers, for the window and for tests.
    void ChooseFromCatalogue(int row);
    void ChooseFromBrowser(const QString& path);
    void PreviewClick();
    void ShowAllClick();
    void ImportAllClick();
    void ImportSelectedClick();
    void TitleClick(int column);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void ShowLists(const ImportLists& lists);
    void SetImportEnabled(bool enabled);
    void ShowState();

    LibraryContext& m_context;
    QTableView* m_catalogue = nullptr;
    DataSetTableModel* m_catalogueModel = nullptr;
    QLabel* m_label = nullptr;
    QTableView* m_records = nullptr;
    DataSetTableModel* m_recordsModel = nullptr;
    QPushButton* m_selected = nullptr;
    QPushButton* m_all = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_browse = nullptr;
    LibraryBrowserPane* m_browser = nullptr;
    QListWidget* m_dates = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QComboBox* m_source = nullptr;
    QComboBox* m_response = nullptr;
    QWidget* m_strip = nullptr;
    QLineEdit* m_loadDb = nullptr;
    bool m_activated = false;
};

}  // namespace hadr::ui
