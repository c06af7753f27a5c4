// The sequence panel that a Ctrl+click on a DayChkSq cell of the register grid opens (Change Seq):
// "Seq Number:" shows the current record's RECNO padded to 2 digits, "Entry Number:" takes the count
// as the user types it, "Type Sequence" chooses "Primary" or "Secondary". "OK" writes the stamp
// (register/Restamp.h) and hides the panel; "Abort" hides it. Errors are shown through the
// UserInterface and leave the panel open.
//
// Object names: SeqPanel, SeqNumber, EntryNumber, PrimaryRadio, SecondaryRadio, SeqOkButton,
// SeqAbortButton. The context's components and the interface must outlive the panel.
#pragma once

#include "core/UserInterface.h"
#include "register/RegisterContext.h"
#include "ui/FloatingPanel.h"

class QLineEdit;
class QRadioButton;

namespace hadr::ui {

class ChangeSeqPanel : public FloatingPanel {
    Q_OBJECT
public:
    ChangeSeqPanel(const RegisterContext& context, UserInterface& ui, QWidget* parent);

    // Shows the panel for the current record.
    void Open();
    void PressOk();

private:
    RegisterContext m_context;
    UserInterface& m_ui;
    QLineEdit* m_seqNumber;
    QLineEdit* m_entryNumber;
    QRadioButton* m_primary;
    QRadioButton* m_secondary;
};

}  // namespace hadr::ui
