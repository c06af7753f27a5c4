// A fixture for tests of the application core on real stores: a program folder made by the installation
// step in a temporary folder (its own configuration and data store, dictionary and library template),
// a scripted UserInterface, a pinned Clock and a fixed Platform whose current directory is that folder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/Startup.h"
#include "register/DataModule.h"
#include "store/components/TABSTable.h"
#include "tests/support/app/ShellDoubles.h"
#include "tests/support/core/ScriptedUserInterface.h"
#include "tests/support/core/TestDoubles.h"
#include "tests/support/store/TempDir.h"

namespace hadr::test {

inline constexpr const char* kAppPassword = "Demo-Pass1";

class AppStoresFixture : public ::testing::Test {
protected:
    AppStoresFixture();
    ~AppStoresFixture() override;

    // Installs the three stores in `dir` under `password`, with `samples` register records, the install
    // date being `installDay`.
    static void Install(const std::string& dir, const std::string& password, int samples, int32_t installDay);
    // Runs `change` on the settings row of the LedgroD.abs at `storePath` in edit state, then posts.
    static void EditSettings(const std::string& storePath, const std::string& password,
                             const std::function<void(quorvane::TABSTable&)>& change);
    // The text of one settings field.
    static std::string ReadSetting(const std::string& storePath, const std::string& password, const std::string& field);
    // Lets the fixed platform's machine pass the machine check of `storePath`.
    void AdmitMachine(const std::string& storePath, const std::string& password);

    // A fresh data module and shell over the fixture's interface, clock and platform (the old ones go),
    // with the recording doubles attached (m_parts); a main window made over it attaches its own.
    ApplicationShell& NewShell();
    void DropShell();
    std::string ConfigPath() const { return m_programFolder.File("LedgroD.abs"); }

    quorvane::test::TempDir m_programFolder;
    ScriptedUserInterface m_ui;
    PinnedClock m_clock;
    FixedPlatform m_platform;
    std::unique_ptr<TDataModule1> m_data;
    std::unique_ptr<ApplicationShell> m_shell;
    std::unique_ptr<ShellDoubles> m_parts;
};

}  // namespace hadr::test
