/*
 * Shows progress on standard error only when showProgress is set. Show prints the caption and
 * resets the last shown percentage, and Move rewrites the line only when the value changes. Hide
 * ends the line only if a percentage was printed.
 */
#include "cli/TerminalProgressPanel.h"

#include "cli/RepairCommand.h"

namespace hadr::cli {

void TerminalProgressPanel::Show(const std::string& caption) {
    m_shown = -1;
    if (m_io.showProgress) PrintLines(caption, m_io.err);
}

void TerminalProgressPanel::Move(int percentDone) {
    // A repeated value is skipped, so 5, 5, 6 writes two updates.
    if (!m_io.showProgress || percentDone == m_shown) return;
    m_shown = percentDone;
    m_io.err << "\r" << percentDone << "%" << std::flush;
}

void TerminalProgressPanel::Hide() {
    if (m_io.showProgress && m_shown >= 0) m_io.err << "\n";
    m_shown = -1;
}

}  // namespace hadr::cli
