// The "Services" tab: the register grid XDBGrid1 over RegisterTable (columns and widths of the register
// view, rows fetched as shown), the "Add", "Save" and "Delete" buttons of record entry
// (register/RecordEntry.h), the "Exit Program" button, and the View menu's Single1, Multiple1 and
// Block1 (1, 2 and 6 text rows per grid line, kept as GridLinesCount). A Ctrl+click on a DayChkSq cell
// makes that record current and runs the sequence-cell handler (the Change Seq panel, which the main
// window attaches). It carries the register views' steps (RegisterViewSteps): the grid lines restored
// at start-up; the saved filter category and the pick lists come with the filter composition and do
// nothing yet. Entering and leaving the tab run nothing. Errors of the buttons are shown through the
// UserInterface.
//
// The context's components, the interface and the commands are not owned and must outlive the tab.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <functional>

#include "core/UserInterface.h"
#include "register/RegisterContext.h"
#include "ui/MainWindowTab.h"
#include "views/FilteredRegisterView.h"

namespace hadr::ui {

class DataSetTableModel;

class ServicesTab : public MainWindowTab, private ShellTab, private RegisterViewObserver {
public:
    ServicesTab(const RegisterContext& context, FilteredRegisterView& view, UserInterface& ui,
                MainWindowCommands& commands, QObject* parent = nullptr);
    ~ServicesTab() override;

    QString Caption() const override { return QStringLiteral("Services"); }
    QWidget* Page() override;
    ShellTab& Steps() override { return *this; }
    void CommitEdits() override {}
    void AddMenuItems(MainMenus& menus) override;

    // Text rows per grid line, also stored as GridLinesCount.
    void SetGridLines(int lines);
    // Runs for a Ctrl+click on a DayChkSq cell, once that record is current.
    void SetSequenceCellHandler(std::function<void()> handler) { m_sequenceCell = std::move(handler); }
    // The buttons' commands.
    void AddClick();
    void SaveClick();
    void DeleteClick();
    QTableView* Grid() const { return m_grid.data(); }
    DataSetTableModel* GridModel() const { return m_gridModel; }

private:
    void TabChanging() override {}
    void Leave() override {}
    bool Enter() override { return true; }

    // RegisterViewObserver.
    void GridLinesChanged(int lines) override;
    void CaptionsChanged(const FilterCaptions& captions) override;

    void GridClicked(const QModelIndex& index);
    void Run(const std::function<void()>& command);

    RegisterContext m_context;
    FilteredRegisterView& m_view;
    TDataModule1& m_data;
    RunTimeValues& m_values;
    UserInterface& m_ui;
    MainWindowCommands& m_commands;
    std::function<void()> m_sequenceCell;
    QPointer<QWidget> m_page;  // owned by the main window's tab control once made
    QPointer<QTableView> m_grid;
    DataSetTableModel* m_gridModel = nullptr;
    QPointer<QLabel> m_caption;  // FSQLLabel
};

}  // namespace hadr::ui
