#include "ui/MainMenus.h"

#include <QMenu>
#include <QMenuBar>

namespace hadr::ui {

// Finds a top-level menu by its exact title, ampersand included, and appends a new one only when
// none matches.
QMenu* MainMenus::Menu(const QString& title) {
    for (QAction* action : m_bar.actions()) {
        if (action->menu() && action->text() == title) return action->menu();
    }
    return m_bar.addMenu(title);
}

}  // namespace hadr::ui
