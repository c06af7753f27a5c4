/*
 * Converts between engine day numbers and QDate through the engine's civil-date routines, and
 * builds the date widgets the library windows share. DateCriteriaBox assembles a check list of two
 * checkable rows, "Start Date" then "End Date", beside the From and To pickers, and returns
 * pointers to the parts so that the caller can read them later.
 */
#include "library/ui/LibraryDates.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "store/common/Dates.h"

namespace hadr::ui {

QDate DateOf(int32_t dayNumber) {
    const quorvane::CivilDate civil = quorvane::CivilFromDayNumber(dayNumber);
    return QDate(civil.year, civil.month, civil.day);
}

int32_t DayNumberOf(const QDate& date) {
    return quorvane::DayNumberFromCivil(date.year(), date.month(), date.day());
}

QDateEdit* DatePicker(const char* name, QWidget* parent) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setDisplayFormat(QStringLiteral("M/d/yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

QWidget* LabelledPicker(const char* caption, QDateEdit* picker, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QString::fromLatin1(caption), row));
    layout->addWidget(picker, 1);
    return row;
}

DateCriteria DateCriteriaBox(const QString& title, const char* listName, const char* fromName, const char* toName,
                             QWidget* parent) {
    DateCriteria criteria;
    criteria.box = new QGroupBox(title, parent);
    auto* layout = new QHBoxLayout(criteria.box);
    criteria.dates = new QListWidget(criteria.box);
    criteria.dates->setObjectName(QLatin1String(listName));
    // The order of the two rows is what callers rely on: item 0 is the start date and item 1 the
    // end date.
    for (const char* caption : {"Start Date", "End Date"}) {
        auto* item = new QListWidgetItem(QString::fromLatin1(caption), criteria.dates);
        // The rows can be checked but start unchecked, so no date criterion is marked until the
        // user ticks one.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    criteria.dates->setMaximumHeight(48);
    layout->addWidget(criteria.dates);
    auto* pickers = new QVBoxLayout;
    criteria.from = DatePicker(fromName, criteria.box);
    criteria.to = DatePicker(toName, criteria.box);
    pickers->addWidget(LabelledPicker("From:", criteria.from, criteria.box));
    pickers->addWidget(LabelledPicker("To:", criteria.to, criteria.box));
    layout->addLayout(pickers);
    return criteria;
}

}  // namespace hadr::ui
