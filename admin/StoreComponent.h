// A database component of the administration's own over one store file, for the maintenance it asks
// of the engine (re-encryption, repair) while the data module's connections are closed. Silent unless
// WatchProgress is called: the commands show their own progress panel.
#pragma once

#include <functional>
#include <string>

#include "store/components/EngineWindows.h"
#include "store/components/TABSDatabase.h"
#include "store/platform/File.h"

namespace hadr {

enum class Maintenance { kRepair, kPasswordChange };

class StoreComponent {
public:
    StoreComponent(quorvane::FileSystem& fs, const std::string& path, const std::string& password);
    ~StoreComponent();
    StoreComponent(const StoreComponent&) = delete;
    StoreComponent& operator=(const StoreComponent&) = delete;

    quorvane::TABSDatabase& Database() { return m_database; }
    quorvane::TABSDatabase* operator->() { return &m_database; }

    // The operation's progress goes to `progress` (may be empty) and to the engine's progress window
    // when the program installed one (store/components/EngineWindows.h; it shows after 500 ms while the
    // operation is in its first half), whose "Abort" stops the operation: the store then stays as it was.
    void WatchProgress(Maintenance operation, std::function<void(int)> progress);

private:
    quorvane::TABSDatabase m_database;
    std::function<void(int)> m_progress;
    quorvane::EngineWindows* m_window = nullptr;  // the windows whose progress window is started
};

}  // namespace hadr
