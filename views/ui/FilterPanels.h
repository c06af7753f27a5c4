// The filter panels that float over the register grid until a choice or a button hides them:
//  - DateFilterPanel (ReferedPANEL): "Filter for Dates", "From:" FilterFromDate and "To:" FilterToDate,
//    "OK" (FilterDateButton) and "Cancel"; a click on the panel's own surface hides it too. It serves the
//    start and end date categories: the command that opens it says which.
//  - ReferrerFilterPanel (ReferrerPANEL): "Filter for Referer Name", the list CMB3, "OK"
//    (RefererNameButton) and "Cancel". Only an entry chosen from the list counts; "OK" without one
//    leaves the panel open.
//  - ChoiceFilterPanel: a heading, a list that acts as soon as the user chooses an entry, and a button
//    that hides the panel: the source panel (GetSourcePanel, "Select Source Filter", CMB5, "Abort"),
//    the type panel (TypeFilterPanel, "Filter Type", zAssessCombo, "Abort") and the Detail tab's source
//    panel (Panel23, "Select Source Filter", CMB5a, "Cancel").
// The panels only collect the choice; their owner applies it (views/FilterSteps.h).
#pragma once

#include <QDate>
#include <string>
#include <vector>

#include "ui/FloatingPanel.h"

class QComboBox;
class QDateEdit;
class QPushButton;

namespace hadr::ui {

class DateFilterPanel : public FloatingPanel {
    Q_OBJECT
public:
    explicit DateFilterPanel(QWidget* parent);

    // Shows the panel for a date category.
    void Open(int category);
    int Category() const { return m_category; }
    void SetRange(const QDate& from, const QDate& to);
    QDate From() const;
    QDate To() const;
    void PressOk();

signals:
    // "OK": the panel is hidden; the owner checks the range and applies the category.
    void RangeChosen(int category, const QDate& from, const QDate& to);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QDateEdit* m_from;
    QDateEdit* m_to;
    int m_category = 0;
};

class ReferrerFilterPanel : public FloatingPanel {
    Q_OBJECT
public:
    explicit ReferrerFilterPanel(QWidget* parent);

    void SetReferrers(const std::vector<std::string>& referrers);
    QComboBox* List() const { return m_list; }
    void PressOk();

signals:
    void ReferrerChosen(const std::string& referrer);

private:
    QComboBox* m_list;
};

class ChoiceFilterPanel : public FloatingPanel {
    Q_OBJECT
public:
    ChoiceFilterPanel(const QString& heading, const QString& objectName, const QString& listName,
                      const QString& closeCaption, const QString& closeName, QWidget* parent);

    void SetEntries(const std::vector<std::string>& entries);
    QComboBox* List() const { return m_list; }
    // As the user choosing the entry with this text.
    void Choose(const QString& text);

signals:
    // The panel is hidden; an empty text applies nothing.
    void Chosen(const std::string& text);

private:
    QComboBox* m_list;
};

}  // namespace hadr::ui
