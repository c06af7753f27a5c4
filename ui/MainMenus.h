// The main window's menu bar as the tabs see it: a top-level menu by its title, added at the end of the
// bar the first time it is asked for, so that the window and the tabs share "&File", "&View" and the
// others without knowing who made them; and the tabs' context menu, which every tab may add to.
#pragma once

#include <QString>

class QMenu;
class QMenuBar;

namespace hadr::ui {

class MainMenus {
public:
    explicit MainMenus(QMenuBar& bar, QMenu* tabsPopup = nullptr) : m_bar(bar), m_tabsPopup(tabsPopup) {}
    QMenu* Menu(const QString& title);
    // The context menu of the main window's tabs; nullptr when the window has none.
    QMenu* TabsPopup() const { return m_tabsPopup; }

private:
    QMenuBar& m_bar;
    QMenu* m_tabsPopup;
};

}  // namespace hadr::ui
