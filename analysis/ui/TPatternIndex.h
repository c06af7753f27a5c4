// The pattern index window (TPatternIndex, caption "MV Pattern Index:  HADR"): opened, a new one each
// time and not modal, at the end of a run and by View ▸ "Pattern Index"; it frees itself when closed
// and makes PatScanDB active whenever it is activated.
//
// The grid PatScanGrid over PatScanDB (Item, ReferDate, Source, RecNo, RecNum, DayChkSq, PatKeyName), a
// navigator, and the buttons "Done" (the register's filtering off, the register on its first record,
// the window closed), "Delete" (shows or hides the delete panel) and "Global Report" (disabled while
// no reports are wired). The grid's pop-up: "CLEAR Filter", "Filter Item", "Filter Source", "Filter
// Date", "Filter KeyName", "Filter Type". Titles "Item", "Source" and "ReferDate" order the index; an
// Alt+click on a Source cell leaves "Source = 'x'" as the filter text, not applied; a click on a row's
// indicator shows that record alone in the register. The delete panel (DeletePanel): "For Current
// Record", the choice "Delete Method " (DeleteMethod: "Current Record", "All Source Items", "All Refer
// Dates", "All Key Name"), "Execute" (the panel stays) and "Cancel".
//
// Commands run analysis/PatternIndexBrowser.h; errors are shown through the user interface. The
// context must outlive the window.
#pragma once

#include <QWidget>
#include <functional>

#include "analysis/AnalysisContext.h"
#include "analysis/PatternIndexBrowser.h"

class QComboBox;
class QFrame;
class QMenu;
class QPushButton;
class QTableView;

namespace hadr::ui {

class DataSetTableModel;

inline constexpr const char* kPatternIndexCaption = "MV Pattern Index:  HADR";

class TPatternIndex : public QWidget {
    Q_OBJECT
public:
    TPatternIndex(AnalysisContext& context, QWidget* parent);
    ~TPatternIndex() override;

    void FilterClick(IndexFilter filter);
    void ClearFilterClick();
    void TitleClick(int column);
    void CellClick(const QModelIndex& index, Qt::KeyboardModifiers keys);
    void IndicatorClick(int row);
    void DeleteClick();
    void ExecuteClick();
    void DoneClick();
    void GlobalReportClick();

    QTableView* Grid() const { return m_grid; }
    DataSetTableModel* Model() const { return m_model; }
    QMenu* Popup() const { return m_popup; }
    QFrame* DeletePanel() const { return m_deletePanel; }
    QComboBox* DeleteMethod() const { return m_method; }
    QPushButton* GlobalReportButton() const { return m_report; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void Run(const std::function<void()>& command);
    void BuildDeletePanel();

    AnalysisContext& m_context;
    QTableView* m_grid;
    DataSetTableModel* m_model;
    QMenu* m_popup;
    QFrame* m_deletePanel = nullptr;
    QComboBox* m_method = nullptr;
    QPushButton* m_report = nullptr;
};

// A new pattern index window, shown.
TPatternIndex* OpenPatternIndexWindow(AnalysisContext& context, QWidget* parent);

}  // namespace hadr::ui
