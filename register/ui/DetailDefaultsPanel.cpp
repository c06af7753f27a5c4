/*
 * Builds the Detail defaults panel and exposes its boxes as plain texts. FillDefaults and
 * ShowSequence write the boxes, and EndDate, DispositionTag and Sequence read them back. The owner
 * reacts to the Save click and to the end date losing focus through signals. The panel stores
 * nothing beyond what the boxes hold.
 */
#include "register/ui/DetailDefaultsPanel.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/QtText.h"

namespace hadr::ui {

namespace {

QLineEdit* NamedBox(const char* objectName, QWidget* parent, int characters) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(objectName));
    // The minimum width fits about `characters` average-width characters in the box's font, for
    // example 12 for a date.
    box->setMinimumWidth(box->fontMetrics().averageCharWidth() * characters);
    return box;
}

}  // namespace

DetailDefaultsPanel::DetailDefaultsPanel(QWidget* parent)
    : FloatingPanel(QStringLiteral("Sequence Number and Notify Data"), QStringLiteral("DetailDefaultsPanel"), parent),
      m_sequenceDate(NamedBox("SequenceDate", this, 12)),
      m_sequenceCount(NamedBox("SequenceCount", this, 6)),
      m_endDate(NamedBox("EndDateDefault", this, 12)),
      m_tag(NamedBox("DispositionTag", this, 28)) {
    QGridLayout* grid = Content();
    grid->addWidget(new QLabel(QStringLiteral("Date:"), this), 0, 0);
    grid->addWidget(m_sequenceDate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Sequence Count:"), this), 0, 2);
    grid->addWidget(m_sequenceCount, 0, 3);
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("SaveSequenceButton"));
    grid->addWidget(save, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Nofity Date:"), this), 1, 0);
    grid->addWidget(m_endDate, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Disposition Tag:"), this), 1, 2);
    grid->addWidget(m_tag, 1, 3, 1, 2);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("CloseDefaultsButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    grid->addLayout(buttons, 2, 0, 1, 5);
    connect(save, &QPushButton::clicked, this, &DetailDefaultsPanel::SaveSequenceClicked);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    // Lets eventFilter see the end-date box's events, so that leaving the box can be reported.
    m_endDate->installEventFilter(this);
}

bool DetailDefaultsPanel::eventFilter(QObject* watched, QEvent* event) {
    // The signal is emitted first; the event then goes on to the base class's filter, whose result
    // decides whether the event is consumed.
    if (watched == m_endDate && event->type() == QEvent::FocusOut) emit EndDateLeft();
    return FloatingPanel::eventFilter(watched, event);
}

void DetailDefaultsPanel::FillDefaults(const DetailDefaults& defaults) {
    // Only the end date and the tag are written; the sequence boxes keep their texts.
    m_endDate->setText(ToQt(defaults.endDate));
    m_tag->setText(ToQt(defaults.dispositionTag));
}

std::string DetailDefaultsPanel::EndDate() const {
    return FromQt(m_endDate->text());
}

std::string DetailDefaultsPanel::DispositionTag() const {
    return FromQt(m_tag->text());
}

void DetailDefaultsPanel::ShowSequence(const SequenceSettings& settings) {
    m_sequenceDate->setText(ToQt(settings.date));
    m_sequenceCount->setText(ToQt(settings.count));
}

SequenceSettings DetailDefaultsPanel::Sequence() const {
    // Returns the texts exactly as typed, date first and then count, with no checking.
    return {FromQt(m_sequenceDate->text()), FromQt(m_sequenceCount->text())};
}

}  // namespace hadr::ui
