// The work list pane: a second grid (XDBGrid2) over the register view and its filter, with the columns
// Subject, Source, Type, Referrer, To Do, Start and Record, edited in place (Source and Type offer their
// pick lists), and "Close" (CloseWorkListPanel), which only hides the pane. When the grid loses the
// focus the current record is put into editing and posted, so that what was typed in the list is kept.
// A click on a column's title orders the view as the main grid's does. The toggle that shows it (the
// "List" buttons) is the owner's (views/GridGestures.h ToggleWorkList).
//
// Object names: WorkListPanel, XDBGrid2, CloseWorkListPanel. The data set must outlive the pane.
#pragma once

#include <QFrame>
#include <functional>

#include "store/components/TABSTable.h"

class QTableView;

namespace hadr::ui {

class DataSetTableModel;
class PickListDelegate;

class WorkListPane : public QFrame {
    Q_OBJECT
public:
    WorkListPane(quorvane::TABSTable& registerTable, QWidget* parent);
    ~WorkListPane() override;

    QTableView* Grid() const { return m_grid; }
    DataSetTableModel* Model() const { return m_model; }
    PickListDelegate* PickLists() const { return m_pickLists; }
    // What shows a refused edit or a failed post.
    void SetErrorSink(std::function<void(const QString&)> sink) { m_errors = std::move(sink); }
    // The grid's title clicks (the owner orders the view).
    void SetTitleClickHandler(std::function<void(const QString& fieldName)> handler) {
        m_titleClick = std::move(handler);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PostCurrent();

    quorvane::TABSTable& m_register;
    QTableView* m_grid;
    DataSetTableModel* m_model;
    PickListDelegate* m_pickLists;
    std::function<void(const QString&)> m_errors;
    std::function<void(const QString&)> m_titleClick;
};

}  // namespace hadr::ui
