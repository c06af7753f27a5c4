// A password field of the Admin tab: the text is masked, and shows only while the "Show" button beside
// it is held down. A masked field gives nothing to copy or cut. The text never leaves the field except
// to the core's Save.
//
// Object names: the field's own name for the QLineEdit, that name + "Show" for the button.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace hadr::ui {

class MaskedPasswordEdit : public QWidget {
public:
    MaskedPasswordEdit(const QString& objectName, int maxLength, QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);
    bool Masked() const;
    QLineEdit* Edit() const { return m_edit; }
    QToolButton* ShowButton() const { return m_show; }

private:
    QLineEdit* m_edit = nullptr;
    QToolButton* m_show = nullptr;
};

}  // namespace hadr::ui
