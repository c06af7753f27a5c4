// A fixture for the Admin tab's commands run by a shell on real stores: an installation either in the
// program folder alone (the configuration store is the data store) or split (the configuration store
// in the program folder, the data store, dictionary and library template in a data folder under a
// data password of their own), a started shell with the Admin tab unlocked, and a progress panel that
// records what it was asked.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "admin/AdminRecord.h"
#include "admin/ProgressPanel.h"
#include "tests/support/app/AppStoresFixture.h"

namespace hadr::test {

inline constexpr const char* kDataPassword = "Data-Pass 7";

class RecordingPanel : public ProgressPanel {
public:
    void Show(const std::string& caption) override {
        captions.push_back(caption);
        visible = true;
    }
    void Move(int percentDone) override {
        positions.push_back(percentDone);
        if (onMove) onMove(percentDone);
    }
    void Hide() override {
        visible = false;
        ++hidden;
    }

    std::vector<std::string> captions;
    std::vector<int> positions;
    bool visible = false;
    int hidden = 0;
    std::function<void(int)> onMove;
};

class AdminFixture : public AppStoresFixture {
protected:
    AdminFixture();

    // The program folder is its own data store, under kAppPassword.
    void InstallAlone(int samples = 20);
    // The data store, dictionary and template in m_dataFolder under kDataPassword; the configuration store
    // in the program folder under kAppPassword names them and the data password.
    void InstallSplit(int samples = 20);
    // A shell started with the program password (and the data password when they differ), the panel
    // attached. False (with a test failure) when start-up did not come to its normal end.
    bool Start(const std::string& programPassword = kAppPassword, const std::string& dataPassword = {});
    // Enters the Admin tab with the right password.
    void Unlock();
    // Leaves the Admin tab for the Services tab (the stores go back to the data store).
    void Lock();
    // Types the fields into the record the tab would save and saves it.
    SaveOutcome SaveWith(const std::function<void(AdminRecord&)>& change);

    // Installs and starts from now on in fresh folders of that name inside the fixture's folders.
    void UseFreshFolders(const std::string& name);
    std::string ConfigPath() const { return m_programDir + "/LedgroD.abs"; }
    std::string DataPath() const;
    std::string DictionaryPath() const;
    std::string TemplatePath() const;
    // Whether the store at `path` opens with `password` and passes its check.
    static bool OpensWith(const std::string& path, const std::string& password);
    // The number of register records of a LedgroD.abs.
    static int RegisterCount(const std::string& path, const std::string& password);
    const std::vector<std::string>& Messages() const { return m_ui.Messages(); }
    std::string LastMessage() const { return Messages().empty() ? std::string() : Messages().back(); }

    quorvane::test::TempDir m_dataFolder;
    std::string m_programDir;  // the program folder of the installation (m_programFolder at first)
    std::string m_dataDir;     // its data folder when split (m_dataFolder at first)
    bool m_split = false;
    RecordingPanel m_panel;
};

}  // namespace hadr::test
