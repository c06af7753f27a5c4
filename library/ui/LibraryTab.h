// The "Library EX" tab: the export buttons "Selected", "All" and "Select && Preview" (SelectedButton,
// AllButton, SelectPreviewButton), disabled on every tab change until the export enables them. Its steps
// are library/LibraryTabSteps.h.
//
// The data module and the view steps are not owned and must outlive the tab.
#pragma once

#include <QPointer>
#include <vector>

#include "library/LibraryTabSteps.h"
#include "ui/MainWindowTab.h"

namespace hadr::ui {

class LibraryTab : public MainWindowTab, private LibraryTabDisplay {
public:
    LibraryTab(TDataModule1& data, RegisterViewSteps& views, QObject* parent = nullptr);

    QString Caption() const override { return QStringLiteral("Library EX"); }
    QWidget* Page() override;
    ShellTab& Steps() override { return m_steps; }
    void CommitEdits() override {}
    void AddMenuItems(MainMenus&) override {}

private:
    void SetExportButtonsEnabled(bool enabled) override;

    LibraryTabSteps m_steps;
    QPointer<QWidget> m_page;  // owned by the main window's tab control once made
    std::vector<QPointer<QWidget>> m_exportButtons;
};

}  // namespace hadr::ui
