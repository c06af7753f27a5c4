/*
 * Checks connection limits, record locks and exclusive table access for one store file opened by
 * several connections, first inside one process and then across processes. In MultiUserTest, SetUp
 * builds /multi.abs with a limit of two connections and two People rows, then closes it, and
 * Connection hands out unopened components over that file. OtherProcess forks a child that opens
 * what its ChildPlan asks for, reports one byte over a pipe and blocks on a second pipe until the
 * parent's destructor writes to it. The child's connections are therefore held for exactly the
 * lifetime of the OtherProcess object. MultiProcessTest builds its own shared file in a temporary
 * directory and sets the lock attempts to 3 for its tests.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "store/common/Errors.h"
#include "store/components/StoreConnections.h"
#include "tests/support/store/ComponentsFixture.h"
#include "tests/support/store/TempDir.h"

namespace quorvane::test {
namespace {

// Exact what() text expected when a third connection is refused; the native code is part of the
// message, so comparing the whole string also checks the code.
constexpr char kNoSlotText[] =
    "Cannot connect session. Maximum connections quantity exceeded or database is open in single-user mode - "
    "Native error: 20094";

// Returns the NativeCode of an EABSException thrown by operation, or 0 when the call completes, so
// a test expecting a nonzero code also fails when the call succeeds; other exception types pass
// through to the test.
int NativeCodeOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const EABSException& e) {
        return e.NativeCode();
    }
    return 0;
}

class MultiUserTest : public ComponentsFixture {
protected:
    void SetUp() override {
        // The limit of two is set before CreateDatabase and is what makes the third connection in
        // the first test fail.
        TABSDatabase& maker = Database("Maker", "/multi.abs", "", false);
        maker.SetMaxConnections(2);
        maker.CreateDatabase();
        CreatePeople("Maker");
        TABSTable& t = Table("Maker");
        AddPerson(t, "one");
        AddPerson(t, "two");
        t.Close();
        // The maker's table and connection are closed here so each test starts with both slots
        // free; otherwise the second connection of a test would already find the file full.
        maker.Close();
    }
    // Returns the fixture's component for alias over the same file, still unopened, with only the
    // mode set; false asks for single-user mode.
    TABSDatabase& Connection(const std::string& alias, bool multiUser = true) {
        TABSDatabase& database = Database(alias, "/multi.abs", "", false);
        database.SetMultiUser(multiUser);
        return database;
    }
};

// Trace: A and B take the two slots, so C's Open throws kNoSlotText and leaves C disconnected.
// Closing A frees one slot and the same component C then opens, which shows that a refused Open
// leaves it reusable.
TEST_F(MultiUserTest, EachConnectionTakesASlotUntilNoneIsLeft) {
    TABSDatabase& a = Connection("A");
    TABSDatabase& b = Connection("B");
    TABSDatabase& c = Connection("C");
    a.Open();
    b.Open();
    try {
        c.Open();
        // Reached only if Open does not throw; the catch below checks the message.
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_STREQ(e.what(), kNoSlotText);
    }
    EXPECT_FALSE(c.Connected());
    a.Close();
    c.Open();
    EXPECT_TRUE(c.Connected());
}

TEST_F(MultiUserTest, OneProcessCannotMixMultiUserAndSingleUser) {
    // Opening A in multi-user mode first is what makes the later single-user open in the same
    // process fail with 20235, even though a slot is still free.
    Connection("A").Open();
    TABSDatabase& single = Connection("S", false);
    try {
        single.Open();
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), 20235);
        EXPECT_EQ(e.Text(), "Cannot open database in multi-user and signle-user mode at the same time");
    }
}

// No connection is opened explicitly; the tables open their databases by alias. ta locks the first
// record; tb on the other connection is refused with engine error -12, but can edit the second
// record. ta2 shares connection A and may edit the record A has locked.
TEST_F(MultiUserTest, RecordsAreLockedForEditingAgainstOtherConnections) {
    Connection("A");
    Connection("B");
    TABSTable& ta = Table("A");
    TABSTable& tb = Table("B");
    TABSTable& ta2 = Table("A");
    ta.Edit();
    try {
        tb.Edit();
        ADD_FAILURE();
    } catch (const EABSEngineError& e) {
        EXPECT_STREQ(e.what(), "Quorvane Engine Error # -12 Record is locked");
    }
    // A refused Edit must leave the dataset browsing, not half in edit mode.
    EXPECT_EQ(tb.State(), dsBrowse);
    tb.Next();
    tb.Edit();  // another record
    tb.Cancel();
    ta2.Edit();  // the same connection holds the lock already
    ta2.Cancel();
    // Cancel releases A's lock, which the Edit and Post through tb on the first record below
    // depend on.
    ta.Cancel();
    tb.First();
    tb.Edit();
    tb.FieldByName("Age").SetAsInteger(7);
    tb.Post();
}

TEST_F(MultiUserTest, TableOperationsNeedTheTableClosedEverywhereInTheProcess) {
    Connection("A");
    Connection("B");
    TABSTable& ta = Table("A");
    // While ta keeps People open on connection A, EmptyTable through B fails with 20242. Closing
    // only the cursor, with connection A still open, is enough for the second EmptyTable, and
    // reopening ta shows 0 rows.
    EXPECT_EQ(NativeCodeOf([&] { Table("B", "People", "", false).EmptyTable(); }), 20242);
    ta.Close();
    Table("B", "People", "", false).EmptyTable();
    ta.Open();
    EXPECT_EQ(ta.RecordCount(), 0);
}

// Two single-user connections of the same process both open, neither is read-only, and a row can
// be written through B.
TEST_F(MultiUserTest, SingleUserConnectionsShareTheProcessSlots) {
    TABSDatabase& a = Connection("A", false);
    TABSDatabase& b = Connection("B", false);
    a.Open();
    b.Open();
    EXPECT_FALSE(a.ReadOnly());
    EXPECT_FALSE(b.ReadOnly());
    TABSTable& t = Table("B");
    AddPerson(t, "three");
}

// Another process: the child opens what its plan says, reports, and waits for the parent to finish.
struct ChildPlan {
    // The child opens this many databases named Child0, Child1 and so on, all in the mode
    // singleUser chooses; openTable opens People through Child0, so it needs at least one
    // connection.
    int connections = 1;
    bool singleUser = false;
    bool openTable = false;
};

// The constructor blocks until the child has reported, and Ready tells whether every open in the
// child succeeded. The destructor releases and reaps the child, so the child's connections and
// table stay open for as long as the object lives.
class OtherProcess {
public:
    OtherProcess(const std::string& path, const ChildPlan& plan) {
        // m_ready carries one byte from child to parent ('r' or 'e') and m_done one byte from
        // parent to child. Both are made before fork so both processes share the descriptors.
        if (pipe(m_ready) != 0 || pipe(m_done) != 0) throw std::runtime_error("pipe");
        m_pid = fork();
        // RunChild never returns, so the code below runs only in the parent.
        if (m_pid == 0) RunChild(path, plan);
        char answer = 0;
        // If read does not return exactly one byte, answer stays 0 and Ready reports false.
        if (read(m_ready[0], &answer, 1) != 1) answer = 0;
        m_ok = answer == 'r';
    }
    ~OtherProcess() {
        // Any byte ends the child's blocking read. waitpid then waits for it to exit, so its slots
        // are gone before the next case or the next test, and the parent closes all four
        // descriptors.
        char go = 'x';
        [[maybe_unused]] ssize_t written = write(m_done[1], &go, 1);
        int status = 0;
        waitpid(m_pid, &status, 0);
        for (int fd : {m_ready[0], m_ready[1], m_done[0], m_done[1]}) close(fd);
    }
    bool Ready() const { return m_ok; }

private:
    // Runs in the child. answer starts as 'e', so an exception from any Open is reported as
    // failure. On success the connections and table, being locals of the try block, stay open
    // while the child blocks on m_done.
    [[noreturn]] void RunChild(const std::string& path, const ChildPlan& plan) {
        char answer = 'e';
        try {
            std::vector<std::unique_ptr<TABSDatabase>> connections;
            std::unique_ptr<TABSTable> table;
            for (int i = 0; i < plan.connections; ++i) {
                auto database = std::make_unique<TABSDatabase>();
                // Each connection needs its own alias; the table below names Child0.
                database->SetDatabaseName("Child" + std::to_string(i));
                database->SetDatabaseFileName(path);
                database->SetMultiUser(!plan.singleUser);
                database->Open();
                connections.push_back(std::move(database));
            }
            if (plan.openTable) {
                table = std::make_unique<TABSTable>();
                table->SetDatabaseName("Child0");
                table->SetTableName("People");
                table->Open();
            }
            answer = 'r';
            [[maybe_unused]] ssize_t written = write(m_ready[1], &answer, 1);
            char go;
            [[maybe_unused]] ssize_t got = read(m_done[0], &go, 1);
        } catch (...) {
            [[maybe_unused]] ssize_t written = write(m_ready[1], &answer, 1);
        }
        // _exit ends the child without running exit handlers or the destructors of static objects
        // it inherited from the parent.
        _exit(0);
    }

    pid_t m_pid = -1;
    int m_ready[2] = {-1, -1};
    int m_done[2] = {-1, -1};
    bool m_ok = false;
};

class MultiProcessTest : public ::testing::Test {
protected:
    // maker and t are locals that are gone when SetUp returns. The test whose child opens two
    // connections relies on the maker not holding one of the two slots.
    void SetUp() override {
        path = dir.File("shared.abs");
        TABSDatabase maker;
        maker.SetDatabaseName("SharedMaker");
        maker.SetDatabaseFileName(path);
        maker.SetMaxConnections(2);
        maker.CreateDatabase();
        TABSTable t;
        t.SetDatabaseName("SharedMaker");
        t.SetTableName("People");
        t.FieldDefs().Add("Name", ftString, 20);
        t.CreateTable();
        t.Open();
        t.AppendRecord({Value::String("one")});
        // Applies only while these tests run; TearDown sets it back to 0.
        StoreConnections::SetLockAttemptsForTesting(3);
    }
    void TearDown() override { StoreConnections::SetLockAttemptsForTesting(0); }

    // Returns an unopened component aliased "Parent"; the tables in these tests name "Parent" and
    // so use this connection.
    std::unique_ptr<TABSDatabase> Connect(bool multiUser) {
        auto database = std::make_unique<TABSDatabase>();
        database->SetDatabaseName("Parent");
        database->SetDatabaseFileName(path);
        database->SetMultiUser(multiUser);
        return database;
    }

    TempDir dir;
    std::string path;
};

// The child holds one multi-user slot. The parent's single-user Open still succeeds, but
// read-only: the row can be read and Edit fails with 10032.
TEST_F(MultiProcessTest, SingleUserOpensReadOnlyWhileAnotherProcessHoldsASlot) {
    OtherProcess other(path, {});
    ASSERT_TRUE(other.Ready());
    auto database = Connect(false);
    database->Open();
    EXPECT_TRUE(database->ReadOnly());
    TABSTable t;
    t.SetDatabaseName("Parent");
    t.SetTableName("People");
    t.Open();
    EXPECT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(NativeCodeOf([&] { t.Edit(); }), 10032);
}

// In each case the child either fills both slots or holds the file in single-user mode, and the
// parent's multi-user Open fails with 20094, the code in kNoSlotText. Each OtherProcess is
// destroyed at the end of its iteration, freeing the file for the next case. Finally, with the
// child holding one slot, the parent takes the other and is writable.
TEST_F(MultiProcessTest, MultiUserOpenFailsWhenTheOtherProcessHoldsEverySlot) {
    struct Case {
        const char* name;
        ChildPlan plan;
    };
    const Case cases[] = {
        {"both slots taken by multi-user connections", {2, false, false}},
        {"the store is open in single-user mode", {1, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OtherProcess other(path, c.plan);
        ASSERT_TRUE(other.Ready());
        auto database = Connect(true);
        EXPECT_EQ(NativeCodeOf([&] { database->Open(); }), 20094);
    }
    OtherProcess one(path, {1, false, false});
    auto database = Connect(true);
    database->Open();
    EXPECT_FALSE(database->ReadOnly());
}

// The child has People open through its own connection. EmptyTable from this process fails with
// 20208, where the same situation inside one process gives 20242, but a shared Open still reads
// the one row.
TEST_F(MultiProcessTest, TablesOpenInAnotherProcessCannotBeEmptied) {
    OtherProcess other(path, {1, false, true});
    ASSERT_TRUE(other.Ready());
    auto database = Connect(true);
    TABSTable t;
    t.SetDatabaseName("Parent");
    t.SetTableName("People");
    try {
        t.EmptyTable();
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), 20208);
        EXPECT_EQ(e.Text(),
                  "Cannot access table 'People' in exclusive mode. Probably the table is open by another user");
    }
    t.Open();  // sharing is fine
    EXPECT_EQ(t.RecordCount(), 1);
}

}  // namespace
}  // namespace quorvane::test
