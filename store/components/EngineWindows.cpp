/*
 * Holds the process-wide windows pointer atomically, so installing and reading it need no lock.
 */
#include "store/components/EngineWindows.h"

#include <atomic>

namespace quorvane {

namespace {
std::atomic<EngineWindows*> g_windows{nullptr};
}  // namespace

void SetEngineWindows(EngineWindows* windows) {
    g_windows.store(windows);
}

EngineWindows* GetEngineWindows() {
    return g_windows.load();
}

}  // namespace quorvane
