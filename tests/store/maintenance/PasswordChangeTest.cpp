// ChangePassword: the store rewritten under a new password and cipher; afterwards only the new password
// opens it.
#include <gtest/gtest.h>

#include "store/common/Errors.h"
#include "tests/store/maintenance/MaintenanceFixture.h"
#include "tests/support/store/ComponentsWindows.h"

namespace quorvane::test {
namespace {

// The temporary file checked below is this path plus ".tmp".
constexpr char kPath[] = "/main.abs";

class PasswordChangeTest : public MaintenanceFixture {
protected:
    // Opens a fresh silent component with the password; the native code of the failure, 0 when it opens.
    int OpenWith(const std::string& password) {
        // Silent mode, so a refused password surfaces as an exception rather than a prompt.
        TABSDatabase& probe = Database("Probe", kPath, password, false);
        probe.SetSilentMode(true);
        int code = 0;
        try {
            probe.Open();
        } catch (const EABSException& e) {
            code = e.NativeCode();
        }
        // Takes the probe away again so repeated calls do not pile up components; this relies on
        // Database having appended it last.
        m_databases.pop_back();
        return code;
    }

    std::vector<Record> Ledger() {
        std::vector<Record> records;
        // Sixty records, i = 0 to 59, so the mix includes unset names (i = 0, 13, ...), long memos
        // (i = 3, 13, 23, ...) and large blobs (i = 5, 16, 27, ...).
        for (int i = 0; i < 60; ++i) records.push_back(LedgerRecord(i));
        return records;
    }
};

TEST_F(PasswordChangeTest, NewPasswordAndCipherReplaceTheOldOnes) {
    struct Case {
        const char* name;
        std::string oldPassword;
        uint8_t oldCipher;
        std::string newPassword;
        uint8_t newCipher;
    };
    // Cipher code 0 with a password still yields an encrypted store, as the IsEncrypted check
    // below expects.
    const Case cases[] = {
        {"plain to encrypted", "", 0, "new one", 0},
        {"encrypted to another password and cipher", "old one", 0, "new one", 3},
        {"same password, other cipher", "same", 1, "same", 7},
        {"encrypted to plain", "old one", 5, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TABSDatabase& database = NewStore("Main", kPath, c.oldPassword, c.oldCipher);
        AddTable(kPath, c.oldPassword, "Ledger", LedgerSchema(), Ledger());
        const std::vector<Record> before = ReadAll(kPath, c.oldPassword, "Ledger");
        int befores = 0, afters = 0;
        database.BeforeChangePassword = [&](TABSDatabase&) { ++befores; };
        database.AfterChangePassword = [&](TABSDatabase& sender) {
            ++afters;
            EXPECT_EQ(sender.Password(), c.newPassword) << "already the new one when After comes";
        };
        // Preset so the test can see that success clears it.
        std::string errorText = "stale";
        EXPECT_TRUE(database.ChangePassword(c.newPassword, c.newCipher, errorText));
        EXPECT_EQ(errorText, "");
        EXPECT_EQ(befores, 1);
        EXPECT_EQ(afters, 1);
        EXPECT_EQ(database.Password(), c.newPassword);
        EXPECT_EQ(database.CipherAlgorithm(), c.newCipher);
        // The temporary file used for the rewrite is gone once the change succeeds.
        EXPECT_FALSE(m_fileSystem->Exists("/main.abs.tmp"));

        if (c.newPassword.empty()) {
            EXPECT_EQ(OpenWith("anything"), 0) << "a plain store opens with any password";
        } else {
            EXPECT_EQ(OpenWith(c.newPassword), 0);
            // When the password stays the same, only the cipher changes, so there is no old
            // password left to refuse.
            if (c.oldPassword != c.newPassword) {
                EXPECT_EQ(OpenWith(c.oldPassword), native::kIncorrectPassword);
            }
        }
        std::shared_ptr<Store> store = OpenStore(kPath, c.newPassword);
        EXPECT_EQ(store->IsEncrypted(), !c.newPassword.empty());
        // CipherCode is compared only when the result is encrypted; the last case ends plain.
        if (store->IsEncrypted()) {
            EXPECT_EQ(store->CipherCode(), c.newCipher);
        }
        // Lets go of the direct store before ReadAll opens its own.
        store.reset();
        EXPECT_EQ(ReadAll(kPath, c.newPassword, "Ledger"), before);
        ExpectSound(kPath, c.newPassword);

        database.Open();  // the component now opens with what it holds
        EXPECT_EQ(database.GetStore().OpenTable("Ledger")->RecordCount(), before.size());
        // Drops the components and the file, so the next case creates the store from scratch under
        // the same alias and path.
        m_databases.clear();
        m_fileSystem->Remove(kPath);
    }
}

TEST_F(PasswordChangeTest, WithoutCipherCodeTheComponentsCurrentOneIsUsed) {
    TABSDatabase& database = NewStore("Main", kPath, "old", 5);
    // The component's cipher is set to 0 while the store file keeps 5.
    database.SetCipherAlgorithm(0);
    database.Open();  // describes the store afterwards: cipher 5
    database.Close();
    std::string errorText;
    // The overload without a cipher code takes the component's current one, which Open set to 5.
    EXPECT_TRUE(database.ChangePassword("new", errorText));
    EXPECT_EQ(database.CipherAlgorithm(), 5);
    EXPECT_EQ(OpenStore(kPath, "new")->CipherCode(), 5);
}

TEST_F(PasswordChangeTest, WrongCurrentPasswordFailsWithoutAPromptAndChangesNothing) {
    NewStore("Maker", kPath, "right");
    AddTable(kPath, "right", "Ledger", LedgerSchema(), Ledger());
    const std::string before = FileBytes(kPath);
    // The scripted windows record anything shown, so an empty list proves that no window appeared.
    ScriptedEngineWindows windows;
    ScopedEngineWindows installed(windows);
    TABSDatabase& database = Database("Main", kPath, "wrong", false);
    database.SetSilentMode(true);  // no window of any kind
    int afters = 0;
    database.AfterChangePassword = [&](TABSDatabase&) { ++afters; };
    std::string errorText;
    try {
        database.ChangePassword("new", errorText);
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kIncorrectPassword);
    }
    EXPECT_TRUE(windows.shown.empty());
    // AfterChangePassword runs even though the change failed.
    EXPECT_EQ(afters, 1);
    EXPECT_EQ(database.Password(), "wrong");
    // The file is byte for byte as it was.
    EXPECT_EQ(FileBytes(kPath), before);
    EXPECT_FALSE(m_fileSystem->Exists("/main.abs.tmp"));
    EXPECT_TRUE(database.SilentMode());
}

TEST_F(PasswordChangeTest, ACipherCodeAboveSevenIsRefusedAndChangesNothing) {
    NewStore("Maker", kPath, "old", 2);
    AddTable(kPath, "old", "Ledger", LedgerSchema(), Ledger());
    const std::string before = FileBytes(kPath);
    TABSDatabase& database = Database("Main", kPath, "old", false);
    database.SetSilentMode(true);
    std::string errorText;
    try {
        // Eight is one past the highest accepted code.
        database.ChangePassword("new", 8, errorText);
        ADD_FAILURE() << "changed";
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kCreateDatabaseError);
        EXPECT_NE(e.Text().find("Invalid cipher code 8. Cipher codes are 0 to 7"), std::string::npos) << e.Text();
    }
    EXPECT_EQ(database.Password(), "old");
    EXPECT_EQ(FileBytes(kPath), before);
    EXPECT_FALSE(m_fileSystem->Exists("/main.abs.tmp"));
    // The store still opens with the old password.
    EXPECT_EQ(OpenWith("old"), 0);
}

TEST_F(PasswordChangeTest, CreatingAStoreWithACipherCodeAboveSevenIsRefused) {
    TABSDatabase& database = Database("Main", kPath, "pw", false);
    database.SetCipherAlgorithm(9);
    try {
        database.CreateDatabase();
        ADD_FAILURE() << "created";
    } catch (const EABSException& e) {
        // Creation reports kInvalidCipherCode, while ChangePassword reports kCreateDatabaseError
        // for the same kind of input.
        EXPECT_EQ(e.NativeCode(), native::kInvalidCipherCode);
    }
    EXPECT_FALSE(m_fileSystem->Exists(kPath));
}

}  // namespace
}  // namespace quorvane::test
