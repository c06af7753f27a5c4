// A tab that a room contributes to the main window: its caption, its page, the shell steps of leaving
// and entering it (core/ShellTab.h), and its menu items. The main window (app/ui/TLedgraWindow) only
// composes the tabs: it adds each page in order, lets each tab add its menu items, and forwards the tab
// changes to the shell.
//
// A tab is a QObject owned by the main window; its page is made by the tab and handed to the window's
// tab control, which owns it from then on. Connections from the page's widgets use the tab as their
// context, so none outlives it.
#pragma once

#include <QObject>
#include <QString>

#include "core/ShellTab.h"

class QWidget;

namespace hadr::ui {

class MainMenus;

class MainWindowTab : public QObject {
public:
    using QObject::QObject;

    virtual QString Caption() const = 0;
    // The page, made on the first call.
    virtual QWidget* Page() = 0;
    virtual ShellTab& Steps() = 0;
    // Hands what the user typed to the record before the tab is left or the program exits.
    virtual void CommitEdits() = 0;
    virtual void AddMenuItems(MainMenus& menus) = 0;
};

// The commands of the main window that a tab's page may offer too.
class MainWindowCommands {
public:
    virtual ~MainWindowCommands() = default;
    // The exit sequence, then the window closes and the application quits.
    virtual void ExitClick() = 0;
    // The application ends at once, without the exit sequence (the user chose "Abort/Exit" at a prompt).
    virtual void EndApplication() = 0;
};

}  // namespace hadr::ui
