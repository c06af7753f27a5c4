// The "Services" tab: the register grid XDBGrid1 over RegisterTable (columns and widths of the register
// view, rows fetched as shown), the "Exit Program" button, and the View menu's Single1, Multiple1 and
// Block1 (1, 2 and 6 text rows per grid line, kept as GridLinesCount). It carries the register views'
// steps (RegisterViewSteps): the grid lines restored at start-up; the saved filter category and the pick
// lists come with the filter composition and do nothing yet. Entering and leaving the tab run nothing.
//
// The data module, the run-time values and the commands are not owned and must outlive the tab.
#pragma once

#include <QPointer>
#include <QTableView>

#include "core/RunTimeValues.h"
#include "register/DataModule.h"
#include "ui/MainWindowTab.h"
#include "views/RegisterViewSteps.h"

namespace hadr::ui {

class DataSetTableModel;

class ServicesTab : public MainWindowTab, public RegisterViewSteps, private ShellTab {
public:
    ServicesTab(TDataModule1& data, RunTimeValues& values, MainWindowCommands& commands, QObject* parent = nullptr);
    ~ServicesTab() override;

    QString Caption() const override { return QStringLiteral("Services"); }
    QWidget* Page() override;
    ShellTab& Steps() override { return *this; }
    void CommitEdits() override {}
    void AddMenuItems(MainMenus& menus) override;

    // RegisterViewSteps.
    void ShowGridLines(int lines) override;
    void ApplyFilterCategory() override {}
    void RefreshPickLists() override {}

    // Text rows per grid line, also stored as GridLinesCount.
    void SetGridLines(int lines);
    QTableView* Grid() const { return m_grid.data(); }
    DataSetTableModel* GridModel() const { return m_gridModel; }

private:
    void TabChanging() override {}
    void Leave() override {}
    bool Enter() override { return true; }

    TDataModule1& m_data;
    RunTimeValues& m_values;
    MainWindowCommands& m_commands;
    QPointer<QWidget> m_page;  // owned by the main window's tab control once made
    QPointer<QTableView> m_grid;
    DataSetTableModel* m_gridModel = nullptr;
};

}  // namespace hadr::ui
