/*
 * Routes each maintenance callback through a pointer to one of the component's event-handler
 * members; ForRepair and ForPasswordChange pick which members. An assigned handler takes the call
 * in full. Otherwise Before starts the progress window of the installed EngineWindows and
 * remembers it in m_window, which Progress and After then use. The intended order is Before, any
 * number of Progress calls, then After.
 */
#include "store/maintenance/MaintenanceProgress.h"

#include "store/components/EngineWindows.h"

namespace quorvane {

MaintenanceProgress::MaintenanceProgress(TABSDatabase& database, NotifyMember before, ProgressMember progress,
                                         NotifyMember after, const char* windowText)
    : m_database(database), m_before(before), m_progress(progress), m_after(after), m_windowText(windowText) {}

MaintenanceProgress MaintenanceProgress::ForRepair(TABSDatabase& database) {
    return MaintenanceProgress(database, &TABSDatabase::BeforeRepair, &TABSDatabase::OnRepairProgress,
                               &TABSDatabase::AfterRepair, kRepairingDatabaseText);
}

MaintenanceProgress MaintenanceProgress::ForPasswordChange(TABSDatabase& database) {
    return MaintenanceProgress(database, &TABSDatabase::BeforeChangePassword, &TABSDatabase::OnChangePasswordProgress,
                               &TABSDatabase::AfterChangePassword, kChangingPasswordText);
}

void MaintenanceProgress::Before() {
    // A handler that is set replaces the window for this call, so m_window stays null.
    if (const auto& handler = m_database.*m_before) {
        handler(m_database);
        return;
    }
    if (m_database.SilentMode()) return;
    // With no windows installed m_window stays null, so Progress then answers true and After has
    // no window to close.
    m_window = GetEngineWindows();
    if (m_window != nullptr) m_window->BeginProgress(m_windowText);
}

bool MaintenanceProgress::Progress(int percentDone) {
    bool Continue = true;
    if (const auto& handler = m_database.*m_progress) {
        handler(m_database, percentDone, Continue);
        return Continue;
    }
    // Only a started window can be moved or aborted; SilentMode may have been switched on since.
    if (m_window != nullptr && !m_database.SilentMode()) Continue = m_window->Progress(percentDone);
    return Continue;
}

void MaintenanceProgress::After() {
    EngineWindows* window = m_window;
    m_window = nullptr;
    // The window goes even when a handler takes over After: nothing else would ever close it.
    if (window != nullptr) window->EndProgress();
    // The handler runs only after the window is closed, so a throwing handler cannot leave the
    // window open.
    if (const auto& handler = m_database.*m_after) handler(m_database);
}

}  // namespace quorvane
