// The "Format As Phone Number" panel that the "RAW DATA" label's "Extract Phones" shows: "Default Area
// Code:", "Default Format:" (preset to "(((-(((-(((("), "Covert" and "Abort". "Covert" lays out the
// digits of the text selected in the raw data (register/TextTools.h, FormatPhoneNumber) and puts the
// result in place of the selection; a selection with neither 7 nor 10 digits stays as it is. The
// raw data editor takes the change to the record as typing would. "Abort" hides the panel.
//
// Object names: PhonePanel, AreaCode, PhoneFormat, CovertButton, PhoneAbortButton. The raw data
// editor is not owned.
#pragma once

#include <QPointer>

#include "ui/FloatingPanel.h"

class QLineEdit;
class QPlainTextEdit;

namespace hadr::ui {

class PhonePanel : public FloatingPanel {
    Q_OBJECT
public:
    PhonePanel(QPlainTextEdit* rawData, QWidget* parent);

    // True when the selection was replaced.
    bool Covert();

private:
    QPointer<QPlainTextEdit> m_rawData;
    QLineEdit* m_areaCode;
    QLineEdit* m_format;
};

}  // namespace hadr::ui
