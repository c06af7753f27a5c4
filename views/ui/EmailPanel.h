// The e-mail panel (EmailPanel), hidden until the "Email" commands show it: the grid XDBGrid3 over the
// e-mail list (EMailTable) with the columns "#" (row number), "Referrer NAme" and "EMail Address",
// edited in place; "Count:" with the counter EmailCount; the buttons "Add", "Save", "Delete" and "Done"
// and a record navigator. A click on a row's indicator copies that row's referrer and address into the
// current register record while the "Detail" tab shows (the owner says when); otherwise it does
// nothing. Commands run views/EmailList.h; errors go to the error sink.
//
// Object names: EmailPanel, XDBGrid3, EmailCount, AddEmailName, SaveEmailButton, DeleteEmailRecord,
// CloseEmailPanel, EmailNavFirst, EmailNavPrior, EmailNavNext, EmailNavLast. The data module must
// outlive the panel.
#pragma once

#include <QFrame>
#include <functional>

#include "register/DataModule.h"

class QLabel;
class QTableView;

namespace hadr::ui {

class DataSetTableModel;

class EmailPanel : public QFrame {
    Q_OBJECT
public:
    EmailPanel(TDataModule1& dataModule, QWidget* parent);
    ~EmailPanel() override;

    // EmailPanelButtonClick: hides a shown panel; shows a hidden one with its counter set.
    void Toggle();
    void ShowCount();
    // The indicator click on a row.
    void IndicatorClick(int row);
    void SetErrorSink(std::function<void(const QString&)> sink) { m_errors = std::move(sink); }
    // Whether the "Detail" tab shows (an indicator click copies the row only then).
    void SetDetailShowing(std::function<bool()> detailShowing) { m_detailShowing = std::move(detailShowing); }

    QTableView* Grid() const { return m_grid; }
    DataSetTableModel* Model() const { return m_model; }
    QLabel* Counter() const { return m_count; }

private:
    void Run(const std::function<void()>& command);

    TDataModule1& m_data;
    QTableView* m_grid;
    DataSetTableModel* m_model;
    QLabel* m_count;
    std::function<void(const QString&)> m_errors;
    std::function<bool()> m_detailShowing;
};

}  // namespace hadr::ui
