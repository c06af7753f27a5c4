// The Detail tab's record panel: every field of the register's current record under its label, as an
// editor bound to the dataset (ui/DataAwareEditors.h: typing puts the record into edit state, line
// edits assign on leaving them or CommitEdits, the rest as they change, a refused value goes to the
// error sink). The record is posted by whoever leaves the tab (register/DetailTabSteps.h), not here.
//
// Editors are named after their fields (object name "REFERRER", "VITAL#", ...); the memo panels are
// "EVALUATION" (DISPOS, its box DISPOSBox) and "RAW DATA" (MemHold, its box MemHoldBox), the type box
// offers the register's types and takes any text. A field the dataset lacks leaves its editor disabled.
//
// The dataset is not owned; it must outlive the panel or be detached with SetDataSet(nullptr).
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "store/components/TDataSet.h"

namespace hadr::ui {

class DataAwareEditors;

class DetailPanel : public QWidget {
    Q_OBJECT
public:
    explicit DetailPanel(QWidget* parent = nullptr);
    ~DetailPanel() override;

    void SetDataSet(quorvane::TDataSet* dataSet);
    void SetErrorSink(std::function<void(const std::string&)> sink);
    // Assigns every editor whose text changed since the record was shown.
    void CommitEdits();

private:
    void Build();

    DataAwareEditors* m_editors;  // a child, made before the editors it binds
};

}  // namespace hadr::ui
