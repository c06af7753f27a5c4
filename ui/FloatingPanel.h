// A panel that floats over a page until it is closed, as the register's small tool panels do (the
// sequence panel, the Detail defaults, the source panels, the phone panel): a raised frame with a bold
// heading, hidden when made. Its parent is the page it floats over; it keeps its place there.
#pragma once

#include <QFrame>

class QGridLayout;
class QLabel;

namespace hadr::ui {

class FloatingPanel : public QFrame {
    Q_OBJECT
public:
    // objectName names the panel for the rest of the program and the tests.
    FloatingPanel(const QString& heading, const QString& objectName, QWidget* parent);

    // The grid under the heading that the panel's owner fills.
    QGridLayout* Content() const { return m_content; }
    // Shows the panel at its place (sized to its contents) above the page's other widgets.
    void ShowPanel();
    // Shows a hidden panel, hides a shown one; true when it is shown afterwards.
    bool Toggle();
    // Where the panel sits on its page (top-left corner); the default is near the page's top left.
    void SetPlace(const QPoint& place) { m_place = place; }

private:
    QGridLayout* m_content;
    QPoint m_place{24, 48};
};

}  // namespace hadr::ui
