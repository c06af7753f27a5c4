// Transactions of the page manager: commit, rollback, interrupted commits, two managers on one file,
// and the integrity check.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "store/file/InternalFile.h"
#include "tests/store/file/PageManagerTestFiles.h"

namespace quorvane::test {
namespace {

using PageManagerCommitTest = StoreFixture;

PageRef AllocateWith(PageManager& pm, const char* text) {
    PageRef page = pm.AllocatePage(PageType::kTableRecord);
    std::memcpy(page->Data(), text, std::strlen(text));
    return page;
}

bool Holds(PageManager& pm, uint32_t pageNo, const char* text) {
    return std::memcmp(pm.ReadPage(pageNo)->Data(), text, std::strlen(text)) == 0;
}

// The file must come back byte for byte, so the changes below cover every kind the manager tracks:
// an existing page rewritten and marked dirty, new pages that grow the store, and the release of a
// page the store itself uses.
TEST_F(PageManagerCommitTest, RollbackRestoresManagerAndFile) {
    auto pm = CreateStore("secret");
    uint32_t kept = AllocateWith(*pm, "kept")->number;
    pm->Commit();
    // The committed file image is taken after Commit, so the comparison after Rollback shows that
    // nothing the transaction did reached the file.
    const std::vector<uint8_t> committed = Bytes();
    const uint32_t count = pm->PageCount(), counter = pm->CommitCounter();

    PageRef page = pm->ReadPage(kept);
    std::memcpy(page->Data(), "gone", 4);
    pm->MarkDirty(page);
    for (int i = 0; i < 30; ++i) AllocateWith(*pm, "new");  // grows the file in memory
    // Page 4 is checked after the rollback to still be of type kTableList, so undoing a release
    // must bring back the page's type as well as its map bit.
    pm->ReleasePage(2 + 2);                                 // the table list page
    EXPECT_TRUE(pm->HasChanges());
    pm->Rollback();

    EXPECT_FALSE(pm->HasChanges());
    EXPECT_EQ(pm->PageCount(), count);
    EXPECT_EQ(pm->CommitCounter(), counter);
    EXPECT_TRUE(Holds(*pm, kept, "kept"));
    EXPECT_EQ(pm->ReadPage(4)->Type(), PageType::kTableList);
    EXPECT_EQ(Bytes(), committed);
    // The next allocation gets the page right after kept, the same number it would have had before
    // the rolled-back allocations; the Rollback that follows discards this allocation as well.
    EXPECT_EQ(pm->AllocatePage(PageType::kTableRecord)->number, kept + 1);  // as if nothing had happened
    pm->Rollback();

    // A page changed in place by an operation that failed before MarkDirty is forgotten as well.
    std::memcpy(pm->ReadPage(kept)->Data(), "half", 4);
    // The page was only changed in the cached object and never marked dirty, so Rollback must drop
    // cached copies too, not only dirty ones, or Holds would still see "half".
    pm->Rollback();
    EXPECT_TRUE(Holds(*pm, kept, "kept"));
    EXPECT_EQ(Faults(*pm), std::vector<std::string>{});
}

TEST_F(PageManagerCommitTest, CommitWithoutChangesWritesNothing) {
    auto pm = CreateStore();
    // The counters are taken after CreateStore, so only the calls below are counted.
    const uint64_t writes = m_fs.writes, flushes = m_fs.flushes;
    const uint32_t counter = pm->CommitCounter();
    // Reading a page alone must not count as a change.
    pm->ReadPage(2);
    pm->Commit();
    pm->Rollback();
    pm->SyncWithFile();
    pm->Commit();
    EXPECT_EQ(m_fs.writes, writes);
    EXPECT_EQ(m_fs.flushes, flushes);
    EXPECT_EQ(pm->CommitCounter(), counter);
}

TEST_F(PageManagerCommitTest, CommitRaisesCounterAndFlushesJournalAndStore) {
    auto pm = CreateStore();
    const uint32_t counter = pm->CommitCounter();
    AllocateWith(*pm, "one");
    const uint64_t flushes = m_fs.flushes;
    pm->Commit();
    EXPECT_EQ(pm->CommitCounter(), counter + 1);
    // The journal, the end of the commit, and the journal's invalidation (the state-1 header needs no
    // flush of its own: the flushed journal marks an interrupted commit).
    EXPECT_EQ(m_fs.flushes, flushes + 3);
    // The file's commit counter sits at byte 38, as CommitRefusesAFileChangedBehindTheLock also
    // relies on.
    EXPECT_EQ(LoadLE<uint32_t>(Bytes().data() + 38), counter + 1);
    EXPECT_EQ(Bytes()[42], 2);
}

TEST_F(PageManagerCommitTest, CommittedPagesSurviveReopen) {
    auto pm = CreateStore("secret");
    std::vector<uint32_t> pages;
    for (int i = 0; i < 50; ++i) pages.push_back(AllocateWith(*pm, ("page " + std::to_string(i)).c_str())->number);
    pm->Commit();
    pm.reset();
    auto reopened = OpenStore("secret");
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(Holds(*reopened, pages[i], ("page " + std::to_string(i)).c_str()));
    EXPECT_EQ(Faults(*reopened), std::vector<std::string>{});
}

TEST_F(PageManagerCommitTest, FailedWriteDuringCommitIsRolledBackAtTheNextOpen) {
    // Allow the journal, the state-1 header and then 0, 1 or 2 further writes; every write after them
    // fails, so the commit cannot undo itself at once and leaves state 1 until the next open.
    for (int extra = 0; extra <= 2; ++extra) {
        SCOPED_TRACE(extra);
        auto pm = CreateStore();
        uint32_t kept = AllocateWith(*pm, "kept")->number;
        pm->Commit();
        const uint32_t count = pm->PageCount();
        for (int i = 0; i < 20; ++i) AllocateWith(*pm, "lost");
        // Counted from the writes so far, the limit allows the journal, the state-1 header and
        // `extra` more writes; for example, with 100 writes done and extra 1, write 104 is the
        // first refused.
        m_fs.writesAllowed = int64_t(m_fs.writes) + 2 + extra;
        EXPECT_EQ(NativeCodeOf([&] { pm->Commit(); }), native::kFileWrite);
        // The limit is lifted before reopening, so the repair at open and the later commit can
        // write.
        m_fs.writesAllowed = -1;
        // After the failed commit the manager holds no changes and is back at the committed page
        // count, but it reports that the file needs repair.
        EXPECT_TRUE(pm->NeedsRepair());
        EXPECT_FALSE(pm->HasChanges());
        EXPECT_EQ(pm->PageCount(), count);
        pm.reset();

        auto reopened = OpenStore();
        EXPECT_FALSE(reopened->NeedsRepair());
        EXPECT_EQ(reopened->StateByte(), 2);
        EXPECT_EQ(reopened->PageCount(), count);
        EXPECT_EQ(Faults(*reopened), std::vector<std::string>{});
        EXPECT_TRUE(Holds(*reopened, kept, "kept"));
        // Map bits the failed commit left past the end do not stop the store from growing again.
        uint32_t again = AllocateWith(*reopened, "again")->number;
        reopened->Commit();
        EXPECT_TRUE(Holds(*OpenStore(), again, "again"));
    }
}

TEST_F(PageManagerCommitTest, PagesCutAndGrownAgainInOneTransactionReadEmpty) {
    auto pm = CreateStore();
    while (pm->LastUsedPage() < 123) AllocateWith(*pm, "old content");
    pm->Commit();
    // Releasing from page 123 down to 50 frees the whole tail, so the store shrinks below 60 pages
    // inside this transaction.
    for (uint32_t p = 123; p >= 50; --p) pm->ReleasePage(p);
    ASSERT_LT(pm->PageCount(), 60u);
    while (pm->LastUsedPage() < 80) pm->AllocatePage(PageType::kTableIndex);
    ASSERT_GE(pm->PageCount(), 81u);
    // Pages taken again are new; pages past the last used one are empty, not what the file held.
    EXPECT_EQ(pm->ReadPage(60)->Type(), PageType::kTableIndex);
    // Page 60 was cut off and then grown again, so it must not read back what the file held there
    // before the cut.
    EXPECT_FALSE(Holds(*pm, 60, "old content"));
    // The last page lies past the last used page, so it must read as kEmpty.
    EXPECT_EQ(pm->ReadPage(pm->PageCount() - 1)->Type(), PageType::kEmpty);
    pm->Commit();
    EXPECT_EQ(Faults(*pm), std::vector<std::string>{});
    pm.reset();
    auto reopened = OpenStore();
    EXPECT_EQ(reopened->ReadPage(60)->Type(), PageType::kTableIndex);
    EXPECT_FALSE(Holds(*reopened, 60, "old content"));
    EXPECT_EQ(reopened->ReadPage(reopened->PageCount() - 1)->Type(), PageType::kEmpty);
    EXPECT_EQ(Faults(*reopened), std::vector<std::string>{});
}

// ReadPage returns the same object for a page number each time, and this holds for a freshly
// allocated page and after a commit.
TEST_F(PageManagerCommitTest, ReadPageGivesOneObjectPerPage) {
    auto pm = CreateStore();
    PageRef a = pm->ReadPage(2);
    EXPECT_EQ(pm->ReadPage(2).get(), a.get());
    PageRef b = pm->AllocatePage(PageType::kTableRecord);
    EXPECT_EQ(pm->ReadPage(b->number).get(), b.get());
    pm->Commit();
    EXPECT_EQ(pm->ReadPage(b->number).get(), b.get());
}

// Two managers on one file stand for two processes.
TEST_F(PageManagerCommitTest, SecondManagerSeesCommitsAfterSync) {
    auto a = CreateStore();
    uint32_t p = AllocateWith(*a, "first")->number;
    a->Commit();
    auto b = OpenStore();
    EXPECT_TRUE(Holds(*b, p, "first"));

    PageRef page = a->ReadPage(p);
    std::memcpy(page->Data(), "second", 6);
    a->MarkDirty(page);
    uint32_t q = AllocateWith(*a, "third")->number;
    a->Commit();

    EXPECT_TRUE(Holds(*b, p, "first"));  // cached until b looks at the file again
    b->SyncWithFile();
    EXPECT_TRUE(Holds(*b, p, "second"));
    EXPECT_TRUE(Holds(*b, q, "third"));
    EXPECT_EQ(b->PageCount(), a->PageCount());
    EXPECT_EQ(b->CommitCounter(), a->CommitCounter());
}

TEST_F(PageManagerCommitTest, WriterHoldsTheHeaderLockUntilCommit) {
    // A small retry count makes b give up quickly while a holds the lock; the count is set back at
    // the end of the test.
    PageManager::SetLockRetriesForTesting(2);
    auto a = CreateStore();
    auto b = OpenStore();
    uint32_t p = AllocateWith(*a, "from a")->number;  // a's transaction holds the lock
    // a's uncommitted allocation holds the lock, so b can neither begin a change nor sync.
    EXPECT_EQ(NativeCodeOf([&] { b->AllocatePage(PageType::kTableRecord); }), native::kDatabaseLocked);
    EXPECT_EQ(NativeCodeOf([&] { b->SyncWithFile(); }), native::kDatabaseLocked);
    a->Commit();
    // b's first change catches up with a's commit before it allocates.
    EXPECT_EQ(AllocateWith(*b, "from b")->number, p + 1);
    b->Commit();
    a->SyncWithFile();
    EXPECT_TRUE(Holds(*a, p + 1, "from b"));
    EXPECT_EQ(Faults(*a), std::vector<std::string>{});
    PageManager::SetLockRetriesForTesting(0);
}

TEST_F(PageManagerCommitTest, CommitRefusesAFileChangedBehindTheLock) {
    auto pm = CreateStore();
    AllocateWith(*pm, "mine");
    std::vector<uint8_t> counter(4);
    // The counter is written ahead of what pm expects, as if another writer had committed without
    // taking the lock.
    StoreLE<uint32_t>(counter.data(), pm->CommitCounter() + 7);
    PutFileBytes(*m_memory, m_path, 38, counter);  // a writer that ignored the lock
    std::string text;
    EXPECT_EQ(NativeCodeOf([&] { pm->Commit(); }, &text), native::kModifiedExternally);
    EXPECT_EQ(text, "Cannot write changes. Database file was modified by external application");
    EXPECT_FALSE(pm->HasChanges());
}

TEST_F(PageManagerCommitTest, CheckReportsDamage) {
    {
        auto pm = CreateStore();
        for (int i = 0; i < 3; ++i) AllocateWith(*pm, "x");  // pages 5-7 of 14
        pm->Commit();
        ASSERT_EQ(Faults(*pm), std::vector<std::string>{});
    }
    // This holds the committed, undamaged image, and each case starts again from it.
    const std::vector<uint8_t> pristine = Bytes();
    // This gives the file offset of byte `offset` in page p, with a 380-byte header and 4096-byte
    // pages; for example, page(6, 0) = 380 + 6 * 4096 = 24956.
    auto page = [](uint32_t p, uint32_t offset) { return 380 + uint64_t(p) * 4096 + offset; };
    struct Case {
        const char* name;
        std::function<void(FileSystem&, const std::string&)> damage;
        const char* fault;
    };
    const Case cases[] = {
        {"page mark", [&](auto& fs, auto& path) { PutFileBytes(fs, path, page(6, 0), {'X'}); }, "Page 6: no page mark"},
        {"unknown type",
         [&](auto& fs, auto& path) {
             PutFileBytes(fs, path, page(6, 8), {99, 0});
         },
         "Page 6: unknown page type 99"},
        {"PFS bit cleared", [&](auto& fs, auto& path) { PutFileBytes(fs, path, page(0, 40), {0xBF}); },
         "Page 6: free but of type 'TableRecord Page'"},
        {"EAM bits", [&](auto& fs, auto& path) { PutFileBytes(fs, path, page(1, 40), {0x0D}); },
         "Extent at page 8: bits 3 but a page is free"},
        {"free page with a type",
         [&](auto& fs, auto& path) {
             PutFileBytes(fs, path, page(10, 8), {10, 0});
         },
         "Page 10: free but of type 'TableRecord Page'"},
        {"map page type",
         [&](auto& fs, auto& path) {
             PutFileBytes(fs, path, page(0, 8), {2, 0});
         },
         "Page 0: 'PFS Page' expected, found 'EAM Page'"},
        {"last used page",
         [&](auto& fs, auto& path) {
             PutFileBytes(fs, path, 34, {9, 0, 0, 0});
         },
         "Last used page is 9, the maps say 7"},
        {"file size",
         [&](auto& fs, auto& path) {
             // Three bytes written just past page 14 make the file 57724 + 3 = 57727 bytes, which
             // no longer fits 380 + 14 * 4096.
             PutFileBytes(fs, path, page(14, 0), {1, 2, 3});
         },
         "File size 57727 does not match the page count 14 (expected 57724 bytes)"},
        {"table list chain",
         [&](auto& fs, auto& path) {
             PutFileBytes(fs, path, page(4, 10), {6, 0, 0, 0});
         },
         "Table list at page 4: Invalid PageType found: 10 but wanted: 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pristine file is restored first, so the damage of one case does not show up in the
        // next.
        WriteWholeFile(*m_memory, m_path, pristine);
        c.damage(*m_memory, m_path);
        std::vector<std::string> faults = Faults(*OpenStore());
        // The check may report follow-on faults as well, so the case only requires its own fault
        // to be in the list.
        EXPECT_NE(std::find(faults.begin(), faults.end(), c.fault), faults.end()) << testing::PrintToString(faults);
    }
}

TEST_F(PageManagerCommitTest, CheckPagesInUseComparesWithTheOwners) {
    auto pm = CreateStore();
    uint32_t a = AllocateWith(*pm, "a")->number, b = AllocateWith(*pm, "b")->number;
    pm->Commit();
    std::vector<std::string> faults;
    // The pages owned by the catalogue are added to each list, so only the pages given by the test
    // vary.
    const std::vector<uint32_t> catalogue = Catalogue::Load(*pm).OwnPages(*pm, faults);
    auto withCatalogue = [&](std::vector<uint32_t> pages) {
        pages.insert(pages.end(), catalogue.begin(), catalogue.end());
        return pages;
    };
    pm->CheckPagesInUse(withCatalogue({a, b}), faults);
    EXPECT_EQ(faults, std::vector<std::string>{});
    // Page a (5) is listed twice, page b (6) is left out, and page 10 is not in use; this gives
    // three faults, in page order, after the clean first check.
    pm->CheckPagesInUse(withCatalogue({a, a, 10}), faults);
    EXPECT_EQ(faults, (std::vector<std::string>{"Page 5: owned twice", "Page 6: in use but owned by nothing",
                                                "Page 10: owned but marked free"}));
}

}  // namespace
}  // namespace quorvane::test
