/*
 * Builds the floating filter panels and their controls. Each panel only gathers a choice, hides
 * itself and emits a signal for its owner to act on. The date panel remembers which date category
 * opened it and sends that back with the range. The referrer panel accepts only an entry actually
 * chosen from its list. The choice panel acts as soon as the user picks an entry.
 */
#include "views/ui/FilterPanels.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "ui/NamedWidgets.h"
#include "ui/QtText.h"

namespace hadr::ui {

namespace {

QDateEdit* DatePicker(const char* name, QWidget* parent) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    // Dates show as month/day/year without leading zeros, with a calendar pop-up.
    picker->setDisplayFormat(QStringLiteral("M/d/yyyy"));
    return picker;
}

void Fill(QComboBox& list, const std::vector<std::string>& entries) {
    list.clear();
    for (const std::string& entry : entries) list.addItem(ToQt(entry));
    // Index -1 leaves no entry selected after a refill. The referrer panel's OK needs this to
    // refuse a stale selection.
    list.setCurrentIndex(-1);
}

}  // namespace

DateFilterPanel::DateFilterPanel(QWidget* parent)
    : FloatingPanel(QStringLiteral("Filter for Dates"), QStringLiteral("ReferedPANEL"), parent),
      m_from(DatePicker("FilterFromDate", this)),
      m_to(DatePicker("FilterToDate", this)) {
    Content()->addWidget(new QLabel(QStringLiteral("From:"), this), 0, 0);
    Content()->addWidget(m_from, 0, 1);
    Content()->addWidget(new QLabel(QStringLiteral("To:"), this), 1, 0);
    Content()->addWidget(m_to, 1, 1);
    QPushButton* ok = NamedButton("OK", "FilterDateButton", this);
    QPushButton* cancel = NamedButton("Cancel", "FilterDateCancelButton", this);
    connect(ok, &QPushButton::clicked, this, &DateFilterPanel::PressOk);
    connect(cancel, &QPushButton::clicked, this, &QWidget::hide);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    Content()->addLayout(buttons, 2, 0, 1, 2);
}

void DateFilterPanel::Open(int category) {
    // The category is stored before showing and returned unchanged in RangeChosen, so one panel
    // serves both the start-date and end-date commands.
    m_category = category;
    ShowPanel();
}

// Called when the pick lists refresh, which overwrites any range the user chose before.
void DateFilterPanel::SetRange(const QDate& from, const QDate& to) {
    m_from->setDate(from);
    m_to->setDate(to);
}

QDate DateFilterPanel::From() const {
    return m_from->date();
}

QDate DateFilterPanel::To() const {
    return m_to->date();
}

void DateFilterPanel::PressOk() {
    // The panel hides before the signal fires, so it is already closed when the owner validates
    // and applies the range.
    hide();
    emit RangeChosen(m_category, m_from->date(), m_to->date());
}

void DateFilterPanel::mousePressEvent(QMouseEvent* event) {
    // A click on the panel's own surface (not on one of its controls) hides it.
    hide();
    event->accept();
}

ReferrerFilterPanel::ReferrerFilterPanel(QWidget* parent)
    : FloatingPanel(QStringLiteral("Filter for Referer Name"), QStringLiteral("ReferrerPANEL"), parent),
      m_list(new QComboBox(this)) {
    m_list->setObjectName(QStringLiteral("CMB3"));
    // The box can be typed into, but NoInsert stops typed text from ever being added as an entry.
    m_list->setEditable(true);
    m_list->setInsertPolicy(QComboBox::NoInsert);
    m_list->setMinimumWidth(m_list->fontMetrics().averageCharWidth() * 30);
    Content()->addWidget(m_list, 0, 0, 1, 2);
    QPushButton* ok = NamedButton("OK", "RefererNameButton", this);
    QPushButton* cancel = NamedButton("Cancel", "ReferrerCancelButton", this);
    connect(ok, &QPushButton::clicked, this, &ReferrerFilterPanel::PressOk);
    connect(cancel, &QPushButton::clicked, this, &QWidget::hide);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    Content()->addLayout(buttons, 1, 0, 1, 2);
}

void ReferrerFilterPanel::SetReferrers(const std::vector<std::string>& referrers) {
    Fill(*m_list, referrers);
}

void ReferrerFilterPanel::PressOk() {
    // Text typed into the box without choosing an entry does not count.
    const int chosen = m_list->currentIndex();
    // For example, if the user picks "Smith" and then edits the text to "Smit", the index still
    // points at "Smith" but the texts differ, so OK returns and the panel stays open.
    if (chosen < 0 || m_list->itemText(chosen) != m_list->currentText()) return;
    hide();
    emit ReferrerChosen(FromQt(m_list->itemText(chosen)));
}

ChoiceFilterPanel::ChoiceFilterPanel(const QString& heading, const QString& objectName, const QString& listName,
                                     const QString& closeCaption, const QString& closeName, QWidget* parent)
    : FloatingPanel(heading, objectName, parent), m_list(new QComboBox(this)) {
    m_list->setObjectName(listName);
    m_list->setMinimumWidth(m_list->fontMetrics().averageCharWidth() * 30);
    Content()->addWidget(m_list, 0, 0, 1, 2);
    auto* close = new QPushButton(closeCaption, this);
    close->setObjectName(closeName);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    Content()->addLayout(buttons, 1, 0, 1, 2);
    // The activated signal fires only when the user picks an entry. Refilling the list through
    // SetEntries does not trigger a choice.
    connect(m_list, &QComboBox::activated, this, [this](int index) { Choose(m_list->itemText(index)); });
}

void ChoiceFilterPanel::SetEntries(const std::vector<std::string>& entries) {
    Fill(*m_list, entries);
}

// Public so that a choice can be made in code exactly as a user's pick would be: the panel hides
// and the text is emitted, even when it is empty.
void ChoiceFilterPanel::Choose(const QString& text) {
    hide();
    emit Chosen(FromQt(text));
}

}  // namespace hadr::ui
