/*
 * A floating frame that edits the referrer e-mail list in a grid bound to EMailTable through a
 * DataSetTableModel. Moving the grid's current row moves the table's current record, so each
 * button acts on the row the user picked. Every command goes through Run, which sends
 * std::exception messages to the error sink. Copying a row into the register record also needs the
 * detail-showing callback to answer true.
 */
#include "views/ui/EmailPanel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/DataSetTableModel.h"
#include "ui/QtText.h"
#include "views/EmailList.h"

namespace hadr::ui {

EmailPanel::EmailPanel(TDataModule1& dataModule, QWidget* parent)
    : QFrame(parent),
      m_data(dataModule),
      m_grid(new QTableView(this)),
      m_model(new DataSetTableModel(this)),
      m_count(new QLabel(this)) {
    setObjectName(QStringLiteral("EmailPanel"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    auto* title = new QLabel(QStringLiteral("Referrer EMail List"), this);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);

    m_grid->setObjectName(QStringLiteral("XDBGrid3"));
    // Because the model adds a row-number column, the two list fields become grid columns 1 and 2.
    // The widths set at the end of the constructor rely on this.
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The row indicator: a click on it copies the row (IndicatorClick).
    m_grid->verticalHeader()->setSectionsClickable(true);
    // Each row is one text line plus 8 pixels high.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().lineSpacing() + 8);
    connect(m_grid->verticalHeader(), &QHeaderView::sectionClicked, this, &EmailPanel::IndicatorClick);
    // Selecting a row in the grid moves EMailTable's current record to it, so Save and Delete act
    // on that row.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) m_model->MoveToRow(current.row());
            });
    // Edits the model refuses are shown through the error sink; with no sink set, they go nowhere.
    connect(m_model, &DataSetTableModel::EditRefused, this, [this](const QString& message) {
        if (m_errors) m_errors(message);
    });
    m_model->SetRowNumberColumn(true);
    m_model->SetDataSet(&m_data.EMailTable, {{"REFERRER", QStringLiteral("Referrer NAme"), true},
                                             {"ReferrerEmail", QStringLiteral("EMail Address"), true}});
    layout->addWidget(m_grid, 1);

    auto* bottom = new QHBoxLayout;
    const struct {
        const char* caption;
        const char* name;
        int move;
    } moves[] = {
        {"|<", "EmailNavFirst", 0}, {"<", "EmailNavPrior", 1}, {">", "EmailNavNext", 2}, {">|", "EmailNavLast", 3}};
    for (const auto& m : moves) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromLatin1(m.caption));
        button->setObjectName(QLatin1String(m.name));
        connect(button, &QToolButton::clicked, this, [this, move = m.move] {
            Run([this, move] {
                quorvane::TABSTable& list = m_data.EMailTable;
                if (!list.Active()) return;
                if (move == 0) list.First();
                if (move == 1) list.Prior();
                if (move == 2) list.Next();
                if (move == 3) list.Last();
            });
        });
        bottom->addWidget(button);
    }
    bottom->addSpacing(10);
    bottom->addWidget(new QLabel(QStringLiteral("Count:"), this));
    m_count->setObjectName(QStringLiteral("EmailCount"));
    bottom->addWidget(m_count);
    bottom->addStretch();
    const struct {
        const char* caption;
        const char* name;
        std::function<void()> command;
    } buttons[] = {
        {"Add", "AddEmailName", [this] { Run([this] { AddEmailRow(m_data), ShowCount(); }); }},
        {"Save", "SaveEmailButton", [this] { Run([this] { SaveEmailRow(m_data); }); }},
        // The counter is not updated by a delete.
        {"Delete", "DeleteEmailRecord", [this] { Run([this] { DeleteEmailRow(m_data); }); }},
        {"Done", "CloseEmailPanel", [this] { hide(); }},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QLatin1String(b.name));
        connect(button, &QPushButton::clicked, this, b.command);
        bottom->addWidget(button);
    }
    layout->addLayout(bottom);
    m_grid->setColumnWidth(1, 220);
    m_grid->setColumnWidth(2, 260);
    resize(620, 360);
    hide();
}

EmailPanel::~EmailPanel() {
    // Detaches the model from EMailTable, which lives on in the data module after the panel is
    // gone.
    m_model->SetDataSet(nullptr);
}

// The count is refreshed just before showing, and raise puts the panel in front of the other
// floating panes.
void EmailPanel::Toggle() {
    if (isVisible()) {
        hide();
        return;
    }
    ShowCount();
    show();
    raise();
}

void EmailPanel::ShowCount() {
    Run([this] {
        quorvane::TABSTable& list = m_data.EMailTable;
        // A closed list shows 0 instead of asking for its record count.
        m_count->setText(QString::number(list.Active() ? list.RecordCount() : 0));
    });
}

void EmailPanel::IndicatorClick(int row) {
    // With no callback set, or the Detail tab not showing, the click neither moves the record nor
    // copies anything.
    if (!m_detailShowing || !m_detailShowing()) return;
    Run([this, row] {
        // The table is moved to the clicked row first, because CopyEmailRowToRecord reads
        // whichever row is current.
        m_model->MoveToRow(row);
        CopyEmailRowToRecord(m_data);
    });
}

// Only std::exception errors are caught here; any other exception type passes on to the caller.
void EmailPanel::Run(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& error) {
        if (m_errors) m_errors(ToQt(error.what()));
    }
}

}  // namespace hadr::ui
