// The activity report panel, "Select Inclusive Dates (END) For Activity Report": the date pickers
// "From:" and "To:", the buttons "Quarter: Do Report", "By Dates Report" and "Abort" (hides the panel),
// and a chart of the last run: checks per type with their sub-groups (Qt Charts).
//
// Object names: ActivityPanel, FromDate, ToDate, QuarterButton, ByDatesButton, AbortButton, ActivityChart.
#pragma once

#include <QDate>
#include <functional>

#include "reports/ActivityStatistics.h"
#include "ui/FloatingPanel.h"

class QChart;
class QDateEdit;
class QImage;

class QChartView;

namespace hadr::ui {

// The chart of a run: per type its checks and, beside them, the records of each activity tag.
QChart* MakeActivityChart(const ActivityStatistics& statistics, const QString& title);
// The chart drawn on an image of that size in pixels (needs a QApplication).
QImage ActivityChartImage(const ActivityStatistics& statistics, const QString& title, const QSize& size);

class ActivityPanel : public FloatingPanel {
    Q_OBJECT
public:
    explicit ActivityPanel(QWidget* parent);

    QDate From() const;
    QDate To() const;
    void SetDates(const QDate& from, const QDate& to);
    // The buttons' commands; each gets whether it is the quarter's.
    void SetRunHandler(std::function<void(bool quarter)> run) { m_run = std::move(run); }
    // Draws the statistics of a run.
    void ShowChart(const ActivityStatistics& statistics);
    QChartView* Chart() const { return m_chart; }

private:
    QDateEdit* m_from;
    QDateEdit* m_to;
    QChartView* m_chart;
    std::function<void(bool)> m_run;
};

}  // namespace hadr::ui
