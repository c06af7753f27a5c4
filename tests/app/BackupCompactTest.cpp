// Backup and Compact/Repair from the Admin tab and the File menu: the stores are closed around the
// work and reopened with the passwords they carry, where the tab state wants them; a failed copy or a
// lossy repair is shown, a clean one is not; the progress panel shows the command's own text and is
// hidden at its end.
#include <gtest/gtest.h>

#include <filesystem>

#include "admin/AdminTexts.h"
#include "store/file/Journal.h"
#include "store/file/Page.h"
#include "store/file/PageManager.h"
#include "store/file/Store.h"
#include "tests/app/AdminFixture.h"

namespace hadr::test {
namespace {

class BackupCompactTest : public AdminFixture {
protected:
    std::string Copy(const std::string& store, int slot) const {
        const std::string name = store.substr(0, store.rfind('.'));
        return name + "BK" + std::to_string(slot) + ".abs";
    }
    void ExpectOnConfiguration() {
        EXPECT_EQ(m_data->RegisterData.DatabaseFileName(), ConfigPath());
        EXPECT_TRUE(m_data->RegisterData.Connected());
        EXPECT_TRUE(m_data->lcAdminD.Active());
    }
    // Overwrites the data of every memo page of the store, so that a repair copies memos as null.
    void DamageMemos(const std::string& path, const std::string& password) {
        std::vector<uint32_t> pages;
        uint32_t pageSize = 0;
        {
            quorvane::StoreOpenOptions options;
            options.password.password = password;
            auto store = quorvane::Store::Open(quorvane::FileSystem::Default(), path, options);
            std::lock_guard<std::recursive_mutex> lock(store->Mutex());
            pageSize = store->Pages().PageSize();
            for (uint32_t p = 0; p < store->Pages().PageCount(); ++p) {
                quorvane::Page raw;
                raw.bytes = store->Pages().ReadRawPage(p);
                if (raw.Type() == quorvane::PageType::kTableBlob) pages.push_back(p);
            }
        }
        ASSERT_FALSE(pages.empty());
        auto file = quorvane::FileSystem::Default().Open(path, quorvane::OpenMode::kReadWrite);
        const std::vector<uint8_t> junk(pageSize - quorvane::kPageHeaderSize, 0x33);
        for (uint32_t page : pages) {
            file->Write(quorvane::kPagesOffset + uint64_t(page) * pageSize + quorvane::kPageHeaderSize, junk.data(),
                        junk.size());
        }
    }
};

TEST_F(BackupCompactTest, BackupsRotateWithoutAMessageAndTheTabStaysOnTheConfigurationStore) {
    InstallSplit();
    ASSERT_TRUE(Start(kAppPassword, kDataPassword));
    Unlock();
    for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_TRUE(m_shell->Admin().Backup());
        EXPECT_TRUE(OpensWith(Copy(DataPath(), slot), kDataPassword)) << slot;
        EXPECT_TRUE(OpensWith(Copy(DictionaryPath(), slot), kDataPassword)) << slot;
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(m_panel.captions,
              std::vector<std::string>(3, "Backing up data store.  This may take a minute or two.  Please wait. . . "));
    EXPECT_FALSE(m_panel.visible);
    EXPECT_EQ(m_panel.positions.back(), 100);
    ExpectOnConfiguration();
    EXPECT_TRUE(m_data->RegisterTable.Active());
    EXPECT_TRUE(m_data->ExternalDict.Connected());
    EXPECT_EQ(RegisterCount(Copy(DataPath(), 1), kDataPassword), 20);
    Lock();
    EXPECT_EQ(m_data->RegisterTable.RecordCount(), 20);
}

TEST_F(BackupCompactTest, AFailedCopyIsShownAndTheOtherCopyIsMade) {
    InstallSplit();
    ASSERT_TRUE(Start(kAppPassword, kDataPassword));
    Unlock();
    // A commit of the dictionary that died half-way: its copy would hold half of it.
    quorvane::JournalImage image;
    {
        auto file = quorvane::FileSystem::Default().Open(DictionaryPath(), quorvane::OpenMode::kReadOnly);
        image.originalLength = file->Size();
        image.pageSize = 4096;
        image.head.resize(quorvane::kPagesOffset);
        file->Read(0, image.head.data(), image.head.size());
    }
    quorvane::Journal::Write(quorvane::FileSystem::Default(), DictionaryPath(), image);

    EXPECT_FALSE(m_shell->Admin().Backup());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].starts_with("Backup could not copy " + DictionaryPath() + ": Cannot copy database file"))
        << Messages()[0];
    EXPECT_NE(Messages()[0].find("a commit of it was not finished"), std::string::npos) << Messages()[0];
    EXPECT_TRUE(OpensWith(Copy(DataPath(), 1), kDataPassword));
    EXPECT_FALSE(std::filesystem::exists(Copy(DictionaryPath(), 1)));
    EXPECT_FALSE(m_panel.visible);
    ExpectOnConfiguration();
    EXPECT_TRUE(m_data->ExternalDict.Connected());  // reopening rolled the dictionary's commit back
}

// Compact/Repair opens the data stores with the passwords they carry (the saved program password is
// not theirs yet) and, run from the tab, comes back to the configuration store.
TEST_F(BackupCompactTest, CompactFromTheTabUsesTheCarriedPasswordsAndReturnsToTheConfigurationStore) {
    InstallAlone();
    ASSERT_TRUE(Start());
    Unlock();
    SaveWith([](AdminRecord& r) { r.programPassword = "saved, not changed"; });
    const size_t messages = Messages().size();
    EXPECT_TRUE(m_shell->Admin().CompactRepair(StoresAfter::kConfiguration));
    EXPECT_EQ(Messages().size(), messages) << LastMessage();
    EXPECT_EQ(
        m_panel.captions.back(),
        ConfigPath() + "\nCompacting and reparing data stores.  This may take a minute or two.  Please wait. . . ");
    EXPECT_FALSE(m_panel.visible);
    ExpectOnConfiguration();
    DropShell();
    EXPECT_TRUE(OpensWith(ConfigPath(), kAppPassword));
    EXPECT_TRUE(OpensWith(DictionaryPath(), kAppPassword));
    EXPECT_EQ(RegisterCount(ConfigPath(), kAppPassword), 20);
}

TEST_F(BackupCompactTest, TheFileMenusCompactOfALockedTabReturnsToTheDataStore) {
    InstallSplit();
    ASSERT_TRUE(Start(kAppPassword, kDataPassword));
    EXPECT_TRUE(m_shell->CompactFromMenu());
    EXPECT_EQ(m_data->RegisterData.DatabaseFileName(), DataPath());
    EXPECT_TRUE(m_data->RegisterTable.Active());
    EXPECT_EQ(m_data->RegisterTable.RecordCount(), 20);
    EXPECT_TRUE(m_data->ExternalDict.Connected());
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_FALSE(m_panel.visible);
}

TEST_F(BackupCompactTest, ALossyRepairShowsWhatWasLost) {
    InstallSplit(5);
    DamageMemos(DataPath(), kDataPassword);
    ASSERT_TRUE(Start(kAppPassword, kDataPassword));
    EXPECT_FALSE(m_shell->CompactFromMenu());
    ASSERT_EQ(Messages().size(), 1u);
    const std::string& message = Messages()[0];
    EXPECT_TRUE(message.starts_with("Compact/Repair lost data in " + DataPath() + ": 0 records left out, ")) << message;
    EXPECT_NE(message.find("was copied with Null value due to error"), std::string::npos) << message;
    EXPECT_EQ(m_data->RegisterTable.RecordCount(), 5);
    EXPECT_FALSE(m_panel.visible);
}

}  // namespace
}  // namespace hadr::test
