/*
 * Shows the duplicate series' banner, base text and used subjects in a frame that stays hidden
 * until a series asks for them. Show is the only path that fills the frame or reveals it.
 */
#include "register/ui/ContinuationView.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include "ui/MemoLineBreaks.h"
#include "ui/QtText.h"

namespace hadr::ui {

ContinuationView::ContinuationView(QWidget* parent)
    : QFrame(parent),
      m_banner(new QLabel(QString::fromLatin1(kContinuationBanner), this)),
      m_baseText(new QPlainTextEdit(this)),
      m_subjects(new QListWidget(this)) {
    setObjectName(QStringLiteral("ContinuationView"));
    setFrameShape(QFrame::StyledPanel);
    m_banner->setObjectName(QStringLiteral("ContinuationBanner"));
    QFont font = m_banner->font();
    font.setBold(true);
    m_banner->setFont(font);
    m_banner->setStyleSheet(QStringLiteral("color: #a00000;"));
    m_baseText->setObjectName(QStringLiteral("BaseText"));
    m_baseText->setReadOnly(true);
    m_baseText->setMaximumHeight(110);
    m_subjects->setObjectName(QStringLiteral("SubjectList"));
    m_subjects->setMaximumHeight(110);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(m_banner, 0, 0, 1, 2);
    layout->addWidget(m_baseText, 1, 0);
    layout->addWidget(m_subjects, 1, 1);
    layout->setColumnStretch(0, 3);
    // The columns stretch 3 to 1, which gives the base text three quarters of the spare width
    // beside the subject list.
    layout->setColumnStretch(1, 1);
    hide();
}

void ContinuationView::Show(const DuplicateSeries& series) {
    setVisible(series.shown);
    // A hidden view keeps its last texts; they are replaced on the next series that is shown.
    if (!series.shown) return;
    m_baseText->setPlainText(ToQt(MemoDisplayText(series.baseText)));
    // The list is cleared first, so it holds exactly this series' subjects in their order and none
    // from an earlier show.
    m_subjects->clear();
    for (const std::string& subject : series.subjects) m_subjects->addItem(ToQt(subject));
}

}  // namespace hadr::ui
