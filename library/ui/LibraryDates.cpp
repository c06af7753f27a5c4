#include "library/ui/LibraryDates.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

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

}  // namespace hadr::ui
