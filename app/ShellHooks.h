// The points at which other subsystems and the main window join the start-up, the tab changes and the
// exit. Each hook is a plain function slot; an empty slot does nothing, so the shell runs with none
// set. The Qt main window fills the display slots; later subsystems fill theirs as they arrive.
#pragma once

#include <functional>
#include <string>

namespace hadr {

struct ShellHooks {
    // Display of the main window.
    std::function<void(const std::string& user, const std::string& computer, const std::string& machine)> showIdentity;
    std::function<void(int totalCount, int workCount)> showCounts;
    std::function<void(bool ticked)> setSaveDesktop;             // the "Save Desktop" check box
    std::function<void(int lines)> setGridLines;                 // text rows per register grid line
    std::function<void(bool shown)> showAdminFields;             // the administrative fields of the Admin tab
    std::function<void(bool enabled)> setLibraryButtonsEnabled;  // "Selected", "All", "Select && Preview"
    // The Detail defaults panel: the end-date box and the disposition tag box.
    std::function<void(const std::string& endDate, const std::string& dispositionTag)> fillDetailDefaults;

    // Steps owned by the filter subsystem.
    std::function<void()> applyFilterCategory;  // re-apply CurrentFilterCategory
    std::function<void()> refreshPickLists;
    // Step owned by the library export: entering "Library EX" (export range, LibList).
    std::function<void()> enterLibraryTab;
};

// Runs a slot when set.
template <typename Slot, typename... Args>
void Call(const Slot& slot, Args&&... args) {
    if (slot) slot(std::forward<Args>(args)...);
}

}  // namespace hadr
