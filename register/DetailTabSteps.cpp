/*
 * Runs the shell's steps for leaving and entering the Detail tab: leaving saves a pending edit of
 * RegisterTable, and entering shows today's defaults built by TodaysDetailDefaults.
 */
#include "register/DetailTabSteps.h"

#include "register/DetailMarks.h"

namespace hadr {

DetailTabSteps::DetailTabSteps(TDataModule1& data, const RunTimeValues& values, const Clock& clock,
                               DetailDefaultsDisplay& display)
    : m_data(data), m_values(values), m_clock(clock), m_display(display) {}

// A record in browse or any other state is left alone; only edit and insert are posted.
void DetailTabSteps::Leave() {
    quorvane::TDataSetState state = m_data.RegisterTable.State();
    if (state == quorvane::dsEdit || state == quorvane::dsInsert) m_data.RegisterTable.Post();
}

// Entering is never refused: the defaults are shown and true is returned.
bool DetailTabSteps::Enter() {
    const DetailDefaults defaults = TodaysDetailDefaults(m_clock, m_values.todayDateCode);
    m_display.ShowDetailDefaults(defaults.endDate, defaults.dispositionTag);
    return true;
}

}  // namespace hadr
