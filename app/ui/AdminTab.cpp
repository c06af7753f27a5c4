/*
 * Builds the Admin tab's page on first request: a centred locked label above a hidden frame of
 * settings fields, with the four command buttons wired to the click handlers. ShowAdminFields
 * switches between the two, filling every field from the core's AdminRecord on unlock and emptying
 * the three masked secrets on lock. Save turns the typed fields into an AdminRecord, hands it to
 * the core with the window's input blocked, and refills the fields only when the row was saved.
 * The other three buttons run their core command through RunCommand, which refills the shown
 * fields afterwards. The buttons exist only once Page has built the fields.
 */
#include "app/ui/AdminTab.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "admin/AdminTexts.h"
#include "app/ui/MaskedPasswordEdit.h"
#include "ui/InputBlocker.h"
#include "ui/NamedWidgets.h"
#include "ui/QtText.h"

namespace hadr::ui {

namespace {

// The field sizes of the settings row.
constexpr int kPasswordSize = 65;
constexpr int kQuestionSize = 125;
constexpr int kAnswerSize = 175;
constexpr int kLocationSize = 175;
// Each size is passed to the field as its maximum length in characters.
constexpr int kIdCodeSize = 20;

// Caption for a grid row's first column, right-aligned so that the captions line up against their
// fields; the text is read as Latin-1.
QLabel* CaptionLabel(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Wrapping note used for the instructions, the caution and the per-row hints; bold changes a copy
// of the label's font, so only this label is affected.
QLabel* Note(const char* text, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setWordWrap(true);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// The object name lets the field be found by name; a maxLength of 0 or less keeps QLineEdit's
// default limit. Read-only fields also refuse focus, so tabbing skips them.
QLineEdit* Edit(const char* objectName, int maxLength, QWidget* parent, bool readOnly = false) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    if (maxLength > 0) edit->setMaxLength(maxLength);
    edit->setReadOnly(readOnly);
    if (readOnly) edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

}  // namespace

// Only keeps the references; no widget is made until Page is first called.
AdminTab::AdminTab(ApplicationShell& shell, MainWindowCommands& commands, QObject* parent)
    : MainWindowTab(parent), m_shell(shell), m_commands(commands) {}

QWidget* AdminTab::Page() {
    // Later calls return the same page; m_page is a QPointer, so if the page is deleted it reads
    // null and a new page and new fields are built.
    if (m_page) return m_page;
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("AdminTab"));
    auto* layout = new QVBoxLayout(m_page);
    m_lockedLabel = new QLabel(QString::fromLatin1(AdminText::kLocked), m_page);
    m_lockedLabel->setObjectName(QStringLiteral("AdminLockedLabel"));
    m_lockedLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_lockedLabel, 1);
    // The fields start hidden, so the tab shows as locked until ShowAdminFields(true).
    m_fields = BuildFields(m_page);
    m_fields->hide();
    layout->addWidget(m_fields, 1);
    return m_page;
}

QWidget* AdminTab::BuildFields(QWidget* parent) {
    auto* fields = new QFrame(parent);
    fields->setObjectName(QStringLiteral("AdminFields"));
    auto* outer = new QVBoxLayout(fields);
    outer->addWidget(Note(AdminText::kInstructions, fields));
    outer->addWidget(Note(AdminText::kCaution, fields, true));

    auto* grid = new QGridLayout;
    // Column 1 holds the fields and takes all spare width, while the captions in column 0 and the
    // notes in column 2 keep their natural width.
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Each call puts a caption, a field and an optional note on the current row and then advances
    // row, so rows appear in call order.
    auto addRow = [&](const char* caption, QWidget* field, const char* note = nullptr) {
        grid->addWidget(CaptionLabel(caption, fields), row, 0);
        grid->addWidget(field, row, 1);
        if (note != nullptr) grid->addWidget(Note(note, fields), row, 2);
        ++row;
    };
    m_programPassword = new MaskedPasswordEdit(QStringLiteral("ProgramPassword"), kPasswordSize, fields);
    addRow(AdminText::kProgramPassword, m_programPassword);
    m_dataPassword = new MaskedPasswordEdit(QStringLiteral("DataPassword"), kPasswordSize, fields);
    addRow(AdminText::kDataPassword, m_dataPassword, AdminText::kDataPasswordNote);
    // The length limit is 9 characters, and the validator refuses keystrokes that cannot form an
    // int.
    m_daysReset = Edit("DaysReset", 9, fields);
    m_daysReset->setValidator(new QIntValidator(m_daysReset));
    addRow(AdminText::kDaysReset, m_daysReset);
    m_controlQuestion = Edit("ControlQuestion", kQuestionSize, fields);
    addRow(AdminText::kControlQuestion, m_controlQuestion);
    m_controlAnswer = new MaskedPasswordEdit(QStringLiteral("ControlAnswer"), kAnswerSize, fields);
    addRow(AdminText::kControlAnswer, m_controlAnswer);
    m_location = Edit("DataLocation", kLocationSize, fields);
    addRow(AdminText::kLocation, m_location, AdminText::kLocationNote);
    // Save sets both of these itself, so they are shown only.
    m_addChecksDate = Edit("AddChecksDate", 0, fields, true);
    addRow(AdminText::kAddChecksDate, m_addChecksDate);
    m_startChecksCount = Edit("StartChecksCount", 0, fields, true);
    addRow(AdminText::kStartChecksCount, m_startChecksCount);
    m_idCode = Edit("MyIdCode", kIdCodeSize, fields);
    addRow(AdminText::kIdCode, m_idCode, AdminText::kIdCodeNote);
    // The bold heading occupies column 1 of its own row, and row++ steps past it, so Machines
    // lands on the following row.
    grid->addWidget(Note(AdminText::kFixedInformation, fields, true), row++, 1);
    m_machines = Edit("Machines", 0, fields, true);
    addRow(AdminText::kMachines, m_machines);
    outer->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    QPushButton* compact = NamedButton(AdminText::kCompactRepairButton, "AdminCompactRepairButton", fields);
    QPushButton* changePassword = NamedButton(AdminText::kChangePasswordButton, "AdminChangePasswordButton", fields);
    QPushButton* save = NamedButton(AdminText::kSaveButton, "AdminSaveButton", fields);
    QPushButton* backup = NamedButton(AdminText::kBackupButton, "AdminBackupButton", fields);
    // The buttons appear left to right in this order; the stretch after them keeps them at the
    // left edge.
    for (QPushButton* button : {compact, changePassword, save, backup}) buttons->addWidget(button);
    buttons->addStretch();
    outer->addLayout(buttons);
    outer->addStretch();

    // The tab is the connection context, so these connections end when the tab is destroyed.
    connect(save, &QPushButton::clicked, this, &AdminTab::SaveClick);
    connect(changePassword, &QPushButton::clicked, this, &AdminTab::ChangePasswordClick);
    connect(backup, &QPushButton::clicked, this, &AdminTab::BackupClick);
    connect(compact, &QPushButton::clicked, this, &AdminTab::CompactRepairClick);
    return fields;
}

void AdminTab::ShowAdminFields(bool shown) {
    // Before Page has built the fields there is nothing to fill, clear or show.
    if (!m_fields) return;
    // Secrets stay in the fields only while the tab is unlocked.
    if (shown) {
        LoadFields();
    } else {
        ClearFields();
    }
    // The locked label and the fields are always shown opposite to each other.
    m_fields->setVisible(shown);
    if (m_lockedLabel) m_lockedLabel->setVisible(!shown);
}

void AdminTab::LoadFields() {
    // Each record field is converted with ToQt into its widget; the masked fields go through
    // SetText, which also masks them again.
    const AdminRecord record = m_shell.Admin().Record();
    m_programPassword->SetText(ToQt(record.programPassword));
    m_dataPassword->SetText(ToQt(record.dataPassword));
    m_daysReset->setText(ToQt(record.daysReset));
    m_controlQuestion->setText(ToQt(record.controlQuestion));
    m_controlAnswer->SetText(ToQt(record.controlAnswer));
    m_location->setText(ToQt(record.location));
    m_addChecksDate->setText(ToQt(record.addChecksDate));
    m_startChecksCount->setText(ToQt(record.startChecksCount));
    m_idCode->setText(ToQt(record.idCode));
    m_machines->setText(ToQt(record.machines));
}

void AdminTab::ClearFields() {
    // Only the three masked secrets are emptied; the other fields keep their text until the next
    // LoadFields overwrites it.
    for (MaskedPasswordEdit* secret : {m_programPassword, m_dataPassword, m_controlAnswer}) secret->SetText({});
}

// Reads every field, the read-only ones included, so the record handed to Save carries back the
// shown dates, count and machines as they were loaded.
AdminRecord AdminTab::TypedRecord() const {
    AdminRecord record;
    record.programPassword = FromQt(m_programPassword->Text());
    record.dataPassword = FromQt(m_dataPassword->Text());
    record.daysReset = FromQt(m_daysReset->text());
    record.controlQuestion = FromQt(m_controlQuestion->text());
    record.controlAnswer = FromQt(m_controlAnswer->Text());
    record.location = FromQt(m_location->text());
    record.addChecksDate = FromQt(m_addChecksDate->text());
    record.startChecksCount = FromQt(m_startChecksCount->text());
    record.idCode = FromQt(m_idCode->text());
    record.machines = FromQt(m_machines->text());
    return record;
}

// The blocker has its own scope, so input is released before LoadFields runs; the fields are
// refilled only while visible, so a locked tab's secrets stay empty.
template <typename Command>
void AdminTab::RunCommand(Command command) {
    {
        // Progress lets window events run: no click may start another command meanwhile.
        InputBlocker blocker({m_page ? m_page->window() : nullptr});
        command();
    }
    if (m_fields && m_fields->isVisible()) LoadFields();
}

void AdminTab::SaveClick() {
    // The typed record is read before input is blocked; the outcome starts as kRefused until Save
    // returns.
    const AdminRecord typed = TypedRecord();
    SaveOutcome outcome = SaveOutcome::kRefused;
    {
        InputBlocker blocker({m_page ? m_page->window() : nullptr});
        outcome = m_shell.Admin().Save(typed);
    }
    // On kEnded the window's commands end the application and the handler returns without
    // refilling the fields.
    if (outcome == SaveOutcome::kEnded) {
        m_commands.EndApplication();
        return;
    }
    // A refused Save keeps what was typed; a saved one shows the row as it now is.
    if (outcome == SaveOutcome::kSaved) LoadFields();
}

void AdminTab::ChangePasswordClick() {
    // Each of the three commands goes through RunCommand; Backup and CompactRepair both pass
    // StoresAfter::kConfiguration, while ChangePassword takes no argument.
    RunCommand([this] { m_shell.Admin().ChangePassword(); });
}

void AdminTab::BackupClick() {
    RunCommand([this] { m_shell.Admin().Backup(StoresAfter::kConfiguration); });
}

void AdminTab::CompactRepairClick() {
    RunCommand([this] { m_shell.Admin().CompactRepair(StoresAfter::kConfiguration); });
}

}  // namespace hadr::ui
