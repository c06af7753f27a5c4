// What the application shell shows in the main window (implemented by app/ui/TLedgraWindow): the user,
// computer and machine, the counts, the "Save Desktop" box and the Admin tab's administrative fields.
#pragma once

#include <string>

namespace hadr {

class ShellWindow {
public:
    virtual ~ShellWindow() = default;
    virtual void ShowIdentity(const std::string& user, const std::string& computer, const std::string& machine) = 0;
    virtual void ShowCounts(int totalCount, int workCount) = 0;
    virtual void SetSaveDesktop(bool ticked) = 0;
    virtual void ShowAdminFields(bool shown) = 0;
};

}  // namespace hadr
