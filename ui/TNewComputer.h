// The challenge window ("Unfamiliar System") shown on a computer the known-machines list lacks: its
// fixed texts, the control question (read-only) and an answer field. "OK" answers the typed text;
// "Abort/Exit" and closing the window answer the empty text.
//
// Object names: QuestionEdit, AnswerEdit, OkButton, AbortButton.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace hadr::ui {

class TNewComputer : public QDialog {
    Q_OBJECT
public:
    explicit TNewComputer(const std::string& question, QWidget* parent = nullptr);

    // Shows the window modally and returns the answer.
    std::string Ask();
    // The answer as it stands: the field's text after "OK", empty otherwise.
    std::string Answer() const;

private:
    QLineEdit* m_answerEdit = nullptr;
};

}  // namespace hadr::ui
