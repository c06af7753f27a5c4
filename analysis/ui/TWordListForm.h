// The word list window (TWordListForm, caption "MV Word List"), made at program entry and shown (not
// modal) by View ▸ "Word List" (which first makes WordTAB and WORDTABTemp active) and by "Get Word
// List"; whenever it becomes active it shows its first tab.
//
// Tab "Word List": the band "Permanent Word List", the grid PermanentGrid over WordTAB (one row
// selected), a navigator and "Exit" (admin unlocked cleared, the window hidden), "Word Report"
// (disabled while no reports are wired), "Delete Word", "Delete Source "; the grid's pop-up "Filter
// Source", "Filter This Word", "Clear Filter" and "Convert Phone Nos." (no action).
// Tab "Temp Word List": the grid TempGrid over WORDTABTemp (whole rows, several with Shift and Ctrl), a
// navigator, "Store All", "Store", "Delete Word" and "Delete Source"; the pop-up "Delete", "Concat Next
// 1", "Concat Next 2". In both grids the titles "Word", "Source" and "Position" order the list and an
// Alt+click on a Source cell leaves "Source = 'x'" as the list's filter text, not applied (so does
// selecting a temporary row with Alt held).
//
// "Store" hands the core the selected rows and the row the range selection started at (the anchor: the
// current row when a row was chosen without Shift). Commands run analysis/WordListManager.h and
// analysis/WordList.h; errors are shown through the user interface. The context must outlive the
// window.
#pragma once

#include <QWidget>
#include <functional>

#include "analysis/AnalysisContext.h"
#include "analysis/WordListManager.h"

class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;

namespace hadr::ui {

class DataSetTableModel;

inline constexpr const char* kWordListCaption = "MV Word List";

class TWordListForm : public QWidget {
    Q_OBJECT
public:
    TWordListForm(AnalysisContext& context, QWidget* parent);
    ~TWordListForm() override;

    // View ▸ "Word List".
    void ShowList();
    // "Get Word List" on the register's current record: the window shows when words were extracted.
    void GetWordListClick();

    void StoreClick();
    void StoreAllClick();
    void ConcatClick(int following);
    void DeleteWordClick(bool temporary);
    void DeleteSourceClick(bool temporary);
    void FilterSourceClick();
    void FilterThisWordClick();
    void ClearFilterClick();
    void TitleClick(bool temporary, int column);
    void CellClick(bool temporary, const QModelIndex& index, Qt::KeyboardModifiers keys);
    void ExitClick();
    void WordReportClick();
    // What "Store" hands the core from the temporary grid.
    WordSelection TemporarySelection() const;

    QTabWidget* Tabs() const { return m_tabs; }
    QTableView* PermanentGrid() const { return m_permanent; }
    QTableView* TemporaryGrid() const { return m_temporary; }
    DataSetTableModel* PermanentModel() const { return m_permanentModel; }
    DataSetTableModel* TemporaryModel() const { return m_temporaryModel; }
    QMenu* PermanentPopup() const { return m_permanentPopup; }
    QMenu* TemporaryPopup() const { return m_temporaryPopup; }
    QPushButton* WordReportButton() const { return m_report; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* BuildPermanentTab();
    QWidget* BuildTemporaryTab();
    QTableView* NewGrid(QWidget* parent, const char* name, DataSetTableModel* model, bool temporary);
    void AttachModels();
    int RecNoAt(int row) const;
    void Run(const std::function<void()>& command);

    AnalysisContext& m_context;
    QTabWidget* m_tabs;
    QTableView* m_permanent = nullptr;
    QTableView* m_temporary = nullptr;
    DataSetTableModel* m_permanentModel;
    DataSetTableModel* m_temporaryModel;
    QMenu* m_permanentPopup = nullptr;
    QMenu* m_temporaryPopup = nullptr;
    QPushButton* m_report = nullptr;
    int m_anchorRow = -1;
};

}  // namespace hadr::ui
