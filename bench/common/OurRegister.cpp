/*
 * Runs the register workload on the engine's Store and table API and fills the same
 * RegisterFigures the SQLite side produces. RunOurRegister goes through four timed phases in
 * order: inserting every sample record, reopening the file and counting, reading every record
 * through the Referrer index, and rewriting every record with CheckThis set. LoadOurRegister
 * builds the same table in a single transaction for the query-only runs. Both start from
 * CreateRegisterStore, which creates the file, opens it and adds the register table.
 */
#include "bench/common/OurRegister.h"

#include <memory>
#include <vector>

#include "register/StoreSchema.h"
#include "store/file/Store.h"

namespace hadr::bench {

using quorvane::FileSystem;
using quorvane::Record;
using quorvane::RecordRef;
using quorvane::Store;
using quorvane::Value;

namespace {
// A new store at path holding the empty register table, open under the given password.
std::shared_ptr<Store> CreateRegisterStore(const std::string& path, const std::string& password) {
    FileSystem& fs = FileSystem::Default();
    quorvane::StoreCreateOptions create;
    // Creating and opening both take the password; the header gives an empty one as a plain store.
    create.password.password = password;
    Store::CreateFile(fs, path, create);
    quorvane::StoreOpenOptions open;
    open.password.password = password;
    auto store = Store::Open(fs, path, open);
    store->CreateTable(kLedgraTable, LedgraRegisterSchema());
    return store;
}
}  // namespace

RegisterFigures RunOurRegister(const std::string& path, const SampleRecords& records, const std::string& password) {
    RegisterFigures figures;
    FileSystem& fs = FileSystem::Default();
    quorvane::StoreOpenOptions open;
    open.password.password = password;

    {
        // The block's end drops this table and store, so the reopen below starts from a store that
        // has been let go.
        auto store = CreateRegisterStore(path, password);
        auto table = store->OpenTable(kLedgraTable);
        Stopwatch watch;
        // No transaction surrounds the loop, so each Insert is timed as its own commit, the
        // per-record cost the report names.
        for (int i = 0; i < records.Count(); ++i) {
            Record r = records.At(i);
            table->Insert(r);
        }
        figures.insertSeconds = watch.Seconds();
    }

    // Only the open and the count are timed; the returned store carries on into the later phases.
    auto store = [&] {
        Stopwatch watch;
        auto s = Store::Open(fs, path, open);
        figures.counted = s->OpenTable(kLedgraTable)->RecordCount();
        figures.reopenSeconds = watch.Seconds();
        return s;
    }();
    auto table = store->OpenTable(kLedgraTable);

    {
        Stopwatch watch;
        auto cursor = table->NewCursor(table->Schema().IndexIndex("Referrer"));
        uint64_t bytes = 0;
        for (bool ok = cursor->First(); ok; ok = cursor->Next()) {
            Record r = table->Read(cursor->Current());
            // Each value adds its string size plus 8; the sum only makes every field be touched
            // and is then discarded.
            for (const Value& v : r) bytes += v.s.size() + 8;
            ++figures.traversed;
        }
        figures.traverseSeconds = watch.Seconds();
        (void)bytes;
    }

    {
        std::vector<RecordRef> refs;
        auto cursor = table->NewCursor(-1);
        // The references are gathered before the timer starts, so only reading each record,
        // setting CheckThis and updating it are timed.
        for (bool ok = cursor->First(); ok; ok = cursor->Next()) refs.push_back(cursor->Current());
        Stopwatch watch;
        for (const RecordRef& ref : refs) {
            Record r = table->Read(ref);
            r[LedgraField::CheckThis] = Value::Boolean(true);
            table->Update(ref, r);
        }
        figures.updateSeconds = watch.Seconds();
    }
    // Both handles are released before the size is read, so the size is that of the store after it
    // has let go of the file.
    table.reset();
    store.reset();
    figures.fileBytes = FileBytes(path);
    return figures;
}

void LoadOurRegister(const std::string& path, const SampleRecords& records, const std::string& password) {
    auto store = CreateRegisterStore(path, password);
    auto table = store->OpenTable(kLedgraTable);
    // One transaction around all the inserts avoids a durable commit per record, which the
    // query-only runs do not measure.
    store->BeginTransaction();
    for (int i = 0; i < records.Count(); ++i) {
        Record r = records.At(i);
        table->Insert(r);
    }
    store->Commit();
}

}  // namespace hadr::bench
