// The Detail tab's steps: leaving it posts the record being edited or inserted; entering it fills the
// Detail defaults panel with today's date as the end date and the disposition tag "[CHECK " + today's
// date code in upper case + " NEGATIVE]".
//
// The data module, the run-time values, the clock and the display are not owned and must outlive this
// object.
#pragma once

#include <string>

#include "core/Clock.h"
#include "core/RunTimeValues.h"
#include "core/ShellTab.h"
#include "register/DataModule.h"

namespace hadr {

// The Detail defaults panel (register/ui/DetailPanel.h).
class DetailDefaultsDisplay {
public:
    virtual ~DetailDefaultsDisplay() = default;
    virtual void ShowDetailDefaults(const std::string& endDate, const std::string& dispositionTag) = 0;
};

class DetailTabSteps : public ShellTab {
public:
    DetailTabSteps(TDataModule1& data, const RunTimeValues& values, const Clock& clock, DetailDefaultsDisplay& display);

    void TabChanging() override {}
    void Leave() override;
    bool Enter() override;

private:
    TDataModule1& m_data;
    const RunTimeValues& m_values;
    const Clock& m_clock;
    DetailDefaultsDisplay& m_display;
};

}  // namespace hadr
