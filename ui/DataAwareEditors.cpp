/*
 * Keeps Qt editors (line, check box, combo box, memo) in step with named fields of the current
 * record of an observed data set. Loading copies field values into the editors under m_loading, so
 * the editors' own change signals are ignored. User edits mark an editor dirty and put the record
 * into edit state. Assign then writes the value back under m_assigning, so the data set's
 * notifications do not reload the editors mid-edit. Editors bound after SetDataSet show nothing
 * until the next load.
 */
#include "ui/DataAwareEditors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "store/components/TField.h"
#include "ui/MemoLineBreaks.h"
#include "ui/QtText.h"

namespace hadr::ui {

namespace {

// The memo's text with every paragraph and line separator as "\n" and non-breaking spaces kept
// (toPlainText would turn them into blanks).
QString MemoEditorText(const QPlainTextEdit& memo) {
    QString text = memo.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

}  // namespace

DataAwareEditors::DataAwareEditors(QObject* parent) : QObject(parent) {}

DataAwareEditors::~DataAwareEditors() {
    // Removes this object from the data set's observers so that it is no longer notified once
    // destroyed.
    if (m_dataSet) m_dataSet->RemoveObserver(this);
}

// Passing nullptr is allowed: LoadRecord then clears and disables every bound editor.
void DataAwareEditors::SetDataSet(quorvane::TDataSet* dataSet) {
    if (m_dataSet) m_dataSet->RemoveObserver(this);
    m_dataSet = dataSet;
    if (m_dataSet) m_dataSet->AddObserver(this);
    LoadRecord();
}

void DataAwareEditors::BindLine(QLineEdit* editor, const std::string& fieldName) {
    m_editors[fieldName].line = editor;
    // textEdited fires only on user typing, not on setText, so loading never marks it dirty. The
    // value is written when editing finishes (Enter or loss of focus).
    connect(editor, &QLineEdit::textEdited, this, [this, fieldName] { MarkDirty(fieldName); });
    connect(editor, &QLineEdit::editingFinished, this, [this, fieldName] { Assign(fieldName); });
}

void DataAwareEditors::BindCheck(QCheckBox* editor, const std::string& fieldName) {
    m_editors[fieldName].check = editor;
    // clicked is not emitted by setChecked, so Load does not write back.
    connect(editor, &QCheckBox::clicked, this, [this, fieldName] {
        MarkDirty(fieldName);
        Assign(fieldName);
    });
}

void DataAwareEditors::BindCombo(QComboBox* editor, const std::string& fieldName) {
    m_editors[fieldName].combo = editor;
    // currentTextChanged also fires on setCurrentText, hence the m_loading test. Each change is
    // written at once.
    connect(editor, &QComboBox::currentTextChanged, this, [this, fieldName] {
        if (m_loading) return;
        MarkDirty(fieldName);
        Assign(fieldName);
    });
}

void DataAwareEditors::BindMemo(QPlainTextEdit* editor, const std::string& fieldName) {
    m_editors[fieldName].memo = editor;
    // textChanged fires on setPlainText too, hence the guard. Every keystroke is written to the
    // field.
    connect(editor, &QPlainTextEdit::textChanged, this, [this, fieldName] {
        if (m_loading) return;
        MarkDirty(fieldName);
        Assign(fieldName);
    });
}

void DataAwareEditors::StateChanged(quorvane::TDataSet&) {
    // State changes caused by this object's own Edit calls are ignored, so the text being typed is
    // not replaced.
    if (!m_assigning) LoadRecord();
}

// A change of one field shows in that field's editor only: what the user is typing in another stays.
void DataAwareEditors::RecordChanged(quorvane::TDataSet&, quorvane::TField* field) {
    if (m_assigning) return;
    // A null field means the whole record changed.
    if (!field) {
        LoadRecord();
        return;
    }
    // Field names match without regard to case, as FindField does.
    const QString changed = QString::fromStdString(field->FieldName());
    for (auto& [fieldName, editor] : m_editors) {
        if (QString::fromStdString(fieldName).compare(changed, Qt::CaseInsensitive) == 0) Load(fieldName, editor);
    }
}

void DataAwareEditors::LoadRecord() {
    for (auto& [fieldName, editor] : m_editors) Load(fieldName, editor);
}

void DataAwareEditors::Load(const std::string& fieldName, Editor& editor) {
    // Without an active data set or a non-empty one, each editor is cleared and disabled.
    const bool haveRecord = m_dataSet && m_dataSet->Active() && !m_dataSet->IsEmpty();
    m_loading = true;
    {
        // Reloading discards input that was typed but not yet assigned.
        editor.dirty = false;
        quorvane::TField* field = haveRecord ? m_dataSet->FindField(fieldName) : nullptr;
        std::string stored;
        // A value that fails to convert leaves the text editors empty instead of failing the load.
        try {
            if (field && !field->IsNull()) stored = field->AsString();
            if (editor.check) editor.check->setChecked(field && !field->IsNull() && field->AsBoolean());
        } catch (const std::exception&) {
            stored.clear();
        }
        const QString text = ToQt(stored);
        if (editor.line) editor.line->setText(text);
        if (editor.combo) editor.combo->setCurrentText(text);
        if (editor.memo) editor.memo->setPlainText(ToQt(MemoDisplayText(stored)));
        for (QWidget* widget : {static_cast<QWidget*>(editor.line), static_cast<QWidget*>(editor.check),
                                static_cast<QWidget*>(editor.combo), static_cast<QWidget*>(editor.memo)}) {
            if (widget) widget->setEnabled(field != nullptr);
        }
    }
    m_loading = false;
}

void DataAwareEditors::MarkDirty(const std::string& fieldName) {
    if (m_loading) return;
    m_editors[fieldName].dirty = true;
    // Edit is only needed from browse state; a record already being edited or inserted is left as
    // it is.
    if (!m_dataSet || !m_dataSet->Active() || m_dataSet->State() != quorvane::dsBrowse) return;
    // Set so that the state notification from Edit does not reload the editors and wipe the
    // keystroke just made.
    m_assigning = true;
    try {
        m_dataSet->Edit();
    } catch (const std::exception& error) {
        m_assigning = false;
        ReportError(error);
        return;
    }
    m_assigning = false;
}

void DataAwareEditors::CommitEdits() {
    for (auto& [fieldName, editor] : m_editors) {
        // Writes values still pending, such as a line editor whose editing has not finished.
        if (editor.dirty) Assign(fieldName);
    }
}

// Assigning puts the record into edit state first, so that leaving the form posts it.
void DataAwareEditors::Assign(const std::string& fieldName) {
    Editor& editor = m_editors[fieldName];
    // The dirty test keeps editingFinished without typing from rewriting the field.
    if (m_loading || !editor.dirty || !m_dataSet || !m_dataSet->Active()) return;
    // Cleared before writing, so a rejected value is not written again. On failure, the reload
    // below shows the stored value.
    editor.dirty = false;
    quorvane::TField* field = m_dataSet->FindField(fieldName);
    if (!field) return;
    m_assigning = true;
    try {
        if (m_dataSet->State() == quorvane::dsBrowse) m_dataSet->Edit();
        // When one name has several editors, the check box wins, then the memo, then the line
        // editor, then the combo box.
        if (editor.check) {
            field->SetAsBoolean(editor.check->isChecked());
        } else if (editor.line || editor.combo || editor.memo) {
            if (editor.memo) {
                // The line breaks the user did not touch stay as they are stored.
                field->SetAsString(MemoStoredText(field->IsNull() ? std::string() : field->AsString(),
                                                  FromQt(MemoEditorText(*editor.memo))));
            } else {
                field->SetAsString(FromQt(editor.line ? editor.line->text() : editor.combo->currentText()));
            }
        }
    } catch (const std::exception& error) {
        m_assigning = false;
        // Reloading first puts the stored values back into the editors before the error is shown.
        LoadRecord();
        ReportError(error);
        return;
    }
    m_assigning = false;
}

void DataAwareEditors::ReportError(const std::exception& error) {
    // Without a sink, errors are dropped.
    if (m_errorSink) m_errorSink(error.what());
}

}  // namespace hadr::ui
