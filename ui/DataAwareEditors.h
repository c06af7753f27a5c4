// Editors bound to the fields of a dataset's current record, as data-aware controls are: each shows its
// field, and what the user types goes back into the field.
//
//  - Showing: every editor is loaded from the current record when the dataset opens, scrolls or
//    changes state; a field changed by someone else reloads that field's editor only, so that what the
//    user is typing in another is kept. Without a record (closed or empty dataset) editors
//    are empty, and an editor whose field the dataset lacks is disabled.
//  - Editing: the first keystroke puts the record into edit state, so that the record is known to be
//    changing before the text is assigned. Line edits assign on editingFinished or CommitEdits(), so
//    that a half-typed date is not converted; check boxes assign when clicked; combo boxes and memos as
//    they change. Memos keep the line breaks the field holds where the user did not edit, and store
//    new ones as CR LF (ui/MemoLineBreaks.h).
//  - A value the field refuses (an invalid date) goes to the error sink with the engine's text, and
//    the editors show the record's values again. Nothing here posts the record: whoever leaves the form
//    does.
//
// Neither the dataset nor the editors are owned. The dataset must outlive the binding or be detached
// with SetDataSet(nullptr); an editor that is destroyed first is skipped.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <string>

#include "store/components/TDataSet.h"
#include "store/components/TDataSetObserver.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace hadr::ui {

class DataAwareEditors : public QObject, private quorvane::TDataSetObserver {
public:
    explicit DataAwareEditors(QObject* parent = nullptr);
    ~DataAwareEditors() override;

    void SetDataSet(quorvane::TDataSet* dataSet);
    quorvane::TDataSet* DataSet() const { return m_dataSet; }
    void SetErrorSink(std::function<void(const std::string&)> sink) { m_errorSink = std::move(sink); }

    void BindLine(QLineEdit* editor, const std::string& fieldName);
    void BindCheck(QCheckBox* editor, const std::string& fieldName);
    void BindCombo(QComboBox* editor, const std::string& fieldName);
    void BindMemo(QPlainTextEdit* editor, const std::string& fieldName);

    // Assigns every editor whose text changed since the record was shown.
    void CommitEdits();
    // Shows the current record in every editor, dropping unassigned edits.
    void LoadRecord();

private:
    struct Editor {
        QPointer<QLineEdit> line;
        QPointer<QCheckBox> check;
        QPointer<QComboBox> combo;
        QPointer<QPlainTextEdit> memo;
        bool dirty = false;
    };

    void DataSetChanged(quorvane::TDataSet&) override { LoadRecord(); }
    void ActiveChanged(quorvane::TDataSet&) override { LoadRecord(); }
    void Scrolled(quorvane::TDataSet&, int) override { LoadRecord(); }
    void StateChanged(quorvane::TDataSet&) override;
    void RecordChanged(quorvane::TDataSet&, quorvane::TField*) override;

    void Load(const std::string& fieldName, Editor& editor);
    void Assign(const std::string& fieldName);
    void MarkDirty(const std::string& fieldName);
    void ReportError(const std::exception& error);

    quorvane::TDataSet* m_dataSet = nullptr;
    std::map<std::string, Editor> m_editors;
    std::function<void(const std::string&)> m_errorSink;
    bool m_loading = false;
    bool m_assigning = false;
};

}  // namespace hadr::ui
