// The Detail tab's two source panels, each shown and hidden by its button and the tabs' context menu:
//  - "Clear Source Code": "Clear Code:" (CMB8, a pick list of the register's sources that also takes
//    typed text), "Replace With (or leave blank):", "Clear for Above" and "Cancel";
//  - "Fill Current With Source Code": a text box, "Fill Source" and "Cancel".
// "Clear for Above" and "Fill Source" hide their panel and tell the owner, who runs the command.
//
// Object names: ClearSourcePanel, CMB8, ReplaceWith, ClearForAboveButton, ClearCancelButton;
// FillSourcePanel, FillSourceText, FillSourceOkButton, FillCancelButton.
#pragma once

#include <string>
#include <vector>

#include "ui/FloatingPanel.h"

class QComboBox;
class QLineEdit;

namespace hadr::ui {

class ClearSourcePanel : public FloatingPanel {
    Q_OBJECT
public:
    explicit ClearSourcePanel(QWidget* parent);

    void SetSources(const std::vector<std::string>& sources);
    std::string Code() const;
    std::string ReplaceWith() const;

signals:
    void ClearClicked();

private:
    QComboBox* m_code;
    QLineEdit* m_replaceWith;
};

class FillSourcePanel : public FloatingPanel {
    Q_OBJECT
public:
    explicit FillSourcePanel(QWidget* parent);

    std::string Value() const;

signals:
    void FillClicked();

private:
    QLineEdit* m_value;
};

}  // namespace hadr::ui
