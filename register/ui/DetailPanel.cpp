#include "register/ui/DetailPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "store/components/TField.h"
#include "ui/QtText.h"

namespace hadr::ui {

namespace {

enum class Kind { kLine, kReadOnly, kCheck, kType, kMemo };

// Where each field of the record sits: its label, the kind of editor, and its cell in the grid.
struct FieldPlace {
    const char* fieldName;
    const char* label;
    Kind kind;
    int row;
    int column;
    int columnSpan;
};

constexpr FieldPlace kPlaces[] = {
    {"REFERDATE", "Start:", Kind::kLine, 0, 0, 1},
    {"DISPNOTIFI", "End:", Kind::kLine, 0, 1, 1},
    {"DayChkSq", "Seq:", Kind::kLine, 0, 2, 1},
    {"DayChkNo", "No:", Kind::kLine, 0, 3, 1},
    {"RECNO", "Record:", Kind::kReadOnly, 0, 4, 1},
    {"REFERRER", "Referrer:", Kind::kLine, 1, 0, 2},
    {"REFERRERID", "Refer ID:", Kind::kLine, 1, 2, 1},
    {"ReferrerEmail", "EMail:", Kind::kLine, 1, 3, 2},
    {"REFERSUB", "Subject:", Kind::kLine, 2, 0, 5},
    {"ASSESSED", "Type:", Kind::kType, 3, 0, 1},
    {"Source", "Source:", Kind::kLine, 3, 1, 2},
    {"VITAL#", "Response:", Kind::kLine, 3, 3, 1},
    {"DupMark", "Duplicate:", Kind::kLine, 3, 4, 1},
    {"AddRefer", "Primary Item", Kind::kCheck, 4, 0, 1},
    {"SIGNI", "Secondary  Item", Kind::kCheck, 4, 1, 1},
    {"CheckThis", "To Do", Kind::kCheck, 4, 2, 1},
    {"LibOut", "Exported", Kind::kCheck, 4, 3, 1},
    {"ImportIn", "Imported", Kind::kCheck, 4, 4, 1},
    {"DEANotified", "Primary Item Distributed (entity name below)", Kind::kCheck, 5, 0, 2},
    {"DEACaseAgent", "Distributed to:", Kind::kLine, 6, 0, 5},
    {"DISPOS", "EVALUATION", Kind::kMemo, 7, 0, 2},
    {"MemHold", "RAW DATA", Kind::kMemo, 7, 2, 3},
};

constexpr const char* kTypeList[] = {"Valkyrie",     "CRIMPAT", "Case Support", "NARCINT",
                                     "Surveillance", "DARTS",   "HIDTA",        "DEA"};

const FieldPlace* PlaceOf(const std::string& fieldName) {
    for (const FieldPlace& place : kPlaces) {
        if (fieldName == place.fieldName) return &place;
    }
    return nullptr;
}

}  // namespace

DetailPanel::DetailPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DetailPanel"));
    Build();
}

DetailPanel::~DetailPanel() {
    if (m_dataSet) m_dataSet->RemoveObserver(this);
}

void DetailPanel::Build() {
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    for (const FieldPlace& place : kPlaces) {
        QWidget* editor = MakeEditor(place.fieldName);
        if (place.kind == Kind::kCheck) {
            grid->addWidget(editor, place.row, place.column, 1, place.columnSpan);
            continue;
        }
        QWidget* cell = place.kind == Kind::kMemo
                            ? static_cast<QWidget*>(new QGroupBox(QString::fromLatin1(place.label)))
                            : new QWidget;
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(place.kind == Kind::kMemo ? 6 : 0, place.kind == Kind::kMemo ? 6 : 0,
                                       place.kind == Kind::kMemo ? 6 : 0, 0);
        cellLayout->setSpacing(1);
        if (place.kind != Kind::kMemo) cellLayout->addWidget(new QLabel(QString::fromLatin1(place.label), cell));
        cellLayout->addWidget(editor);
        grid->addWidget(cell, place.row, place.column, 1, place.columnSpan);
    }
    grid->setRowStretch(7, 1);
    outer->addLayout(grid, 1);

    // The Detail defaults panel, filled on entering the tab.
    auto* defaults = new QGroupBox(QStringLiteral("Defaults"), this);
    defaults->setObjectName(QStringLiteral("DetailDefaults"));
    auto* defaultsLayout = new QGridLayout(defaults);
    m_endDateDefault = new QLineEdit(defaults);
    m_endDateDefault->setObjectName(QStringLiteral("EndDateDefault"));
    m_dispositionTag = new QLineEdit(defaults);
    m_dispositionTag->setObjectName(QStringLiteral("DispositionTag"));
    defaultsLayout->addWidget(new QLabel(QStringLiteral("End Date"), defaults), 0, 0);
    defaultsLayout->addWidget(m_endDateDefault, 1, 0);
    defaultsLayout->addWidget(new QLabel(QStringLiteral("Disposition Tag"), defaults), 0, 1);
    defaultsLayout->addWidget(m_dispositionTag, 1, 1);
    defaultsLayout->setColumnStretch(1, 2);
    outer->addWidget(defaults);
}

QWidget* DetailPanel::MakeEditor(const std::string& fieldName) {
    const FieldPlace& place = *PlaceOf(fieldName);
    Editor editor;
    QWidget* widget = nullptr;
    switch (place.kind) {
        case Kind::kLine:
        case Kind::kReadOnly: {
            editor.line = new QLineEdit(this);
            editor.line->setReadOnly(place.kind == Kind::kReadOnly);
            connect(editor.line, &QLineEdit::textEdited, this, [this, fieldName] { MarkDirty(fieldName); });
            connect(editor.line, &QLineEdit::editingFinished, this, [this, fieldName] { Assign(fieldName); });
            widget = editor.line;
            break;
        }
        case Kind::kCheck:
            editor.check = new QCheckBox(QString::fromLatin1(place.label), this);
            connect(editor.check, &QCheckBox::clicked, this, [this, fieldName] {
                MarkDirty(fieldName);
                Assign(fieldName);
            });
            widget = editor.check;
            break;
        case Kind::kType:
            editor.combo = new QComboBox(this);
            editor.combo->setEditable(true);
            for (const char* type : kTypeList) editor.combo->addItem(QString::fromLatin1(type));
            connect(editor.combo, &QComboBox::currentTextChanged, this, [this, fieldName] {
                if (m_loading) return;
                MarkDirty(fieldName);
                Assign(fieldName);
            });
            widget = editor.combo;
            break;
        case Kind::kMemo:
            editor.memo = new QPlainTextEdit(this);
            editor.memo->setMinimumHeight(90);
            connect(editor.memo, &QPlainTextEdit::textChanged, this, [this, fieldName] {
                if (m_loading) return;
                MarkDirty(fieldName);
                Assign(fieldName);
            });
            widget = editor.memo;
            break;
    }
    widget->setObjectName(QString::fromLatin1(place.fieldName));
    m_editors[fieldName] = editor;
    return widget;
}

void DetailPanel::SetDataSet(quorvane::TDataSet* dataSet) {
    if (m_dataSet) m_dataSet->RemoveObserver(this);
    m_dataSet = dataSet;
    if (m_dataSet) m_dataSet->AddObserver(this);
    LoadRecord();
}

void DetailPanel::FillDefaults(const std::string& endDate, const std::string& dispositionTag) {
    m_endDateDefault->setText(ToQt(endDate));
    m_dispositionTag->setText(ToQt(dispositionTag));
}

void DetailPanel::StateChanged(quorvane::TDataSet&) {
    if (!m_assigning) LoadRecord();
}

void DetailPanel::RecordChanged(quorvane::TDataSet&, quorvane::TField*) {
    if (!m_assigning) LoadRecord();
}

QString DetailPanel::FieldText(const std::string& fieldName) const {
    quorvane::TField* field = m_dataSet ? m_dataSet->FindField(fieldName) : nullptr;
    if (!field || field->IsNull()) return {};
    return ToQt(field->AsString());
}

void DetailPanel::LoadRecord() {
    const bool haveRecord = m_dataSet && m_dataSet->Active() && !m_dataSet->IsEmpty();
    m_loading = true;
    for (auto& [fieldName, editor] : m_editors) {
        editor.dirty = false;
        quorvane::TField* field = haveRecord ? m_dataSet->FindField(fieldName) : nullptr;
        QString text;
        try {
            text = field ? FieldText(fieldName) : QString();
            if (editor.check) editor.check->setChecked(field && !field->IsNull() && field->AsBoolean());
        } catch (const std::exception&) {
            text.clear();
        }
        if (editor.line) editor.line->setText(text);
        if (editor.combo) editor.combo->setCurrentText(text);
        if (editor.memo) editor.memo->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        for (QWidget* widget : {static_cast<QWidget*>(editor.line), static_cast<QWidget*>(editor.check),
                                static_cast<QWidget*>(editor.combo), static_cast<QWidget*>(editor.memo)}) {
            if (widget) widget->setEnabled(field != nullptr);
        }
    }
    m_loading = false;
}

// The first keystroke puts the record into edit state, as a data-aware edit does, so that the record
// is known to be changing even before the text is assigned.
void DetailPanel::MarkDirty(const std::string& fieldName) {
    if (m_loading) return;
    m_editors[fieldName].dirty = true;
    if (!m_dataSet || !m_dataSet->Active() || m_dataSet->State() != quorvane::dsBrowse) return;
    m_assigning = true;
    try {
        m_dataSet->Edit();
    } catch (const std::exception& error) {
        m_assigning = false;
        if (m_errorSink) m_errorSink(error.what());
        return;
    }
    m_assigning = false;
}

void DetailPanel::CommitEdits() {
    for (auto& [fieldName, editor] : m_editors) {
        if (editor.dirty) Assign(fieldName);
    }
}

// Assigning puts the record into edit state first, so that leaving the tab posts it.
void DetailPanel::Assign(const std::string& fieldName) {
    Editor& editor = m_editors[fieldName];
    if (m_loading || !editor.dirty || !m_dataSet || !m_dataSet->Active()) return;
    editor.dirty = false;
    quorvane::TField* field = m_dataSet->FindField(fieldName);
    if (!field) return;
    m_assigning = true;
    try {
        if (m_dataSet->State() == quorvane::dsBrowse) m_dataSet->Edit();
        if (editor.check) {
            field->SetAsBoolean(editor.check->isChecked());
        } else {
            QString text = editor.line    ? editor.line->text()
                           : editor.combo ? editor.combo->currentText()
                                          : editor.memo->toPlainText();
            if (editor.memo) text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            field->SetAsString(FromQt(text));
        }
    } catch (const std::exception& error) {
        m_assigning = false;
        LoadRecord();
        if (m_errorSink) m_errorSink(error.what());
        return;
    }
    m_assigning = false;
}

}  // namespace hadr::ui
