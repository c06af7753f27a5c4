// The component model hands repair and password change to the installed maintenance: a recording
// stand-in takes the place of the maintenance layer for the length of each test.
#include <gtest/gtest.h>

#include "store/components/DatabaseMaintenance.h"
#include "tests/support/store/ComponentsFixture.h"

namespace quorvane::test {
namespace {

// Records each call as text and answers fixed results, success with "repaired" for Repair and
// failure with empty text for ChangePassword, so the test can check which result came from which
// call.
class RecordingMaintenance : public DatabaseMaintenance {
public:
    std::vector<std::string> calls;
    bool Repair(TABSDatabase& database, std::string& errorText) override {
        calls.push_back("repair " + database.DatabaseName());
        errorText = "repaired";
        return true;
    }
    bool ChangePassword(TABSDatabase& database, const std::string& newPassword, uint8_t cipherCode,
                        std::string& errorText) override {
        calls.push_back("password " + database.DatabaseName() + " " + newPassword + " " + std::to_string(cipherCode));
        errorText.clear();
        return false;
    }
};

class DatabaseMaintenanceTest : public ComponentsFixture {
protected:
    // Saves the installed maintenance before installing the recorder, and the destructor puts it
    // back so later tests see it again.
    DatabaseMaintenanceTest() : m_installed(&InstalledDatabaseMaintenance()) { SetDatabaseMaintenance(&m_recording); }
    ~DatabaseMaintenanceTest() override { SetDatabaseMaintenance(m_installed); }

    DatabaseMaintenance* m_installed;
    RecordingMaintenance m_recording;
};

TEST_F(DatabaseMaintenanceTest, TheComponentCallsTheInstalledMaintenance) {
    TABSDatabase& database = Database("Kept", "/kept.abs", "old");
    // The two-argument ChangePassword must pass this cipher algorithm (3), while the
    // three-argument form passes its own code (5), as the recorded calls show.
    database.SetCipherAlgorithm(3);
    std::string errorText;
    EXPECT_TRUE(database.RepairDatabase(errorText));
    EXPECT_EQ(errorText, "repaired");
    EXPECT_FALSE(database.ChangePassword("new", errorText));
    EXPECT_FALSE(database.ChangePassword("newer", 5, errorText));
    EXPECT_EQ(m_recording.calls,
              (std::vector<std::string>{"repair Kept", "password Kept new 3", "password Kept newer 5"}));
}

TEST_F(DatabaseMaintenanceTest, WithoutMaintenanceTheComponentSaysSoInsteadOfDoingNothing) {
    // With no maintenance installed, both calls throw std::logic_error; the destructor still
    // restores the saved maintenance.
    SetDatabaseMaintenance(nullptr);
    TABSDatabase& database = Database("Bare");
    std::string errorText;
    EXPECT_THROW(database.RepairDatabase(errorText), std::logic_error);
    EXPECT_THROW(database.ChangePassword("x", errorText), std::logic_error);
}

}  // namespace
}  // namespace quorvane::test
