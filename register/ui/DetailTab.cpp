#include "register/ui/DetailTab.h"

namespace hadr::ui {

DetailTab::DetailTab(TDataModule1& data, const RunTimeValues& values, const Clock& clock, UserInterface& ui,
                     QObject* parent)
    : MainWindowTab(parent), m_data(data), m_ui(ui), m_steps(data, values, clock, *this) {}

DetailTab::~DetailTab() {
    // The panel listens to the data module's register, which outlives this tab; the page itself may
    // already be gone with the window's widgets.
    if (m_panel) m_panel->SetDataSet(nullptr);
}

QWidget* DetailTab::Page() {
    if (m_panel) return m_panel;
    m_panel = new DetailPanel;
    m_panel->SetErrorSink([this](const std::string& text) { m_ui.ShowMessage(text); });
    m_panel->SetDataSet(&m_data.RegisterTable);
    return m_panel;
}

void DetailTab::CommitEdits() {
    if (m_panel) m_panel->CommitEdits();
}

void DetailTab::ShowDetailDefaults(const std::string& endDate, const std::string& dispositionTag) {
    if (m_panel) m_panel->FillDefaults(endDate, dispositionTag);
}

}  // namespace hadr::ui
