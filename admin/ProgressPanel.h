// The progress panel of the administration commands: a caption line and a bar, shown while Change
// Password, Backup and Compact/Repair run and hidden at their end, whatever the outcome. The main
// window shows it (app/ui/MaintenancePanel), hadr-cli writes it to the terminal, tests record it.
//
// Move may let pending window events run (so that the window repaints); an implementation must not
// throw.
#pragma once

#include <string>

namespace hadr {

class ProgressPanel {
public:
    virtual ~ProgressPanel() = default;
    virtual void Show(const std::string& caption) = 0;
    virtual void Move(int percentDone) = 0;
    virtual void Hide() = 0;
};

// A panel that shows nothing (for commands run where nobody watches).
class NoProgressPanel final : public ProgressPanel {
public:
    void Show(const std::string&) override {}
    void Move(int) override {}
    void Hide() override {}
};

// Shows the panel for a scope and hides it on every way out.
class PanelShown {
public:
    PanelShown(ProgressPanel& panel, const std::string& caption) : m_panel(panel) {
        m_panel.Show(caption);
        m_panel.Move(0);
    }
    ~PanelShown() { m_panel.Hide(); }
    PanelShown(const PanelShown&) = delete;
    PanelShown& operator=(const PanelShown&) = delete;

private:
    ProgressPanel& m_panel;
};

}  // namespace hadr
