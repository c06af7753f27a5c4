// The "Detail" tab: the record panel (DetailPanel) over RegisterTable with the record commands and
// text tools of the register's core around it.
//
//  - Buttons: the navigator (first, prior, next, last; a move ends a duplicate series and hides the
//    continuation view), "Add Check Query", "Duplicate Current", "Save", "Delete", "Mark", "Stamp",
//    "Set" (the defaults panel), "Clear Source" and "Fill Source" (their panels).
//  - The continuation view (ContinuationView) while a record is being duplicated.
//  - Menus: the Edit menu's "Redo Stamp"; the tabs' context menu's "Mark Disposition", "Clear Source"
//    and "Fill Source"; the "EVALUATION" label's "Delete Tabs" and "Delete Blank Lines"; the record
//    fields' "Paste Name Format Subject" and "Paste Date Format Subject"; the "RAW DATA" label's
//    "Extract Phones" (the phone panel).
//  - The mouse entering the subject, disposition or raw data puts the record into editing.
// Every command first hands what the user typed to the record; errors (engine errors, refusals) are
// shown through the UserInterface. Entering the tab fills the defaults panel's end-date and tag
// boxes, leaving the end-date box fills them again, and leaving the tab posts the record
// (register/DetailTabSteps.h).
//
// The context's components, the interface and the clipboard must outlive the tab.
#pragma once

#include <QPointer>
#include <string>
#include <vector>

#include "core/Clipboard.h"
#include "core/UserInterface.h"
#include "register/DetailTabSteps.h"
#include "register/DuplicateSeries.h"
#include "register/RegisterContext.h"
#include "register/ui/DetailPanel.h"
#include "ui/MainWindowTab.h"

class QAction;
class QMenu;

namespace hadr::ui {

class ClearSourcePanel;
class ContinuationView;
class DetailDefaultsPanel;
class FillSourcePanel;
class PhonePanel;

class DetailTab : public MainWindowTab, private DetailDefaultsDisplay {
public:
    DetailTab(const RegisterContext& context, UserInterface& ui, const Clipboard& clipboard, QObject* parent = nullptr);
    ~DetailTab() override;

    QString Caption() const override { return QStringLiteral("Detail"); }
    QWidget* Page() override;
    ShellTab& Steps() override { return m_steps; }
    void CommitEdits() override;
    void AddMenuItems(MainMenus& menus) override;

    DetailPanel* Panel() const { return m_panel.data(); }
    // The register's sources for the "Clear Code:" list (the pick lists' refresh hands them on).
    void SetSources(const std::vector<std::string>& sources);
    const DuplicateSeries& Series() const { return m_series; }

    // The commands, as their buttons and menu items run them.
    void AddCheckQueryClick();
    void DuplicateCurrentClick();
    void SaveClick();
    void DeleteClick();
    void MarkClick();
    void StampClick();
    void SetClick();
    void RedoStampClick();
    void ClearSourceClick();
    void FillSourceClick();
    void DeleteTabsClick();
    void DeleteBlankLinesClick();
    void PasteNameClick();
    void PasteDateClick();
    void ExtractPhonesClick();
    // The navigator: 0 first, 1 prior, 2 next, 3 last.
    void Navigate(int move);

private:
    void ShowDetailDefaults(const std::string& endDate, const std::string& dispositionTag) override;
    QWidget* BuildButtons(QWidget* page);
    void BuildMenus();
    // Hands the typed text to the record, runs the command, shows an error; the continuation view
    // follows the series afterwards.
    void Run(const std::function<void()>& command);
    void FocusSubject();
    void SaveSequence();
    QAction* NewAction(const char* caption, const char* objectName, void (DetailTab::*handler)());

    RegisterContext m_context;
    UserInterface& m_ui;
    const Clipboard& m_clipboard;
    DetailTabSteps m_steps;
    DuplicateSeries m_series;
    std::vector<std::string> m_sources;
    QPointer<QWidget> m_page;  // owned by the main window's tab control once made
    QPointer<DetailPanel> m_panel;
    ContinuationView* m_continuation = nullptr;
    DetailDefaultsPanel* m_defaults = nullptr;
    ClearSourcePanel* m_clearSource = nullptr;
    FillSourcePanel* m_fillSource = nullptr;
    PhonePanel* m_phone = nullptr;
    QAction* m_redoStamp = nullptr;
    QAction* m_markDisposition = nullptr;
    QAction* m_clearSourceAction = nullptr;
    QAction* m_fillSourceAction = nullptr;
    QAction* m_deleteTabs = nullptr;
    QAction* m_deleteBlankLines = nullptr;
    QAction* m_pasteName = nullptr;
    QAction* m_pasteDate = nullptr;
    QAction* m_extractPhones = nullptr;
};

}  // namespace hadr::ui
