// Date pickers of the library windows and the conversion between their dates and the engine's day
// numbers.
#pragma once

#include <QDate>
#include <cstdint>

class QDateEdit;
class QGroupBox;
class QListWidget;
class QWidget;

namespace hadr::ui {

QDate DateOf(int32_t dayNumber);
int32_t DayNumberOf(const QDate& date);
// A date picker (M/d/yyyy, a calendar pop-up) with its object name.
QDateEdit* DatePicker(const char* name, QWidget* parent);
// The picker with its caption ("From:") before it.
QWidget* LabelledPicker(const char* caption, QDateEdit* picker, QWidget* parent);

// The date criteria of an export or import: the "Start Date"/"End Date" check list beside the From and
// To pickers, in a titled box.
struct DateCriteria {
    QGroupBox* box = nullptr;
    QListWidget* dates = nullptr;
    QDateEdit* from = nullptr;
    QDateEdit* to = nullptr;
};
DateCriteria DateCriteriaBox(const QString& title, const char* listName, const char* fromName, const char* toName,
                             QWidget* parent);

}  // namespace hadr::ui
