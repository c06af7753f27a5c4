// The rollback journal on its own: what counts as complete, what ties it to its store, and what a
// rollback puts back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "store/common/Errors.h"
#include "store/common/NativeErrors.h"
#include "store/file/Journal.h"
#include "store/file/PageManager.h"
#include "store/platform/FaultInjection.h"
#include "store/platform/FileErrors.h"
#include "tests/store/file/PageManagerTestFiles.h"

namespace quorvane {
namespace {

const std::string kStore = "/stores/j.abs";
constexpr uint32_t kPageSize = 256;

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A store-shaped file: 380 first bytes (the control block filled with a marker) and 4 pages.
        m_original.assign(kPagesOffset + 4 * kPageSize, '\0');
        for (size_t i = 0; i < m_original.size(); ++i) m_original[i] = char(i * 13 + 7);
        auto file = m_fs->Create(kStore);
        file->Write(0, m_original.data(), m_original.size());
    }

    JournalImage ImageOf(std::vector<uint32_t> pages) {
        JournalImage image;
        image.originalLength = m_original.size();
        image.pageSize = kPageSize;
        image.head.assign(m_original.begin(), m_original.begin() + kPagesOffset);
        for (uint32_t p : pages) {
            const auto at = m_original.begin() + kPagesOffset + p * kPageSize;
            image.pages.emplace_back(p, std::vector<uint8_t>(at, at + kPageSize));
        }
        return image;
    }

    std::string Contents(const std::string& path) {
        auto file = m_fs->Open(path, OpenMode::kReadOnly);
        std::string bytes(file->Size(), '\0');
        file->Read(0, bytes.data(), bytes.size());
        return bytes;
    }

    // What a commit interrupted after touching the store leaves: pages 1 and 3 overwritten, a new
    // page appended, the header changed.
    void Scribble() {
        auto file = m_fs->Open(kStore, OpenMode::kReadWrite);
        const std::string junk(kPageSize, 'J');
        file->Write(kPagesOffset + 1 * kPageSize, junk.data(), junk.size());
        file->Write(kPagesOffset + 3 * kPageSize, junk.data(), junk.size());
        file->Write(kPagesOffset + 4 * kPageSize, junk.data(), junk.size());
        file->Write(10, "HDR", 3);
    }

    bool RollBack(bool readOnly = false) {
        auto file = m_fs->Open(kStore, readOnly ? OpenMode::kReadOnly : OpenMode::kReadWrite);
        return Journal::RollBackIfHot(*m_fs, *file, kStore, readOnly);
    }

    std::unique_ptr<FileSystem> m_fs = NewMemoryFileSystem();
    std::string m_original;
};

TEST_F(JournalTest, RollbackRestoresPagesHeadAndLengthAndRemovesTheJournal) {
    Journal::Write(*m_fs, kStore, ImageOf({1, 3}));
    Scribble();
    {
        // The next-object number is kept as the store holds it.
        auto file = m_fs->Open(kStore, OpenMode::kReadWrite);
        file->Write(376, "NEXT", 4);
    }
    EXPECT_TRUE(RollBack());
    std::string expected = m_original;
    std::memcpy(expected.data() + 376, "NEXT", 4);
    EXPECT_EQ(Contents(kStore), expected);
    EXPECT_FALSE(m_fs->Exists(Journal::PathFor(kStore)));
    EXPECT_FALSE(RollBack());
}

TEST_F(JournalTest, AJournalThatDoesNotCheckIsIgnored) {
    struct Case {
        const char* name;
        std::function<void(File&)> damage;
    };
    const Case cases[] = {
        {"invalidated", [](File&) {}},
        {"header byte", [](File& j) { j.Write(41, "\x7F", 1); }},
        {"first bytes", [](File& j) { j.Write(64 + 100, "\x7F", 1); }},
        {"page entry", [](File& j) { j.Write(64 + kPagesOffset + 8 + 20, "\x7F", 1); }},
        {"cut short", [](File& j) { j.Truncate(j.Size() - 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Journal::Write(*m_fs, kStore, ImageOf({1, 3}));
        if (std::string(c.name) == "invalidated") Journal::Invalidate(*m_fs, kStore);
        {
            auto journal = m_fs->Open(Journal::PathFor(kStore), OpenMode::kReadWrite);
            c.damage(*journal);
        }
        JournalImage image;
        EXPECT_FALSE(Journal::Read(*m_fs, kStore, image));
        Scribble();
        const std::string scribbled = Contents(kStore);
        EXPECT_FALSE(RollBack());
        EXPECT_EQ(Contents(kStore), scribbled);
    }
}

TEST_F(JournalTest, EntriesLeftByAnEarlierCommitDoNotCount) {
    // An entry of an earlier journal, sound in itself, in the place of an entry of the new one that
    // never reached the disk: only the salt tells them apart.
    const uint64_t entry1 = 64 + kPagesOffset + (8 + kPageSize);
    Journal::Write(*m_fs, kStore, ImageOf({0, 1}));
    std::string earlier(8 + kPageSize, '\0');
    m_fs->Open(Journal::PathFor(kStore), OpenMode::kReadOnly)->Read(entry1, earlier.data(), earlier.size());
    m_original[kPagesOffset + kPageSize + 5] ^= 0x33;  // page 1 holds something else by the next commit
    Journal::Write(*m_fs, kStore, ImageOf({0, 1}));
    JournalImage image;
    ASSERT_TRUE(Journal::Read(*m_fs, kStore, image));
    m_fs->Open(Journal::PathFor(kStore), OpenMode::kReadWrite)->Write(entry1, earlier.data(), earlier.size());
    EXPECT_FALSE(Journal::Read(*m_fs, kStore, image));
}

TEST_F(JournalTest, ABuilderKeptBetweenCommitsWritesEachJournalWhole) {
    // The page manager keeps one builder: a smaller journal after a larger one must hold only its own
    // entries, every byte of them set anew.
    JournalBuilder builder;
    auto build = [&](std::vector<uint32_t> pages) {
        builder.Start(0, m_original.size(), kPageSize, pages.size());
        std::memcpy(builder.Head(), m_original.data(), kPagesOffset);
        for (size_t i = 0; i < pages.size(); ++i)
            std::memcpy(builder.Entry(i, pages[i]), m_original.data() + kPagesOffset + pages[i] * kPageSize, kPageSize);
        Journal::Write(*m_fs, kStore, builder);
    };
    build({0, 1, 2, 3});
    build({3});
    JournalImage image;
    ASSERT_TRUE(Journal::Read(*m_fs, kStore, image));
    ASSERT_EQ(image.pages.size(), 1u);
    EXPECT_EQ(image.pages[0].first, 3u);
    const auto at = m_original.begin() + kPagesOffset + 3 * kPageSize;
    EXPECT_EQ(image.pages[0].second, std::vector<uint8_t>(at, at + kPageSize));
    EXPECT_EQ(image.head, std::vector<uint8_t>(m_original.begin(), m_original.begin() + kPagesOffset));
    Scribble();
    EXPECT_TRUE(RollBack());
    std::string expected = m_original;
    std::memcpy(expected.data() + kPagesOffset + kPageSize, std::string(kPageSize, 'J').data(), kPageSize);
    EXPECT_EQ(Contents(kStore), expected);  // page 1 was not in this journal, so it stays as scribbled
}

TEST_F(JournalTest, AJournalOfAnotherStoreDoesNotApply) {
    Journal::Write(*m_fs, kStore, ImageOf({1}));
    {
        auto file = m_fs->Open(kStore, OpenMode::kReadWrite);
        file->Write(200, "other control block", 19);
    }
    const std::string before = Contents(kStore);
    EXPECT_FALSE(RollBack());
    EXPECT_EQ(Contents(kStore), before);
}

TEST_F(JournalTest, ReadOnlyOpenOfAHotJournalIsRefusedAndWritesNothing) {
    Journal::Write(*m_fs, kStore, ImageOf({1, 3}));
    Scribble();
    const std::string scribbled = Contents(kStore);
    try {
        RollBack(true);
        FAIL() << "no error";
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kHotJournalReadOnly);
    }
    EXPECT_EQ(Contents(kStore), scribbled);
    EXPECT_TRUE(m_fs->Exists(Journal::PathFor(kStore)));
    EXPECT_TRUE(RollBack());
    EXPECT_EQ(Contents(kStore), m_original);
}

TEST(JournalFileTest, ClosingAStoreRemovesItsSpentJournal) {
    auto fs = NewMemoryFileSystem();
    auto pm = test::CreateStoreFile(*fs, kStore);
    EXPECT_TRUE(fs->Exists(Journal::PathFor(kStore)));  // kept between commits
    auto other = PageManager::Open(*fs, kStore, {});
    other->LockHeader();  // a writer of another connection: the journal must stay
    pm.reset();
    EXPECT_TRUE(fs->Exists(Journal::PathFor(kStore)));
    other->UnlockHeader();
    other.reset();
    EXPECT_FALSE(fs->Exists(Journal::PathFor(kStore)));
}

// A store whose writer died in its commit, leaving the journal hot; the page holds "before" in the
// committed state and "after!" half-written.
struct InterruptedCommit {
    std::unique_ptr<FileSystem> disk = NewMemoryFileSystem();
    uint32_t pageNo = 0;

    // `beforeCrash` runs once the store holds "before", ahead of the failed commit.
    explicit InterruptedCommit(const std::function<void()>& beforeCrash = {}) {
        FaultInjectionFileSystem fs(*disk, 7);
        {
            auto pm = test::CreateStoreFile(fs, kStore);
            PageRef page = pm->AllocatePage(PageType::kTableRecord);
            std::memcpy(page->Data(), "before", 6);
            pageNo = page->number;
            pm->Commit();
        }
        if (beforeCrash) beforeCrash();
        auto writer = PageManager::Open(fs, kStore, {});
        PageRef page = writer->ReadPage(pageNo);
        std::memcpy(page->Data(), "after!", 6);
        writer->MarkDirty(page);
        // The journal (write 1) and the state-1 header (write 2) are flushed; the writer dies on its pages.
        fs.CrashAt(FileOperation::kWrite, 3);
        EXPECT_THROW(writer->Commit(), EABSException);
    }

    bool JournalIsHot() {
        JournalImage image;
        return Journal::Read(*disk, kStore, image);
    }

    // The rollback happened: state byte 2, no journal, the committed page, a sound store.
    void ExpectRolledBack(PageManager& pm) {
        EXPECT_FALSE(disk->Exists(Journal::PathFor(kStore)));
        uint8_t state = 0;
        disk->Open(kStore, OpenMode::kReadOnly)->Read(42, &state, 1);
        EXPECT_EQ(state, 2);
        EXPECT_FALSE(pm.NeedsRepair());
        EXPECT_EQ(std::memcmp(pm.ReadPage(pageNo)->Data(), "before", 6), 0);
        std::vector<std::string> faults;
        pm.Check(faults);
        EXPECT_TRUE(faults.empty());
    }
};

// Another manager, writer or reader, open all along, rolls the commit back at its next operation.
TEST(JournalFileTest, AnotherManagerRollsBackACommitWhoseWriterDied) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "reader" : "writer");
        std::unique_ptr<PageManager> survivor;
        InterruptedCommit store([&] {
            PageManager::OpenOptions options;
            options.readOnly = readOnly;
            survivor = PageManager::Open(*store.disk, kStore, options);  // another process, on the disk itself
        });
        ASSERT_TRUE(store.JournalIsHot());
        survivor->SyncWithFile();
        store.ExpectRolledBack(*survivor);
        survivor.reset();  // before the disk goes
    }
}

// The first opening after the crash is a reader's (export, query, check): it rolls the commit back
// itself when it may write the store, and then reads it.
TEST(JournalFileTest, AReadOnlyOpeningRollsBackWhenTheStoreMayBeWritten) {
    InterruptedCommit store;
    ASSERT_TRUE(store.JournalIsHot());
    PageManager::OpenOptions options;
    options.readOnly = true;
    auto reader = PageManager::Open(*store.disk, kStore, options);
    EXPECT_TRUE(reader->IsReadOnly());
    store.ExpectRolledBack(*reader);
}

TEST(JournalFileTest, AReaderOfAStoreThatCannotBeWrittenRefusesAHotJournalAndChangesNothing) {
    InterruptedCommit store;
    std::string before(store.disk->Open(kStore, OpenMode::kReadOnly)->Size(), '\0');
    store.disk->Open(kStore, OpenMode::kReadOnly)->Read(0, before.data(), before.size());
    test::FaultFileSystem readOnlyFile(*store.disk);
    readOnlyFile.readOnlyAttribute = true;
    for (const bool askedReadOnly : {true, false}) {
        PageManager::OpenOptions options;
        options.readOnly = askedReadOnly;
        try {
            PageManager::Open(readOnlyFile, kStore, options);
            ADD_FAILURE() << "opened";
        } catch (const EABSException& e) {
            EXPECT_EQ(e.NativeCode(), native::kHotJournalReadOnly) << e.what();
        }
    }
    std::string after(before.size(), '\0');
    store.disk->Open(kStore, OpenMode::kReadOnly)->Read(0, after.data(), after.size());
    EXPECT_EQ(after, before);
    EXPECT_TRUE(store.JournalIsHot());
}

// A folder that lets the journal be wiped but not removed: the rollback stands, the wiped journal stays
// and counts for nothing.
TEST(JournalFileTest, AJournalThatCannotBeRemovedIsLeftWiped) {
    class NoRemoval : public test::FaultFileSystem {
    public:
        using FaultFileSystem::FaultFileSystem;
        void Remove(const std::string& path) override { ThrowFileRemove(path, FileError::FromErrno(EACCES)); }
    };
    InterruptedCommit store;
    NoRemoval fs(*store.disk);
    PageManager::OpenOptions options;
    options.readOnly = true;
    auto reader = PageManager::Open(fs, kStore, options);
    EXPECT_TRUE(store.disk->Exists(Journal::PathFor(kStore)));
    EXPECT_FALSE(store.JournalIsHot());
    EXPECT_EQ(std::memcmp(reader->ReadPage(store.pageNo)->Data(), "before", 6), 0);
    EXPECT_FALSE(reader->NeedsRepair());
}

TEST(JournalFileTest, ANewJournalGetsTheStoresPermissions) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hadr-journal-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string store = (dir / "p.abs").string();
    FileSystem& fs = FileSystem::Default();
    fs.Create(store)->Write(0, std::string(kPagesOffset, 'x').data(), kPagesOffset);
    for (auto mode : {std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                          std::filesystem::perms::group_read}) {
        std::filesystem::permissions(store, mode);
        std::filesystem::remove(Journal::PathFor(store));
        JournalImage image;
        image.originalLength = kPagesOffset;
        image.pageSize = kPageSize;
        image.head.assign(kPagesOffset, 'x');
        Journal::Write(fs, store, image);
        EXPECT_EQ(std::filesystem::status(Journal::PathFor(store)).permissions(), mode);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quorvane
