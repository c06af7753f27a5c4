// The steps of the register's views that the shell and other rooms run at start-up and on entering tabs
// (implemented by the Services tab, views/ui/ServicesTab.h, which holds the register grid).
#pragma once

namespace hadr {

class RegisterViewSteps {
public:
    virtual ~RegisterViewSteps() = default;
    // Text rows per register grid line (1, 2 or 6); GridLinesCount is kept by the caller.
    virtual void ShowGridLines(int lines) = 0;
    // Re-applies CurrentFilterCategory to the register.
    virtual void ApplyFilterCategory() = 0;
    // Brings the referrer e-mail list up to date with the register, then refills the pick lists from
    // their queries.
    virtual void RefreshPickLists() = 0;
    // The two halves, which start-up runs once its first screen has shown (the pick lists read the whole
    // of their indexes, the e-mail list every register record).
    virtual void RefreshPickListsWithoutEmailSync() = 0;
    virtual void SyncEmailListWithRegister() = 0;
};

}  // namespace hadr
