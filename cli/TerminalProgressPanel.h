// The progress panel of the administration verbs (admin/ProgressPanel.h) on a terminal: the caption and
// then the percentage, rewritten in place, on standard error, and only when that is a terminal
// (CommandIo::showProgress), so that cron logs get none of it.
#pragma once

#include "admin/ProgressPanel.h"
#include "cli/Command.h"

namespace hadr::cli {

class TerminalProgressPanel : public ProgressPanel {
public:
    explicit TerminalProgressPanel(CommandIo& io) : m_io(io) {}

    void Show(const std::string& caption) override;
    void Move(int percentDone) override;
    void Hide() override;

private:
    CommandIo& m_io;
    int m_shown = -1;
};

}  // namespace hadr::cli
