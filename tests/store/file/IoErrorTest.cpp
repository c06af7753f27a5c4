// I/O errors: a read, write, flush or truncate that fails anywhere in a run of changes surfaces as
// the file error of its kind, closes every file it opened, and leaves a store that opens without a
// repair question, passes Check() and holds the changes that returned (the failing one wholly or not).
// make test samples the points; HADR_CRASH_SWEEP=full (make test-crash) tries every one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "store/common/Errors.h"
#include "store/common/NativeErrors.h"
#include "store/file/Store.h"
#include "store/platform/FaultInjection.h"
#include "tests/store/file/StoreTestSupport.h"

namespace quorvane {
namespace {

const std::string kPath = "/stores/io.abs";
const char kPassword[] = "secret";

std::shared_ptr<Store> OpenOn(FileSystem& fs) {
    StoreOpenOptions options;
    options.password.password = kPassword;
    return Store::Open(fs, kPath, options);
}

Record MakeRecord(int64_t no, int version) {
    Record r(3);
    r[0] = Value::Integer(no);
    r[1] = Value::String("entry " + std::to_string((no * 31 + version * 977) % 1000) + std::string(40, 'x'));
    r[2] = Value::String(std::string(300 + 900 * (no % 3), char('a' + version)));
    return r;
}

using Rows = std::map<int64_t, Record>;

Rows ReadRows(Store& store) {
    Rows rows;
    auto table = store.OpenTable("T");
    auto cursor = table->NewCursor(-1);
    for (bool ok = cursor->First(); ok; ok = cursor->Next()) {
        Record r = table->Read(cursor->Current());
        rows[r[0].i] = r;
    }
    return rows;
}

RecordRef FindNo(Store& store, int64_t no) {
    auto cursor = store.OpenTable("T")->NewCursor(0);
    if (!cursor->Seek({Value::Integer(no)})) throw std::runtime_error("record missing");
    return cursor->Current();
}

// Inserts, updates, deletes, an emptied table refilled, and a cut of the free tail. Each step changes
// the model first and then the store; a step that throws ends the run.
struct ChangeRun {
    Rows done, pending;
    int code = 0;
    uint64_t operations = 0;  // of the armed kind, when the changes ended (closing comes after)
};

ChangeRun RunChanges(FaultInjectionFileSystem& fs, FileOperation kind, const std::function<void()>& arm) {
    {
        StoreCreateOptions create;
        create.password.password = kPassword;
        Store::CreateFile(fs, kPath, create);
    }
    ChangeRun run;
    auto store = OpenOn(fs);
    TableSchema schema;
    schema.fields = {tabletest::MakeField("No", FieldType::kInteger),
                     tabletest::MakeField("Name", FieldType::kString, 60),
                     tabletest::MakeField("Note", FieldType::kMemo)};
    schema.indexes = {MakeIndexDef("ByNo", "No", "", "", true), MakeIndexDef("ByName", "Name")};
    store->CreateTable("T", schema);
    for (int i = 0; i < 20; ++i) {
        Record r = MakeRecord(i, 0);
        store->OpenTable("T")->Insert(r);
        run.done[i] = r;
    }
    std::vector<std::function<void(Store&, Rows&)>> steps;
    for (int i = 20; i < 26; ++i)
        steps.push_back([i](Store& s, Rows& m) {
            Record r = MakeRecord(i, 0);
            m[i] = r;
            s.OpenTable("T")->Insert(r);
        });
    for (int i = 0; i < 6; ++i)
        steps.push_back([i](Store& s, Rows& m) {
            Record r = MakeRecord(i, 1);
            m[i] = r;
            s.OpenTable("T")->Update(FindNo(s, i), r);
        });
    for (int i = 6; i < 12; ++i)
        steps.push_back([i](Store& s, Rows& m) {
            m.erase(i);
            s.OpenTable("T")->Delete(FindNo(s, i));
        });
    steps.push_back([](Store& s, Rows& m) {
        m.clear();
        s.OpenTable("T")->Empty();
    });
    steps.push_back([](Store& s, Rows&) { s.TruncateFreeTail(); });
    steps.push_back([](Store& s, Rows& m) {
        Record r = MakeRecord(99, 2);
        m[99] = r;
        s.OpenTable("T")->Insert(r);
    });
    arm();
    for (const auto& step : steps) {
        run.pending = run.done;
        try {
            step(*store, run.pending);
        } catch (const EABSException& e) {
            run.code = e.NativeCode();
            break;
        }
        run.done = run.pending;
    }
    run.operations = fs.Count(kind);
    return run;
}

struct Kind {
    FileOperation operation;
    int code;
    const char* name;
};

class IoErrorTest : public ::testing::TestWithParam<Kind> {};

TEST_P(IoErrorTest, FailureAnywhereSurfacesAndLeavesASoundStore) {
    const Kind kind = GetParam();
    uint64_t total = 0;
    {
        auto disk = NewMemoryFileSystem();
        FaultInjectionFileSystem fs(*disk);
        uint64_t before = 0;
        ChangeRun clean = RunChanges(fs, kind.operation, [&] { before = fs.Count(kind.operation); });
        ASSERT_EQ(clean.code, 0);
        total = clean.operations - before;
    }
    ASSERT_GT(total, 0u);
    const char* sweep = std::getenv("HADR_CRASH_SWEEP");
    const bool full = sweep && std::string(sweep) == "full";
    const uint64_t stride = full ? 1 : std::max<uint64_t>(1, total / 40);
    for (uint64_t point = 1; point <= total; point += stride) {
        SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(point) + " of " + std::to_string(total));
        auto disk = NewMemoryFileSystem();
        FaultInjectionFileSystem fs(*disk);
        ChangeRun run = RunChanges(fs, kind.operation, [&] { fs.FailAt(kind.operation, point); });
        ASSERT_TRUE(fs.HasFired());
        EXPECT_EQ(run.code, kind.code);
        // Every file is closed with the store.
        EXPECT_EQ(fs.OpenFileCount(), 0u);

        auto store = OpenOn(fs);
        EXPECT_FALSE(store->NeedsRepair());
        const std::vector<std::string> faults = store->Check();
        ASSERT_TRUE(faults.empty()) << faults.front();
        const Rows found = ReadRows(*store);
        EXPECT_TRUE(found == run.done || found == run.pending);
        // And it takes changes again.
        Record r = MakeRecord(500, 3);
        store->OpenTable("T")->Insert(r);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, IoErrorTest,
                         ::testing::Values(Kind{FileOperation::kRead, native::kFileRead, "read"},
                                           Kind{FileOperation::kWrite, native::kFileWrite, "write"},
                                           Kind{FileOperation::kFlush, native::kFileFlush, "flush"},
                                           Kind{FileOperation::kTruncate, native::kFileTruncate, "truncate"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quorvane
