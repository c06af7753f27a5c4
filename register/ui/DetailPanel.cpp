/*
 * Lays out the Detail tab's record editors from one table of field places: MakeEditor turns each
 * entry into a bound editor, and Build puts that editor into its grid cell. The shared
 * DataAwareEditors object does the binding. SetDataSet, SetErrorSink and CommitEdits pass straight
 * through to it, so the panel itself holds no record state.
 */
#include "register/ui/DetailPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "ui/DataAwareEditors.h"
#include "ui/QtText.h"

namespace hadr::ui {

namespace {

// kLine and kReadOnly become line edits, kCheck becomes a check box that carries its own label,
// kType becomes an editable combo box, and kMemo becomes a multi-line text box.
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

// The places cover rows 0 to 7 and columns 0 to 4 of the grid; a span widens a cell to the right,
// so the subject's span of 5 fills the whole row.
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

// These are the items the type box offers; because the box is editable, it also takes any other
// text.
constexpr const char* kTypeList[] = {"Valkyrie",     "CRIMPAT", "Case Support", "NARCINT",
                                     "Surveillance", "DARTS",   "HIDTA",        "DEA"};

// An editor for the field, bound to it, with the field name as its object name.
QWidget* MakeEditor(const FieldPlace& place, DataAwareEditors& editors, QWidget* parent) {
    QWidget* widget = nullptr;
    switch (place.kind) {
        case Kind::kLine:
        case Kind::kReadOnly: {
            auto* line = new QLineEdit(parent);
            // RECNO is shown but cannot be typed into; both kinds are bound the same way.
            line->setReadOnly(place.kind == Kind::kReadOnly);
            editors.BindLine(line, place.fieldName);
            widget = line;
            break;
        }
        case Kind::kCheck: {
            auto* check = new QCheckBox(QString::fromLatin1(place.label), parent);
            editors.BindCheck(check, place.fieldName);
            widget = check;
            break;
        }
        case Kind::kType: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            for (const char* type : kTypeList) combo->addItem(QString::fromLatin1(type));
            editors.BindCombo(combo, place.fieldName);
            widget = combo;
            break;
        }
        case Kind::kMemo: {
            auto* memo = new QPlainTextEdit(parent);
            memo->setMinimumHeight(90);
            editors.BindMemo(memo, place.fieldName);
            widget = memo;
            break;
        }
    }
    // Each of the five kinds sets widget, so the field name goes on the editor itself, whatever
    // cell wraps it.
    widget->setObjectName(QString::fromLatin1(place.fieldName));
    return widget;
}

}  // namespace

// m_editors is made in the initializer list, before Build binds any editor to it.
DetailPanel::DetailPanel(QWidget* parent) : QWidget(parent), m_editors(new DataAwareEditors(this)) {
    setObjectName(QStringLiteral("DetailPanel"));
    Build();
}

DetailPanel::~DetailPanel() = default;

void DetailPanel::Build() {
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    for (const FieldPlace& place : kPlaces) {
        QWidget* editor = MakeEditor(place, *m_editors, this);
        // A check box shows its own label, so it goes straight into the grid without a label cell.
        if (place.kind == Kind::kCheck) {
            grid->addWidget(editor, place.row, place.column, 1, place.columnSpan);
            continue;
        }
        QWidget* cell = place.kind == Kind::kMemo
                            ? static_cast<QWidget*>(new QGroupBox(QString::fromLatin1(place.label)))
                            : new QWidget;
        // The memo panels' labels carry menus of their own (the Detail tab's text tools).
        if (place.kind == Kind::kMemo) cell->setObjectName(QString::fromLatin1(place.fieldName) + "Box");
        auto* cellLayout = new QVBoxLayout(cell);
        // Memo boxes get a 6-pixel margin inside their group box frame on every side but the
        // bottom; other cells have no margin, so the label sits flush with its editor.
        cellLayout->setContentsMargins(place.kind == Kind::kMemo ? 6 : 0, place.kind == Kind::kMemo ? 6 : 0,
                                       place.kind == Kind::kMemo ? 6 : 0, 0);
        cellLayout->setSpacing(1);
        if (place.kind != Kind::kMemo) cellLayout->addWidget(new QLabel(QString::fromLatin1(place.label), cell));
        cellLayout->addWidget(editor);
        grid->addWidget(cell, place.row, place.column, 1, place.columnSpan);
    }
    // Row 7, the memos' row, takes the extra height, so the evaluation and raw data boxes grow
    // with the panel.
    grid->setRowStretch(7, 1);
    outer->addLayout(grid, 1);
}

void DetailPanel::SetDataSet(quorvane::TDataSet* dataSet) {
    m_editors->SetDataSet(dataSet);
}

void DetailPanel::SetErrorSink(std::function<void(const std::string&)> sink) {
    m_editors->SetErrorSink(std::move(sink));
}

void DetailPanel::CommitEdits() {
    m_editors->CommitEdits();
}

}  // namespace hadr::ui
