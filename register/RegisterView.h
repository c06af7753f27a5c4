// What record entry and the text tools ask of the register view (RegisterTable as filtered and ordered
// for the user): the filter they remember, switch off and switch back on, the record count they show
// and the pick lists they refresh. The views room owns what these mean on the screen (captions,
// percentages, the lists' widgets); the shell gives the commands its implementation.
// DataSetRegisterView (register/DataSetRegisterView.h) is the plain one over the dataset.
#pragma once

#include <string>

namespace hadr {

// The register's filter as it was when a command switched it off.
struct RememberedFilter {
    bool filtered = false;
    std::string text;
};

class RegisterView {
public:
    virtual ~RegisterView() = default;
    // Remembers whether the register is filtered and its filter text, and switches filtering off.
    virtual RememberedFilter SwitchFilterOff() = 0;
    // Switches filtering back on with the remembered text when it was on; nothing otherwise. Raises the
    // filter language's errors.
    virtual void SwitchFilterOn(const RememberedFilter& filter) = 0;
    // Shows the record count of the view as "Total Count:" and "Work Count:".
    virtual void ShowRecordCount() = 0;
    // Refills the pick lists (sources, referrers, types) from the register.
    virtual void RefreshPickLists() = 0;
};

}  // namespace hadr
