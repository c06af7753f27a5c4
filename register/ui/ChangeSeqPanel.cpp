/*
 * Builds and runs the Change Sequence panel. Open fills the read-only sequence box from the
 * current record and clears the entry box. OK passes the typed entry and the secondary choice to
 * ChangeSeq. The panel keeps its own RegisterContext value and reaches the context's components
 * through it whenever Open or OK runs.
 */
#include "register/ui/ChangeSeqPanel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "register/Restamp.h"
#include "ui/QtText.h"

namespace hadr::ui {

ChangeSeqPanel::ChangeSeqPanel(const RegisterContext& context, UserInterface& ui, QWidget* parent)
    : FloatingPanel(QStringLiteral("Change Sequence"), QStringLiteral("SeqPanel"), parent),
      m_context(context),
      m_ui(ui),
      m_seqNumber(new QLineEdit(this)),
      m_entryNumber(new QLineEdit(this)),
      m_primary(new QRadioButton(QStringLiteral("Primary"), this)),
      m_secondary(new QRadioButton(QStringLiteral("Secondary"), this)) {
    m_seqNumber->setObjectName(QStringLiteral("SeqNumber"));
    // Read-only because it shows the record's number; only the entry box is typed into.
    m_seqNumber->setReadOnly(true);
    m_entryNumber->setObjectName(QStringLiteral("EntryNumber"));
    m_primary->setObjectName(QStringLiteral("PrimaryRadio"));
    m_secondary->setObjectName(QStringLiteral("SecondaryRadio"));
    // Primary is checked from the start, so pressing OK without a choice passes false for
    // secondary.
    m_primary->setChecked(true);

    QGridLayout* grid = Content();
    grid->addWidget(new QLabel(QStringLiteral("Seq Number:"), this), 0, 0);
    grid->addWidget(m_seqNumber, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Entry Number:"), this), 1, 0);
    grid->addWidget(m_entryNumber, 1, 1);
    auto* kind = new QGroupBox(QStringLiteral("Type Sequence"), this);
    auto* kindLayout = new QHBoxLayout(kind);
    kindLayout->addWidget(m_primary);
    kindLayout->addWidget(m_secondary);
    grid->addWidget(kind, 2, 0, 1, 2);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("SeqOkButton"));
    auto* abort = new QPushButton(QStringLiteral("Abort"), this);
    abort->setObjectName(QStringLiteral("SeqAbortButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(abort);
    grid->addLayout(buttons, 3, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &ChangeSeqPanel::PressOk);
    connect(abort, &QPushButton::clicked, this, &QWidget::hide);
}

void ChangeSeqPanel::Open() {
    // Read fresh on every Open, so the box follows whichever record is current at that moment; the
    // entry box is emptied for a new count.
    m_seqNumber->setText(ToQt(SeqNumberText(m_context)));
    m_entryNumber->clear();
    ShowPanel();
    m_entryNumber->setFocus();
}

void ChangeSeqPanel::PressOk() {
    try {
        ChangeSeq(m_context, FromQt(m_entryNumber->text()), m_secondary->isChecked());
        // Hides only after ChangeSeq returns; a thrown std::exception skips this line, shows its
        // text and leaves the panel open with the typed entry still in place.
        hide();
    } catch (const std::exception& error) {
        m_ui.ShowMessage(error.what());
    }
}

}  // namespace hadr::ui
