// Crash recovery: every write and flush of a scenario becomes, in turn, the moment the machine stops.
// What the "disk" then holds must open, read-only first, without a repair question, pass Check(), hold
// every record whose change returned, and hold the change in progress wholly or not at all.
//
// make test samples the points; HADR_CRASH_SWEEP=full (make test-crash) tries every one, and
// HADR_CRASH_SEEDS=N repeats the sweep with N seeds for the fate of unflushed sectors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "store/common/Errors.h"
#include "store/file/Journal.h"
#include "store/file/Store.h"
#include "store/platform/FaultInjection.h"
#include "tests/store/file/StoreTestSupport.h"

namespace quorvane {
namespace {

using tabletest::MakeField;

// Every run creates, reopens and checks the store at this one path on a fresh memory disk, and
// Journal::Read looks for the journal by the same path.
const std::string kPath = "/stores/crash.abs";

// What the tables hold: table name -> (No -> record).
using Contents = std::map<std::string, std::map<int64_t, Record>>;

// Two indexes, on the integer No and on the long Name string. FindNo relies on ByNo being index 0,
// since it seeks with a one-column key of No.
TableSchema CrashSchema() {
    TableSchema s;
    s.fields = {MakeField("No", FieldType::kInteger), MakeField("Name", FieldType::kString, 60),
                MakeField("Note", FieldType::kMemo)};
    s.indexes = {MakeIndexDef("ByNo", "No", "", "", true), MakeIndexDef("ByName", "Name")};
    return s;
}

// Name depends on both no and version, so an update moves the record within ByName. For example,
// no 1, version 0 gives "name 7919" and then 45 'k's, while version 1 gives (7919 + 104729) %
// 100000 = 12648. The Note field is set only when noteLength > 0, filled with the letter 'a' + (no
// + version) % 26 (no 1, version 2 gives 'd').
Record MakeRecord(int64_t no, int version, size_t noteLength = 0) {
    Record r(3);
    r[0] = Value::Integer(no);
    // Long keys fill index pages quickly, so the scenarios split pages.
    r[1] = Value::String("name " + std::to_string((no * 7919 + version * 104729) % 100000) + std::string(45, 'k'));
    if (noteLength > 0) r[2] = Value::String(std::string(noteLength, char('a' + (no + version) % 26)));
    return r;
}

// Walks each table with the cursor of index -1 and files every record under its No. The map
// compares equal to the model whatever order the cursor yields, and a table with no records still
// gets an empty entry, as the model's m[name] does.
Contents ReadAll(Store& store) {
    Contents contents;
    for (const std::string& name : store.TableNames()) {
        auto table = store.OpenTable(name);
        auto& rows = contents[name];
        auto cursor = table->NewCursor(-1);
        for (bool ok = cursor->First(); ok; ok = cursor->Next()) {
            Record r = table->Read(cursor->Current());
            rows[r[0].i] = r;
        }
    }
    return contents;
}

// Only names and record counts, enough to tell the three states apart in a failure message.
std::string Describe(const Contents& contents) {
    std::string text;
    for (const auto& [name, rows] : contents) text += name + ":" + std::to_string(rows.size()) + " ";
    return text;
}

// One change applied to the model of what the store holds, then to the store.
using Step = std::function<void(Store&, Contents&)>;

// The password is used to create the store and for every open, both in the run and in the check
// after the crash.
struct Scenario {
    const char* name;
    const char* password;
    std::function<void(Store&, Contents&)> setUp;  // runs before any fault is armed
    std::vector<Step> steps;
};

// The model is changed before the store, so when Insert throws, withPending already holds the
// record that RunScenario compares against as the next state.
void InsertStep(Store& store, Contents& model, int64_t no, int version, size_t note) {
    Record r = MakeRecord(no, version, note);
    model["T"][no] = r;
    store.OpenTable("T")->Insert(r);
}

// A missing record throws std::runtime_error, which RunScenario does not catch, so the test fails
// instead of counting a crash.
RecordRef FindNo(Store& store, const std::string& table, int64_t no) {
    auto t = store.OpenTable(table);
    auto cursor = t->NewCursor(0);
    if (!cursor->Seek({Value::Integer(no)})) throw std::runtime_error("record missing");
    return cursor->Current();
}

// model["T"] makes the empty entry that ReadAll produces for a table without records.
void SetUpTable(Store& store, Contents& model, int count, size_t note = 0) {
    store.CreateTable("T", CrashSchema());
    model["T"];
    for (int i = 0; i < count; ++i) InsertStep(store, model, i, 0, note);
}

std::vector<Scenario> Scenarios() {
    std::vector<Scenario> list;
    // Each closure copies i and make, so every step runs its own index after the loop has ended.
    auto steps = [](int count, auto make) {
        std::vector<Step> out;
        for (int i = 0; i < count; ++i) out.push_back([=](Store& s, Contents& m) { make(s, m, i); });
        return out;
    };
    list.push_back({"InsertsAndSplits", "", [](Store& s, Contents& m) { SetUpTable(s, m, 0); },
                    steps(60, [](Store& s, Contents& m, int i) { InsertStep(s, m, i, 0, 0); })});
    // Rewrites each of the 40 records with version 1, which changes its Name and so its ByName
    // position.
    list.push_back({"Updates", "secret", [](Store& s, Contents& m) { SetUpTable(s, m, 40); },
                    steps(40, [](Store& s, Contents& m, int i) {
                        Record r = MakeRecord(i, 1, 0);
                        m["T"][i] = r;
                        s.OpenTable("T")->Update(FindNo(s, "T", i), r);
                    })});
    list.push_back({"Deletes", "", [](Store& s, Contents& m) { SetUpTable(s, m, 40); },
                    steps(40, [](Store& s, Contents& m, int i) {
                        m["T"].erase(i);
                        s.OpenTable("T")->Delete(FindNo(s, "T", i));
                    })});
    // Even steps insert No 100 + i with notes of 5000 to 14000 bytes; odd steps 1, 3, 5, 7 rewrite
    // records 0 to 3 from setUp with a 9000-byte note in place of their 3000-byte one.
    list.push_back({"Blobs", "secret", [](Store& s, Contents& m) { SetUpTable(s, m, 4, 3000); },
                    steps(8, [](Store& s, Contents& m, int i) {
                        if (i % 2 == 0) {
                            InsertStep(s, m, 100 + i, 0, 5000 + 1500 * i);
                        } else {
                            Record r = MakeRecord(i / 2, 2, 9000);
                            m["T"][i / 2] = r;
                            s.OpenTable("T")->Update(FindNo(s, "T", i / 2), r);
                        }
                    })});
    list.push_back({"CreateTables", "", [](Store& s, Contents& m) { SetUpTable(s, m, 5); },
                    steps(4, [](Store& s, Contents& m, int i) {
                        // The model entry comes first, so a crash inside CreateTable can be
                        // matched by a state with the new empty table.
                        const std::string name = "Extra" + std::to_string(i);
                        m[name];
                        s.CreateTable(name, CrashSchema());
                    })});
    // Empties 50 records that each hold a 700-byte note in one step, then inserts No 1 (version 3)
    // into the emptied table.
    list.push_back({"EmptyTable",
                    "",
                    [](Store& s, Contents& m) { SetUpTable(s, m, 50, 700); },
                    {[](Store& s, Contents& m) {
                         m["T"].clear();
                         s.OpenTable("T")->Empty();
                     },
                     [](Store& s, Contents& m) { InsertStep(s, m, 1, 3, 0); }}});
    return list;
}

std::shared_ptr<Store> OpenOn(FileSystem& fs, const char* password, bool readOnly = false) {
    StoreOpenOptions options;
    options.password.password = password;
    options.readOnly = readOnly;
    return Store::Open(fs, kPath, options);
}

// Runs the scenario on a fresh disk; a crash (or any engine error) ends it. Returns the model of what
// returned, and the model with the interrupted step applied.
struct Outcome {
    // done is the model after the last step that returned. withPending is done plus the step that
    // threw, and equals done when no step threw.
    Contents done, withPending;
    bool interrupted = false;
    // Totals from the start of the run, including CreateFile and setUp.
    uint64_t writes = 0, flushes = 0;  // when the steps ended
};

Outcome RunScenario(FaultInjectionFileSystem& fs, const Scenario& scenario, const std::function<void()>& arm) {
    StoreCreateOptions create;
    create.password.password = scenario.password;
    Store::CreateFile(fs, kPath, create);
    Outcome outcome;
    auto store = OpenOn(fs, scenario.password);
    scenario.setUp(*store, outcome.done);
    // arm runs after setUp. The clean run records the counts here so that only the steps' writes
    // and flushes become crash points.
    arm();
    for (const Step& step : scenario.steps) {
        // Copied before each step so that a throwing step leaves done as it was.
        outcome.withPending = outcome.done;
        try {
            step(*store, outcome.withPending);
        } catch (const EABSException&) {
            outcome.interrupted = true;
            break;
        }
        outcome.done = outcome.withPending;
    }
    outcome.writes = fs.Count(FileOperation::kWrite);
    outcome.flushes = fs.Count(FileOperation::kFlush);
    // The Store is destroyed here, while the caller's fault file system still exists, before the
    // disk is inspected.
    store.reset();
    return outcome;
}

bool FullSweep() {
    const char* sweep = std::getenv("HADR_CRASH_SWEEP");
    return sweep && std::string(sweep) == "full";
}

int Seeds() {
    const char* seeds = std::getenv("HADR_CRASH_SEEDS");
    // A value atoi cannot read gives 0, and zero or negative becomes 1.
    return seeds ? std::max(1, std::atoi(seeds)) : 1;
}

class CrashRecoveryTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(CrashRecoveryTest, EveryCrashPointLeavesTheCommittedStateOrTheNextOne) {
    const Scenario& scenario = GetParam();
    // A run without faults counts the points.
    uint64_t writes = 0, flushes = 0;
    {
        auto disk = NewMemoryFileSystem();
        FaultInjectionFileSystem fs(*disk);
        uint64_t writesBefore = 0, flushesBefore = 0;
        Outcome clean = RunScenario(fs, scenario, [&] {
            writesBefore = fs.Count(FileOperation::kWrite);
            flushesBefore = fs.Count(FileOperation::kFlush);
        });
        // The counted run must finish, or the counts would not cover every step.
        ASSERT_FALSE(clean.interrupted);
        writes = clean.writes - writesBefore;
        flushes = clean.flushes - flushesBefore;
    }
    // With 300 writes the stride is 300 / 25 = 12, giving points 1, 13, 25 and so on. With fewer
    // than 25 points the stride is 1.
    const uint64_t samples = 25;
    int tried = 0;
    int hotJournals = 0;
    for (int seed = 1; seed <= Seeds(); ++seed) {
        for (FileOperation operation : {FileOperation::kWrite, FileOperation::kFlush}) {
            const uint64_t points = operation == FileOperation::kWrite ? writes : flushes;
            const uint64_t stride = FullSweep() ? 1 : std::max<uint64_t>(1, points / samples);
            // Each seed shifts the sample: seed 2 with stride 12 starts at 2. Under a full sweep
            // the stride is 1 and every seed starts at 1.
            for (uint64_t point = 1 + (seed - 1) % stride; point <= points; point += stride) {
                SCOPED_TRACE(std::string(operation == FileOperation::kWrite ? "write " : "flush ") +
                             std::to_string(point) + " of " + std::to_string(points) + ", seed " +
                             std::to_string(seed));
                auto disk = NewMemoryFileSystem();
                // The seed differs for each point and each seed, so what happens to unflushed
                // sectors varies across the sweep.
                FaultInjectionFileSystem fs(*disk, seed * 1000003 + point);
                Outcome outcome = RunScenario(fs, scenario, [&] { fs.CrashAt(operation, point); });
                ASSERT_TRUE(fs.HasCrashed());
                ++tried;

                // The first to open is a reader (export, query, check): it finds the journal of an
                // interrupted commit and rolls it back itself.
                JournalImage journal;
                // Counted before the open, since the read-only open is expected to remove it.
                if (Journal::Read(*disk, kPath, journal)) ++hotJournals;
                auto store = OpenOn(*disk, scenario.password, true);
                EXPECT_FALSE(Journal::Read(*disk, kPath, journal));
                EXPECT_FALSE(store->NeedsRepair());
                std::vector<std::string> faults = store->Check();
                // gtest builds the message only on failure, when faults is not empty, so front()
                // has an element.
                ASSERT_TRUE(faults.empty()) << faults.front();
                const Contents found = ReadAll(*store);
                const bool asBefore = found == outcome.done;
                // The next state is allowed only when a step threw; otherwise the disk must hold
                // exactly what returned.
                const bool asAfter = outcome.interrupted && found == outcome.withPending;
                ASSERT_TRUE(asBefore || asAfter)
                    << "the store holds neither the committed state nor the next one: " << Describe(found) << " / "
                    << Describe(outcome.done) << " / " << Describe(outcome.withPending);
            }
        }
    }
    RecordProperty("points", tried);
    RecordProperty("hot journals", hotJournals);
    // Across all points, at least one crash must leave a journal, or the rollback path went
    // untested.
    EXPECT_GT(hotJournals, 0) << "no crash point left a commit to roll back";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, CrashRecoveryTest, ::testing::ValuesIn(Scenarios()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quorvane
