// The Before / Progress / After callbacks of one maintenance operation of a TABSDatabase (repair or
// password change).
//
// Each callback calls the component's matching event handler when one is assigned. Otherwise, unless
// the component is in SilentMode, it works the progress window of the installed EngineWindows: Before
// starts it with the operation's message, Progress moves its bar and answers Continue = false once the
// user pressed "Abort", After closes it. With SilentMode on (or no windows installed) and no handler
// nothing is shown and Continue stays true. A window that was started is closed by After in any case.
//
// The object borrows the component, which must outlive it. Handlers' exceptions pass through.
#pragma once

#include <string>

#include "store/components/TABSDatabase.h"

namespace quorvane {

class EngineWindows;

class MaintenanceProgress {
public:
    static MaintenanceProgress ForRepair(TABSDatabase& database);
    static MaintenanceProgress ForPasswordChange(TABSDatabase& database);

    void Before();
    // Answers Continue (true unless a handler or the window asks to stop).
    bool Progress(int percentDone);
    void After();

private:
    using NotifyMember = TABSDatabase::TNotifyEvent TABSDatabase::*;
    using ProgressMember = TABSDatabase::TProgressEvent TABSDatabase::*;

    MaintenanceProgress(TABSDatabase& database, NotifyMember before, ProgressMember progress, NotifyMember after,
                        const char* windowText);

    TABSDatabase& m_database;
    NotifyMember m_before;
    ProgressMember m_progress;
    NotifyMember m_after;
    const char* m_windowText;
    EngineWindows* m_window = nullptr;  // the windows whose progress window is started
};

}  // namespace quorvane
