// The pattern panel of the main window (PatternPanel), toggled by the Services tab's "Pattern Index":
// the key grid PatKeyGrid over the pattern keys (PatKey: PatName, PatChar, Selected), the display line
// PatternDisplay of the chosen key, the boxes "Referred Subject", "Raw Data", "Disposition Data" and
// "Clear Current Index" (all ticked when made), and the buttons "Clear Selection", "New/Edit",
// "Generate Index" and "Close". A click on a key's row indicator checks and selects the key while the
// key entry panel is hidden. A finished run hides the panel and opens a new pattern index window.
//
// The key entry panel (KeyEntryPanel), shown by "New/Edit", which also lets the key grid edit keys in
// place: the name box PatNameBox under "Enter Pattern Key or Activity Tag Name:", the key box
// PatCharBox under "Enter New Pattern Key Characters:", the help panel "Pattern characters: " whose
// six labels append their character to the key box, and "Add Key" (enabled when the key box gets the
// focus, and on leaving it only with 3 or more characters in both boxes), "Delete Key" and "Close"
// (which ends in-grid editing).
//
// Commands run analysis/PatternKeyTable.h and analysis/PatternIndex.h; errors are shown through the
// user interface. The context must outlive the panels.
#pragma once

#include <QPointer>

#include "analysis/AnalysisContext.h"
#include "analysis/PatternIndex.h"
#include "ui/FloatingPanel.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace hadr::ui {

class DataSetTableModel;
class KeyEntryPanel;

class PatternPanel : public FloatingPanel {
    Q_OBJECT
public:
    PatternPanel(AnalysisContext& context, QWidget* parent);
    ~PatternPanel() override;

    // "Pattern Index": opening clears every key's selection and goes to the first key; closing hides.
    void Toggle();
    void IndicatorClick(int row);
    void ClearSelectionClick();
    void NewEditClick();
    void GenerateIndexClick();
    PatternIndexOptions Options() const;
    // In-grid editing of the keys on or off.
    void SetKeysEditable(bool editable);

    QTableView* KeyGrid() const { return m_grid; }
    DataSetTableModel* KeyModel() const { return m_model; }
    QLineEdit* Display() const { return m_display; }
    KeyEntryPanel* KeyEntry() const { return m_keyEntry; }

private:
    void Run(const std::function<void()>& command);

    AnalysisContext& m_context;
    QTableView* m_grid;
    DataSetTableModel* m_model;
    QLineEdit* m_display;
    QCheckBox* m_subject;
    QCheckBox* m_rawData;
    QCheckBox* m_disposition;
    QCheckBox* m_clearIndex;
    KeyEntryPanel* m_keyEntry;
};

class KeyEntryPanel : public FloatingPanel {
    Q_OBJECT
public:
    KeyEntryPanel(AnalysisContext& context, PatternPanel& owner, QWidget* parent);

    void AddKeyClick();
    void DeleteKeyClick();
    void CloseClick();
    // A help label's character appended to the key box.
    void AppendKeyCharacter(char c);

    QLineEdit* NameBox() const { return m_name; }
    QLineEdit* KeyBox() const { return m_key; }
    QPushButton* AddKeyButton() const { return m_addKey; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Run(const std::function<void()>& command);

    AnalysisContext& m_context;
    PatternPanel& m_owner;
    QLineEdit* m_name;
    QLineEdit* m_key;
    QPushButton* m_addKey;
};

}  // namespace hadr::ui
