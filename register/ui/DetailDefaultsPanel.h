// The Detail defaults panel, captioned "Sequence Number and Notify Data", that "Set" shows and hides:
// "Date:" and "Sequence Count:" (AddRecDate and AddRecCount of the settings row) with a "Save" button,
// "Nofity Date:" (the end-date box) and "Disposition Tag:" (the tag box) that Mark uses, and "Close".
// The boxes keep their texts while the panel is hidden.
//
// Object names: DetailDefaultsPanel, SequenceDate, SequenceCount, SaveSequenceButton, EndDateDefault,
// DispositionTag, CloseDefaultsButton. The owner connects the signals.
#pragma once

#include <string>

#include "register/DetailMarks.h"
#include "ui/FloatingPanel.h"

class QLineEdit;

namespace hadr::ui {

class DetailDefaultsPanel : public FloatingPanel {
    Q_OBJECT
public:
    explicit DetailDefaultsPanel(QWidget* parent);

    void FillDefaults(const DetailDefaults& defaults);
    std::string EndDate() const;
    std::string DispositionTag() const;
    void ShowSequence(const SequenceSettings& settings);
    SequenceSettings Sequence() const;

signals:
    void SaveSequenceClicked();
    // The end-date box lost the focus.
    void EndDateLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_sequenceDate;
    QLineEdit* m_sequenceCount;
    QLineEdit* m_endDate;
    QLineEdit* m_tag;
};

}  // namespace hadr::ui
