/*
 * Tests a per-process table of byte locks over a file, where holds are keyed by a byte offset plus
 * a second value and belong to numbered owners in shared or exclusive mode. The fixture opens one
 * in-memory file twice: the table sits over the first handle, and the second handle plays another
 * process. Each step can therefore check both what the table answers and what the file lock lets
 * the other process take. A scripted sequence covers sharing, refusal, release order and several
 * records on one byte; two further tests cover a byte locked elsewhere and the release of every
 * byte on destruction.
 */
#include <gtest/gtest.h>

#include <memory>

#include "store/components/ByteLockTable.h"
#include "store/platform/File.h"

namespace quorvane {
namespace {

using Result = ByteLockTable::Result;

// The process under test opens the file as `mine`; `other` stands for another process.
class ByteLockTableTest : public ::testing::Test {
protected:
    ByteLockTableTest() : fs(NewMemoryFileSystem()) {
        fs->Create("/store.abs")->Write(0, "x", 1);
        mine = fs->Open("/store.abs", OpenMode::kReadWrite);
        other = fs->Open("/store.abs", OpenMode::kReadWrite);
        table = std::make_unique<ByteLockTable>(*mine);
    }
    // Whether the other process could take the byte in that mode right now (released at once).
    bool OtherCanLock(uint64_t offset, bool exclusive) {
        // A failed try leaves nothing to undo; a success is released at once, so the probe changes
        // nothing for later steps.
        if (!other->TryLockByte(offset, exclusive)) return false;
        other->UnlockByte(offset);
        return true;
    }

    std::unique_ptr<FileSystem> fs;
    std::unique_ptr<File> mine, other;
    std::unique_ptr<ByteLockTable> table;
};

TEST_F(ByteLockTableTest, ScriptOfHolds) {
    enum Op { kLock, kUnlock, kUnlockAll, kOtherShared, kOtherExclusive };
    struct Step {
        Op op;
        ByteLockTable::Key key;
        int owner;
        bool exclusive;
        int expect;  // a Result for kLock, else 1 = the other process can lock, 0 = it cannot
        const char* why;
    };
    // r1 and r2 differ only in the second member, so both use byte 200: the table tells them
    // apart, while the file sees a single byte.
    const ByteLockTable::Key t{100, 0}, r1{200, 11}, r2{200, 22};
    const Step steps[] = {
        {kLock, t, 1, false, int(Result::kLocked), "first shared hold"},
        {kLock, t, 2, false, int(Result::kLocked), "a second connection shares"},
        {kOtherShared, t, 0, false, 1, "other processes may share"},
        {kOtherExclusive, t, 0, false, 0, "but not take it exclusively"},
        {kLock, t, 3, true, int(Result::kHeldInProcess), "exclusive refused while others share"},
        {kLock, t, 1, true, int(Result::kHeldInProcess), "no upgrade of a byte held shared"},
        {kUnlock, t, 1, false, 0, ""},
        {kUnlock, t, 2, false, 0, ""},
        {kOtherExclusive, t, 0, false, 1, "the last release frees the byte"},
        {kLock, t, 1, true, int(Result::kLocked), "exclusive when free"},
        {kLock, t, 2, false, int(Result::kHeldInProcess), "others wait for the exclusive holder"},
        {kLock, t, 1, false, int(Result::kLocked), "the holder may also share"},
        {kOtherShared, t, 0, false, 0, "another process cannot even share"},
        {kUnlock, t, 1, true, 0, ""},
        {kOtherShared, t, 0, false, 0, "still held while the owner's shared hold remains"},
        {kUnlock, t, 1, false, 0, ""},
        {kOtherExclusive, t, 0, false, 1, "free again"},
        {kLock, r1, 1, true, int(Result::kLocked), "a record lock"},
        {kLock, r2, 2, true, int(Result::kLocked), "another record on the same byte, another connection"},
        {kLock, r1, 2, true, int(Result::kHeldInProcess), "the same record is refused"},
        {kUnlock, r1, 1, true, 0, ""},
        {kOtherExclusive, r1, 0, false, 0, "the byte stays locked for the other record"},
        {kUnlockAll, {}, 2, false, 0, ""},
        {kOtherExclusive, r1, 0, false, 1, "all released"},
    };
    for (const Step& s : steps) {
        // Labels any failure in this step with its why text.
        SCOPED_TRACE(s.why);
        switch (s.op) {
            case kLock:
                EXPECT_EQ(int(table->TryLock(s.key, s.owner, s.exclusive)), s.expect);
                break;
            case kUnlock:
                // The mode passed must match the hold being released, as owner 1's exclusive
                // release followed by its shared release shows.
                table->Unlock(s.key, s.owner, s.exclusive);
                break;
            case kUnlockAll:
                // Drops every hold of owner 2, here the r2 hold that kept byte 200 locked.
                table->UnlockAll(s.owner);
                break;
            case kOtherShared:
                EXPECT_EQ(OtherCanLock(s.key.offset, false), s.expect == 1);
                break;
            case kOtherExclusive:
                EXPECT_EQ(OtherCanLock(s.key.offset, true), s.expect == 1);
                break;
        }
    }
}

TEST_F(ByteLockTableTest, AnotherProcessHoldingTheByteIsReportedAndLeavesNoTrace) {
    ASSERT_TRUE(other->TryLockByte(300, true));
    // A byte held by the other process gives kHeldElsewhere and leaves no hold recorded, so once
    // that byte is released the same request succeeds.
    EXPECT_EQ(table->TryLock({300, 0}, 1, false), Result::kHeldElsewhere);
    EXPECT_FALSE(table->IsHeld({300, 0}));
    other->UnlockByte(300);
    EXPECT_EQ(table->TryLock({300, 0}, 1, false), Result::kLocked);
}

TEST_F(ByteLockTableTest, DestroyingTheTableReleasesEveryByte) {
    ASSERT_EQ(table->TryLock({400, 0}, 1, true), Result::kLocked);
    ASSERT_EQ(table->TryLock({401, 0}, 2, false), Result::kLocked);
    // Destruction releases the holds of all owners, exclusive and shared alike.
    table.reset();
    EXPECT_TRUE(OtherCanLock(400, true));
    EXPECT_TRUE(OtherCanLock(401, true));
}

}  // namespace
}  // namespace quorvane
