// The Detail tab's record panel: every field of the register's current record under its label, as an
// editor bound to the dataset. Typing puts the record into edit state and assigns the field; the
// record is posted by whoever leaves the tab (the shell's tab-leave step), not here.
//
// Editors are named after their fields (object name "REFERRER", "VITAL#", ...). Line edits assign on
// editingFinished or CommitEdits(), so that a half-typed date is not converted; check boxes, the type
// box and the two memo panels ("EVALUATION", "RAW DATA") assign as they change. A value the field
// refuses (an invalid date) is reported through the error sink and the record keeps its old value.
//
// The dataset is not owned; it must outlive the panel or be detached with SetDataSet(nullptr).
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "store/components/TDataSet.h"
#include "store/components/TDataSetObserver.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace hadr::ui {

class DetailPanel : public QWidget, private quorvane::TDataSetObserver {
    Q_OBJECT
public:
    explicit DetailPanel(QWidget* parent = nullptr);
    ~DetailPanel() override;

    void SetDataSet(quorvane::TDataSet* dataSet);
    void SetErrorSink(std::function<void(const std::string&)> sink) { m_errorSink = std::move(sink); }
    // Assigns every editor whose text changed since the record was shown.
    void CommitEdits();
    // The Detail defaults panel: the end-date box and the disposition tag box.
    void FillDefaults(const std::string& endDate, const std::string& dispositionTag);

private:
    struct Editor {
        QLineEdit* line = nullptr;
        QCheckBox* check = nullptr;
        QComboBox* combo = nullptr;
        QPlainTextEdit* memo = nullptr;
        bool dirty = false;
    };

    void DataSetChanged(quorvane::TDataSet&) override { LoadRecord(); }
    void ActiveChanged(quorvane::TDataSet&) override { LoadRecord(); }
    void Scrolled(quorvane::TDataSet&, int) override { LoadRecord(); }
    void StateChanged(quorvane::TDataSet&) override;
    void RecordChanged(quorvane::TDataSet&, quorvane::TField*) override;

    void Build();
    QWidget* MakeEditor(const std::string& fieldName);
    void LoadRecord();
    void Assign(const std::string& fieldName);
    void MarkDirty(const std::string& fieldName);
    QString FieldText(const std::string& fieldName) const;

    quorvane::TDataSet* m_dataSet = nullptr;
    std::map<std::string, Editor> m_editors;
    QLineEdit* m_endDateDefault = nullptr;
    QLineEdit* m_dispositionTag = nullptr;
    std::function<void(const std::string&)> m_errorSink;
    bool m_loading = false;
    bool m_assigning = false;
};

}  // namespace hadr::ui
