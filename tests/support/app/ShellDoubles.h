// The parts a shell runs without a main window: a window and register views that record what the shell
// showed and asked, and the real steps of the rooms' tabs (Detail, Library EX) over recording displays,
// attached to a shell in the main window's order: Services, Detail, Admin, Library EX.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/ShellWindow.h"
#include "app/Startup.h"
#include "library/LibraryTabSteps.h"
#include "register/DetailTabSteps.h"
#include "views/RegisterViewSteps.h"

namespace hadr::test {

class RecordingShellWindow : public ShellWindow {
public:
    std::string identity;  // "user|computer|machine"
    int totalCount = -1;
    int workCount = -1;
    std::vector<bool> saveDesktop;
    std::vector<bool> adminFieldsShown;

    void ShowIdentity(const std::string& user, const std::string& computer, const std::string& machine) override {
        identity = user + "|" + computer + "|" + machine;
    }
    void ShowCounts(int total, int work) override { totalCount = total, workCount = work; }
    void SetSaveDesktop(bool ticked) override { saveDesktop.push_back(ticked); }
    void ShowAdminFields(bool shown) override { adminFieldsShown.push_back(shown); }
};

class RecordingViewSteps : public RegisterViewSteps {
public:
    std::vector<int> gridLines;
    int filtersApplied = 0;
    int pickListsRefreshed = 0;
    int emailListSyncs = 0;
    std::vector<std::string> steps;               // the pick-list steps in the order they ran
    std::function<void()> onApplyFilterCategory;  // runs inside ApplyFilterCategory when set

    void ShowGridLines(int lines) override { gridLines.push_back(lines); }
    void ApplyFilterCategory() override {
        ++filtersApplied;
        if (onApplyFilterCategory) onApplyFilterCategory();
    }
    void RefreshPickLists() override {
        SyncEmailListWithRegister();
        RefreshPickListsWithoutEmailSync();
    }
    void RefreshPickListsWithoutEmailSync() override {
        ++pickListsRefreshed;
        steps.push_back("pick lists");
    }
    void SyncEmailListWithRegister() override {
        ++emailListSyncs;
        steps.push_back("e-mail list");
    }
};

class RecordingDetailDefaults : public DetailDefaultsDisplay {
public:
    std::string endDate;
    std::string dispositionTag;
    void ShowDetailDefaults(const std::string& end, const std::string& tag) override {
        endDate = end, dispositionTag = tag;
    }
};

class RecordingLibraryDisplay : public LibraryTabDisplay {
public:
    std::vector<bool> exportButtonsEnabled;
    void SetExportButtonsEnabled(bool enabled) override { exportButtonsEnabled.push_back(enabled); }
};

// The Services tab: no steps of its own.
class NoTabSteps : public ShellTab {
public:
    void TabChanging() override {}
    void Leave() override {}
    bool Enter() override { return true; }
};

class ShellDoubles {
public:
    explicit ShellDoubles(ApplicationShell& shell)
        : detail(shell.Data(), shell.Values(), shell.GetClock(), detailDefaults),
          library(shell.Data(), views, libraryDisplay),
          admin(shell.AdminSteps()) {
        shell.Attach(window, views, {&services, &detail, &admin, &library});
    }

    RecordingShellWindow window;
    RecordingViewSteps views;
    RecordingDetailDefaults detailDefaults;
    RecordingLibraryDisplay libraryDisplay;
    NoTabSteps services;
    DetailTabSteps detail;
    LibraryTabSteps library;
    ShellTab& admin;
};

}  // namespace hadr::test
