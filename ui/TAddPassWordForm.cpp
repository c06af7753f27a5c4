/*
 * Builds the password prompt dialog as a view over PasswordPromptModel. An event filter sends the
 * password field's key presses and focus changes to the model. After each change, Redraw copies
 * the model's masked text and Caps Lock flag back into the widgets. Ok and Abort tell the model
 * before closing, and Ask returns the model's answer after exec, which is why Prepare runs before
 * the dialog is shown.
 */
#include "ui/TAddPassWordForm.h"

#include <QFocusEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/QtText.h"

namespace hadr::ui {

namespace {

// Builds a named label whose font is the default size plus pointDelta points, bold on request.
QLabel* Label(const QString& text, const char* objectName, QWidget* parent, int pointDelta = 0, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    QFont font = label->font();
    font.setPointSize(font.pointSize() + pointDelta);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

}  // namespace

TAddPassWordForm::TAddPassWordForm(const PasswordPromptRequest& request, const Platform& platform, QWidget* parent)
    : QDialog(parent), m_model(request, platform) {
    setObjectName(QStringLiteral("TAddPassWordForm"));
    setWindowTitle(QString::fromLatin1(PromptText::kCaption));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label(QString::fromLatin1(PromptText::kProductTitle), "ProductTitleLabel", this, 4, true));
    layout->addWidget(Label(QString::fromLatin1(PromptText::kSubtitle), "SubtitleLabel", this));
    layout->addSpacing(8);
    layout->addWidget(Label(QString::fromLatin1(PromptText::kHeading), "HeadingLabel", this, 2, true));
    layout->addWidget(Label(QString::fromLatin1(PromptText::kMachinesPassed), "MachinesPassedLabel", this));
    // The machines line is read-only and takes no focus, so neither Tab nor a click can place the
    // cursor in it.
    auto* machines = new QLineEdit(ToQt(m_model.MachinesLine()), this);
    machines->setObjectName(QStringLiteral("MachinesLine"));
    machines->setReadOnly(true);
    machines->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(machines);
    QLabel* promptLine = Label(ToQt(m_model.PromptLine()), "PromptLineLabel", this, 0, true);
    promptLine->setWordWrap(true);
    layout->addWidget(promptLine);
    layout->addWidget(Label(QString::fromLatin1(PromptText::kEnterBelow), "EnterBelowLabel", this));

    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    // The filter sees every key before the line edit does; because HandleKey returns true, typed
    // characters never enter the field's own text.
    m_passwordEdit->installEventFilter(this);
    // Without a context menu, paste and the other menu edits are not offered on the field.
    m_passwordEdit->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(m_passwordEdit);
    m_capsLockLabel = Label(QString::fromLatin1(PromptText::kCapsLockWarning), "CapsLockLabel", this, 0, true);
    m_capsLockLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    layout->addWidget(m_capsLockLabel);

    auto* buttons = new QHBoxLayout;
    m_okButton = new QPushButton(QString::fromLatin1(PromptText::kOk), this);
    m_okButton->setObjectName(QStringLiteral("OkButton"));
    m_okButton->setDefault(true);
    m_abortButton = new QPushButton(QString::fromLatin1(PromptText::kAbort), this);
    m_abortButton->setObjectName(QStringLiteral("AbortButton"));
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_abortButton);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    // The model is told of the press before accept, so its answer is settled when exec returns in
    // Ask.
    connect(m_okButton, &QPushButton::clicked, this, [this] {
        m_model.PressOk();
        accept();
    });
    connect(m_abortButton, &QPushButton::clicked, this, [this] {
        m_model.PressAbort();
        reject();
    });
}

void TAddPassWordForm::Prepare() {
    m_model.Show();
    m_passwordEdit->setFocus();
    Redraw();
}

void TAddPassWordForm::TypeText(const std::string& text) {
    // Each byte goes to the model as a typed key. Unlike HandleKey, control characters are not
    // filtered out here.
    for (char c : text) m_model.TypeCharacter(c);
    Redraw();
}

std::optional<std::string> TAddPassWordForm::Ask() {
    Prepare();
    exec();
    return m_model.Answer();
}

void TAddPassWordForm::Redraw() {
    m_passwordEdit->setText(QString::fromStdString(m_model.MaskedText()));
    m_capsLockLabel->setVisible(m_model.CapsLockWarningVisible());
}

bool TAddPassWordForm::eventFilter(QObject* watched, QEvent* event) {
    // Events of other watched objects go straight to the base class.
    if (watched != m_passwordEdit) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress:
            return HandleKey(static_cast<QKeyEvent*>(event));
        case QEvent::FocusIn:
            // Entering the field is reported to the model and drawn; the event then falls through,
            // so the field still receives focus.
            m_model.EnterPasswordField();
            Redraw();
            break;
        case QEvent::FocusOut:
            // Leaving the field by Tab or a click goes to "Ok", as the model says; a click on "Abort/Exit"
            // still reaches that button.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::TabFocusReason) {
                m_model.LeavePasswordField();
                m_okButton->setFocus();
            }
            break;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

// The field itself never holds the password: keys go to the model and the field shows its mask.
bool TAddPassWordForm::HandleKey(QKeyEvent* event) {
    const int key = event->key();
    // Return or Enter clicks Ok, which runs the same connection as a mouse click.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_okButton->click();
        return true;
    }
    if (key == Qt::Key_Escape) {
        m_abortButton->click();
        return true;
    }
    // Tab and Backtab are passed on so the normal focus change happens; the FocusOut branch then
    // moves focus to Ok.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
    if (key == Qt::Key_Backspace) {
        m_model.Backspace();
    } else {
        // The key's text is converted to Windows-1252. Only bytes from 0x20 up, other than DEL, go
        // to the model, so control characters such as Ctrl combinations are dropped. The unsigned
        // compare lets bytes 0x80–0xFF through.
        std::string typed = FromQt(event->text());
        for (char c : typed) {
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) m_model.TypeCharacter(c);
        }
    }
    Redraw();
    // Every other key is consumed here, so the field changes only through Redraw.
    return true;
}

}  // namespace hadr::ui
