// Date pickers of the library windows and the conversion between their dates and the engine's day
// numbers.
#pragma once

#include <QDate>
#include <cstdint>

class QDateEdit;
class QWidget;

namespace hadr::ui {

QDate DateOf(int32_t dayNumber);
int32_t DayNumberOf(const QDate& date);
// A date picker (M/d/yyyy, a calendar pop-up) with its object name.
QDateEdit* DatePicker(const char* name, QWidget* parent);
// The picker with its caption ("From:") before it.
QWidget* LabelledPicker(const char* caption, QDateEdit* picker, QWidget* parent);

}  // namespace hadr::ui
