/*
 * Wraps an engine database component over one store file, with a name unique in the process and
 * silent mode set. WatchProgress hooks the engine's before, progress and after events of a repair
 * or password change to a callback and to the engine's progress window.
 */
#include "admin/StoreComponent.h"

#include <atomic>

namespace hadr {

namespace {
// A process-wide counter, atomic so that components made on different threads still get distinct
// names.
std::atomic<unsigned> g_componentNumber{0};
}  // namespace

StoreComponent::StoreComponent(quorvane::FileSystem& fs, const std::string& path, const std::string& password) {
    // The session refuses two components of one name.
    m_database.SetDatabaseName("HadrAdminStore" + std::to_string(++g_componentNumber));
    m_database.SetFileSystem(fs);
    m_database.SetDatabaseFileName(path);
    m_database.SetPassword(password);
    m_database.SetSilentMode(true);
}

StoreComponent::~StoreComponent() {
    try {
        m_database.Close();
    } catch (...) {
        // Closing releases the file whatever happened before.
    }
}

void StoreComponent::WatchProgress(Maintenance operation, std::function<void(int)> progress) {
    m_progress = std::move(progress);
    const char* text =
        operation == Maintenance::kRepair ? quorvane::kRepairingDatabaseText : quorvane::kChangingPasswordText;
    // The window is looked up when the operation starts, not when WatchProgress is called.
    auto before = [this, text](quorvane::TABSDatabase&) {
        m_window = quorvane::GetEngineWindows();
        if (m_window != nullptr) m_window->BeginProgress(text);
    };
    auto step = [this](quorvane::TABSDatabase&, int percentDone, bool& Continue) {
        if (m_progress) m_progress(percentDone);
        // A false return from the window's Progress sets Continue to false, which stops the
        // engine's operation.
        if (m_window != nullptr && !m_window->Progress(percentDone)) Continue = false;
    };
    // The engine calls After whatever the outcome, so the window never outlives the operation.
    auto after = [this](quorvane::TABSDatabase&) {
        // Taken and cleared first so that the member never holds a window whose progress has
        // ended.
        quorvane::EngineWindows* window = m_window;
        m_window = nullptr;
        if (window != nullptr) window->EndProgress();
    };
    if (operation == Maintenance::kRepair) {
        m_database.BeforeRepair = before;
        m_database.OnRepairProgress = step;
        m_database.AfterRepair = after;
    } else {
        m_database.BeforeChangePassword = before;
        m_database.OnChangePasswordProgress = step;
        m_database.AfterChangePassword = after;
    }
}

}  // namespace hadr
