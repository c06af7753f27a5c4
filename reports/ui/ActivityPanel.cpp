/*
 * Builds the activity panel and the bar chart of a run's statistics. The panel holds two date
 * pickers and three buttons. The two report buttons hide the panel, then call the handler stored
 * by SetRunHandler: true for the quarter, false for the date range. When no handler is set,
 * nothing happens after hiding. ShowChart swaps the panel's chart for a fresh one from
 * MakeActivityChart. ActivityChartImage draws that same chart with larger fonts into an image of a
 * given pixel size.
 */
#include "reports/ui/ActivityPanel.h"

#include <QAbstractAxis>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QValueAxis>
#include <algorithm>

#include "store/platform/Windows1252.h"

namespace hadr::ui {

namespace {

// Each picker starts at today's date and offers a calendar pop-up. It shows month and day without
// leading zeros and a four-digit year.
QDateEdit* DateBox(const char* objectName, QWidget* parent) {
    auto* box = new QDateEdit(QDate::currentDate(), parent);
    box->setObjectName(QLatin1String(objectName));
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("M/d/yyyy"));
    return box;
}

}  // namespace

ActivityPanel::ActivityPanel(QWidget* parent)
    : FloatingPanel(QStringLiteral("Select Inclusive Dates (END) For Activity Report"), QStringLiteral("ActivityPanel"),
                    parent) {
    QGridLayout* grid = Content();
    m_from = DateBox("FromDate", this);
    m_to = DateBox("ToDate", this);
    grid->addWidget(new QLabel(QStringLiteral("From:"), this), 0, 0);
    grid->addWidget(m_from, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("To:"), this), 0, 2);
    grid->addWidget(m_to, 0, 3);
    auto* buttons = new QHBoxLayout;
    // Buttons are added to the row in call order; `buttons` is captured by reference. Each click
    // handler runs with the panel as context, so it cannot fire after the panel is gone.
    auto button = [&](const char* objectName, const QString& text, std::function<void()> click) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(objectName));
        connect(b, &QPushButton::clicked, this, std::move(click));
        buttons->addWidget(b);
    };
    // The panel is hidden before the handler runs, and the handler may be empty.
    button("QuarterButton", QStringLiteral("Quarter: Do Report"), [this] {
        hide();
        if (m_run) m_run(true);
    });
    button("ByDatesButton", QStringLiteral("By Dates Report"), [this] {
        hide();
        if (m_run) m_run(false);
    });
    button("AbortButton", QStringLiteral("Abort"), [this] { hide(); });
    // The button row spans all four grid columns under the date pickers.
    grid->addLayout(buttons, 1, 0, 1, 4);

    // Until the first ShowChart, the view holds an empty chart with a placeholder title.
    m_chart = new QChartView(this);
    m_chart->setObjectName(QStringLiteral("ActivityChart"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setMinimumSize(560, 320);
    m_chart->chart()->setTitle(QStringLiteral("No report run yet"));
    grid->addWidget(m_chart, 2, 0, 1, 4);
}

QDate ActivityPanel::From() const {
    return m_from->date();
}

QDate ActivityPanel::To() const {
    return m_to->date();
}

void ActivityPanel::SetDates(const QDate& from, const QDate& to) {
    m_from->setDate(from);
    m_to->setDate(to);
}

void ActivityPanel::ShowChart(const ActivityStatistics& statistics) {
    // QChartView::setChart releases the previous chart rather than deleting it. The old chart is
    // freed here, only after the view already points at the new one.
    QChart* old = m_chart->chart();
    m_chart->setChart(MakeActivityChart(statistics, QStringLiteral("Checks per type")));
    delete old;
}

// The x axis has one category per statistics row, named by its Windows-1252 type converted to
// UTF-8. A "Checks" bar set holds each row's total, then one set per tag holds each row's count
// for that tag.
QChart* MakeActivityChart(const ActivityStatistics& statistics, const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    auto* series = new QBarSeries(chart);
    QStringList types;
    for (const StatisticsRow& row : statistics.rows)
        types << QString::fromStdString(quorvane::Windows1252ToUtf8(row.type));
    // Every set walks the rows in the same order as the category names, so bar i of each set lands
    // on category i.
    auto addSet = [&](const QString& name, auto value) {
        auto* set = new QBarSet(name, series);
        for (const StatisticsRow& row : statistics.rows) *set << value(row);
        series->append(set);
    };
    addSet(QStringLiteral("Checks"), [](const StatisticsRow& row) { return row.total; });
    // Each row's tagCounts must have at least as many entries as statistics.tags, since index k
    // runs up to tags.size() - 1.
    for (size_t k = 0; k < statistics.tags.size(); ++k)
        addSet(QString::fromStdString(quorvane::Windows1252ToUtf8(statistics.tags[k])),
               [k](const StatisticsRow& row) { return row.tagCounts[k]; });
    chart->addSeries(series);
    auto* axisX = new QBarCategoryAxis(chart);
    axisX->append(types);
    axisX->setLabelsAngle(-40);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    // The scale starts at 1, so the axis is at least 0..1 even with no rows or all-zero totals.
    // Totals 4, 9 and 2 give a range of 0..9. Only the totals set the range.
    int most = 1;
    for (const StatisticsRow& row : statistics.rows) most = std::max(most, row.total);
    auto* axisY = new QValueAxis(chart);
    axisY->setRange(0, most);
    // "%d" keeps the counts' axis labels whole numbers.
    axisY->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

QImage ActivityChartImage(const ActivityStatistics& statistics, const QString& title, const QSize& size) {
    // The chart has no parent here. The stack QChartView below takes ownership of it, so the chart
    // is destroyed with the view when this returns.
    QChart* chart = MakeActivityChart(statistics, title);
    // Drawn for paper: larger letters than on screen, since the image is shrunk to the page's width.
    QFont font = chart->titleFont();
    font.setPointSizeF(15);
    font.setBold(true);
    chart->setTitleFont(font);
    font.setPointSizeF(11);
    font.setBold(false);
    // The 11-point regular font goes to every axis's labels and to the legend. The title keeps the
    // 15-point bold set just before.
    for (QAbstractAxis* axis : chart->axes()) axis->setLabelsFont(font);
    chart->legend()->setFont(font);
    QChartView view(chart);
    view.setRenderHint(QPainter::Antialiasing);
    // Resizing then grabbing renders the view at exactly `size` pixels without showing it on
    // screen.
    view.resize(size);
    return view.grab().toImage();
}

}  // namespace hadr::ui
