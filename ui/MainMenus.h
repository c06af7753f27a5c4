// The main window's menu bar as the tabs see it: a top-level menu by its title, added at the end of the
// bar the first time it is asked for, so that the window and the tabs share "&File", "&View" and the
// others without knowing who made them.
#pragma once

#include <QString>

class QMenu;
class QMenuBar;

namespace hadr::ui {

class MainMenus {
public:
    explicit MainMenus(QMenuBar& bar) : m_bar(bar) {}
    QMenu* Menu(const QString& title);

private:
    QMenuBar& m_bar;
};

}  // namespace hadr::ui
