// What the Detail tab shows while the user duplicates a record (register/DuplicateSeries.h): the
// banner "Duplicate Raw Data CONTINUED. . . . . ", the base text (the primary's subject and raw data,
// read-only) and the list of subjects used so far. Hidden unless the series shows them.
//
// Object names: ContinuationView, ContinuationBanner, BaseText, SubjectList.
#pragma once

#include <QFrame>

#include "register/DuplicateSeries.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace hadr::ui {

class ContinuationView : public QFrame {
    Q_OBJECT
public:
    explicit ContinuationView(QWidget* parent = nullptr);

    void Show(const DuplicateSeries& series);

private:
    QLabel* m_banner;
    QPlainTextEdit* m_baseText;
    QListWidget* m_subjects;
};

}  // namespace hadr::ui
