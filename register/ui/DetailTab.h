// The "Detail" tab: the record panel (DetailPanel) over RegisterTable, with the Detail defaults panel
// that entering the tab fills and the post that leaving it makes (register/DetailTabSteps.h). A value
// a field refuses is shown through the UserInterface.
//
// The data module, the run-time values, the clock and the interface are not owned and must outlive the
// tab.
#pragma once

#include <QPointer>

#include "core/Clock.h"
#include "core/RunTimeValues.h"
#include "core/UserInterface.h"
#include "register/DataModule.h"
#include "register/DetailTabSteps.h"
#include "register/ui/DetailPanel.h"
#include "ui/MainWindowTab.h"

namespace hadr::ui {

class DetailTab : public MainWindowTab, private DetailDefaultsDisplay {
public:
    DetailTab(TDataModule1& data, const RunTimeValues& values, const Clock& clock, UserInterface& ui,
              QObject* parent = nullptr);
    ~DetailTab() override;

    QString Caption() const override { return QStringLiteral("Detail"); }
    QWidget* Page() override;
    ShellTab& Steps() override { return m_steps; }
    void CommitEdits() override;
    void AddMenuItems(MainMenus&) override {}

    DetailPanel* Panel() const { return m_panel.data(); }

private:
    void ShowDetailDefaults(const std::string& endDate, const std::string& dispositionTag) override;

    TDataModule1& m_data;
    UserInterface& m_ui;
    DetailTabSteps m_steps;
    QPointer<DetailPanel> m_panel;  // owned by the main window's tab control once made
};

}  // namespace hadr::ui
