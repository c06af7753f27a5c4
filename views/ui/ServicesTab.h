// The "Services" tab and the register views' widgets (views/FilteredRegisterView.h has the behaviour):
//
//  - the register grid XDBGrid1 over RegisterTable: rows fetched as shown; Source and Type edited in
//    place from their pick lists; a title click orders the view (views/GridGestures.h); an Alt-click on
//    a Source, Referrer, Type or sequence cell filters by its value, and so does the grid pop-up's
//    "Filter by this value" (many window managers take Alt+click); a Ctrl+click on a DayChkSq cell runs
//    the sequence-cell handler (the Change Seq panel); a click on a row's indicator runs the indicator
//    handler (the main window shows the "Detail" tab). The grid has the keyboard focus when the window
//    opens.
//  - above the grid: the information toggle Image1, the caption FSQLLabel, the search box SearchBox with
//    "Find" (FindButton), "?" (FindNextButton) and "X" (FilterSearchButton), "Filter Source"
//    (FilterSourceButton), "Show All" (ShowAllButton) and "List" (WorkListButton); below it "Add",
//    "Save", "Delete" (record entry) and "Exit Program".
//  - the filter panels over the grid (views/ui/FilterPanels.h): dates, referrer, source and type.
//  - menus: Edit ▸ FILTER and Edit ▸ "Set Order", the bulk flag commands and "Check Duplicates"; View:
//    "Single", "Multiple", "Block", "View Duplicates", "Email"; the grid's pop-up with its FILTER and "Set
//    Order" sub-menus; the tabs' context menu: "Show All", "Work List", "Email", "Filter Source".
//  - the panes that float over the main window (AttachPanes): the work list and the e-mail panel; and the
//    Detail tab's view controls (DetailControls): FSQL2Label, "All", "Filter" with the Detail tab's
//    source panel, "Email" and "List".
// Errors are shown through the UserInterface; a command that fails leaves the filter as it was.
//
// The context's components, the view, the interface and the commands are not owned and must outlive
// the tab.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <functional>

#include "core/UserInterface.h"
#include "register/RegisterContext.h"
#include "ui/MainWindowTab.h"
#include "views/FilteredRegisterView.h"
#include "views/RegisterSearch.h"
#include "views/ui/EmailPanel.h"
#include "views/ui/WorkListPane.h"

class QAction;
class QMenu;

namespace hadr::ui {

class ChoiceFilterPanel;
class DataSetTableModel;
class DateFilterPanel;
class PickListDelegate;
class ReferrerFilterPanel;

class ServicesTab : public MainWindowTab, private ShellTab, private RegisterViewObserver {
    Q_OBJECT
public:
    ServicesTab(const RegisterContext& context, FilteredRegisterView& view, UserInterface& ui,
                MainWindowCommands& commands, QObject* parent = nullptr);
    ~ServicesTab() override;

    QString Caption() const override { return QStringLiteral("Services"); }
    QWidget* Page() override;
    ShellTab& Steps() override { return *this; }
    void CommitEdits() override {}
    void AddMenuItems(MainMenus& menus) override;

    // Makes the panes that float over the main window's `host` (the work list and the e-mail panel).
    void AttachPanes(QWidget* host);
    // The Detail tab's view controls, made on the first call (the main window puts them on that tab).
    QWidget* DetailControls();

    // Text rows per grid line, also stored as GridLinesCount.
    void SetGridLines(int lines);
    // Runs for a Ctrl+click on a DayChkSq cell, once that record is current.
    void SetSequenceCellHandler(std::function<void()> handler) { m_sequenceCell = std::move(handler); }
    // Runs for a click on a row's indicator, once that record is current.
    void SetIndicatorHandler(std::function<void()> handler) { m_indicator = std::move(handler); }
    // Whether the "Detail" tab shows (the e-mail panel copies a row only then).
    void SetDetailShowing(std::function<bool()> detailShowing);

    // The commands, as their buttons and menu items run them.
    void AddClick();
    void SaveClick();
    void DeleteClick();
    void ApplyCategoryClick(int category);  // categories that build at once
    void OpenDatePanel(int category);
    void OpenReferrerPanel();
    void OpenTypePanel();
    void FilterSourceClick();  // RefreshPickLists, then the source panel
    void ShowAllClick();
    void OrderClick(int orderCode);
    void TitleClick(const QString& fieldName);
    // The cell of the grid clicked with these modifiers (Alt filters, Ctrl opens the sequence panel).
    void CellClick(const QModelIndex& index, Qt::KeyboardModifiers modifiers);
    // "Filter by this value": the current cell as an Alt-click.
    void FilterByThisValue();
    void FlagClick(FlagCommand command);
    void CheckDuplicatesClick();
    void ViewDuplicatesClick();
    void FindClick();
    void FindNextClick();
    void FilterSearchClick();
    void ToggleWorkList();
    void ToggleEmailPanel();
    void InformationClick();

    QTableView* Grid() const { return m_grid.data(); }
    DataSetTableModel* GridModel() const { return m_gridModel; }
    PickListDelegate* GridPickLists() const { return m_pickLists; }
    QMenu* GridPopup() const { return m_gridPopup; }
    WorkListPane* WorkList() const { return m_workList; }
    EmailPanel* Email() const { return m_email; }
    DateFilterPanel* DatePanel() const { return m_datePanel; }
    ReferrerFilterPanel* ReferrerPanel() const { return m_referrerPanel; }
    ChoiceFilterPanel* SourcePanel() const { return m_sourcePanel; }
    ChoiceFilterPanel* TypePanel() const { return m_typePanel; }
    ChoiceFilterPanel* DetailSourcePanel() const { return m_detailSourcePanel; }
    QLineEdit* SearchBox() const { return m_searchBox; }

signals:
    // A choice in the source panel (the export panel's "Select && Preview" is enabled then).
    void SourcePanelChosen();
    // The pick lists changed: the Detail tab's type list follows (pAssessCombo).
    void TypeListChanged(const std::vector<std::string>& types);

private:
    void TabChanging() override {}
    void Leave() override {}
    bool Enter() override { return true; }

    // RegisterViewObserver.
    void GridLinesChanged(int lines) override;
    void CaptionsChanged(const FilterCaptions& captions) override;
    void PickListsChanged(const PickLists& lists) override;
    void FilterBuildStarted() override;

    QWidget* BuildTopBar(QWidget* page);
    QWidget* BuildBottomBar(QWidget* page);
    void BuildGrid(QWidget* page);
    void BuildPanels(QWidget* page);
    void BuildGridPopup();
    void RunStep(const FilterStep& step);
    void ApplyChoice(int category, const std::string& text);
    void UpdateSearchButtons();
    void Run(const std::function<void()>& command);
    QAction* NewAction(QMenu* menu, const char* caption, const char* objectName, std::function<void()> handler);

    RegisterContext m_context;
    FilteredRegisterView& m_view;
    TDataModule1& m_data;
    RunTimeValues& m_values;
    UserInterface& m_ui;
    MainWindowCommands& m_commands;
    RegisterSearch m_search;
    std::string m_savedIndexName;  // SavedIndexName: the order the work list returns to
    std::function<void()> m_sequenceCell;
    std::function<void()> m_indicator;
    std::function<bool()> m_detailShowing;
    QPointer<QWidget> m_page;  // owned by the main window's tab control once made
    QPointer<QTableView> m_grid;
    DataSetTableModel* m_gridModel = nullptr;
    PickListDelegate* m_pickLists = nullptr;
    QMenu* m_gridPopup = nullptr;
    QPointer<QLabel> m_caption;        // FSQLLabel
    QPointer<QLabel> m_detailCaption;  // FSQL2Label
    QPointer<QWidget> m_detailControls;
    QPointer<QLineEdit> m_searchBox;
    QPointer<QPushButton> m_findNext;
    QPointer<QPushButton> m_filterSearch;
    DateFilterPanel* m_datePanel = nullptr;
    ReferrerFilterPanel* m_referrerPanel = nullptr;
    ChoiceFilterPanel* m_sourcePanel = nullptr;
    ChoiceFilterPanel* m_typePanel = nullptr;
    ChoiceFilterPanel* m_detailSourcePanel = nullptr;
    QPointer<WorkListPane> m_workList;
    QPointer<EmailPanel> m_email;
};

}  // namespace hadr::ui
