/*
 * Builds the modal challenge dialog: fixed texts from ChallengeText, the question in a read-only
 * line that takes no focus, and an answer field. OK and Abort only accept or reject the dialog.
 * The answer is read afterwards from the dialog's result, so only an accepted run yields the typed
 * text.
 */
#include "ui/TNewComputer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ChallengeText.h"
#include "ui/QtText.h"

namespace hadr::ui {

TNewComputer::TNewComputer(const std::string& question, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TNewComputer"));
    setWindowTitle(QString::fromLatin1(ChallengeText::kCaption));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QString::fromLatin1(ChallengeText::kHeading), this);
    QFont font = heading->font();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    heading->setFont(font);
    // The heading is drawn four points larger, bold and in dark red.
    heading->setStyleSheet(QStringLiteral("color: #b00000;"));
    layout->addWidget(heading);
    auto* subheading = new QLabel(QString::fromLatin1(ChallengeText::kSubheading), this);
    QFont italic = subheading->font();
    italic.setItalic(true);
    subheading->setFont(italic);
    layout->addWidget(subheading);
    auto* explanation = new QLabel(QString::fromLatin1(ChallengeText::kExplanation), this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    layout->addSpacing(6);

    // The question arrives as Windows-1252 bytes and is converted for display.
    auto* questionEdit = new QLineEdit(ToQt(question), this);
    questionEdit->setObjectName(QStringLiteral("QuestionEdit"));
    questionEdit->setReadOnly(true);
    questionEdit->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(questionEdit);
    m_answerEdit = new QLineEdit(this);
    m_answerEdit->setObjectName(QStringLiteral("AnswerEdit"));
    layout->addWidget(m_answerEdit);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QString::fromLatin1(ChallengeText::kOk), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    auto* abort = new QPushButton(QString::fromLatin1(ChallengeText::kAbort), this);
    abort->setObjectName(QStringLiteral("AbortButton"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(abort);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    // OK accepts even when the answer field is empty; no input is checked here.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);
    // Focus is set on the answer field so that typing goes there when the dialog opens.
    m_answerEdit->setFocus();
}

std::string TNewComputer::Ask() {
    exec();
    return Answer();
}

std::string TNewComputer::Answer() const {
    // A rejected or closed dialog gives an empty string. An accepted dialog with an empty field
    // gives one too, so the two cannot be told apart from the result.
    return result() == QDialog::Accepted ? FromQt(m_answerEdit->text()) : std::string();
}

}  // namespace hadr::ui
