// Fuzz target: repairing a damaged store.
//
// Input: one mode byte (even: the encrypted reference store, odd: the plain one; FuzzHarness.h), then
// the edits to the reference's plain page content. The damaged store is repaired through a database
// component. Engine errors are ordinary outcomes (a store may be beyond repair), but a repair that
// reports success must leave a store that opens, reads back whole and passes Check.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzHarness.h"
#include "store/components/TABSDatabase.h"
#include "store/file/Store.h"
#include "store/platform/File.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quorvane;
    using namespace quorvane::fuzz;
    constexpr char kPath[] = "/repair.abs";
    FuzzInput input(data, size);
    const ReferenceStore& reference = input.Byte() % 2 == 0 ? EncryptedReference() : PlainReference();
    const std::string file = EditedStore(reference, input);

    std::unique_ptr<FileSystem> fs = NewMemoryFileSystem();
    fs->Create(kPath)->Write(0, file.data(), file.size());
    bool repaired = false;
    std::string errorText;
    {
        TABSDatabase database;
        database.SetFileSystem(*fs);
        database.SetDatabaseName("FuzzRepair");
        database.SetDatabaseFileName(kPath);
        database.SetPassword(reference.password);
        EngineErrorsExpected([&] { repaired = database.RepairDatabase(errorText); });
    }
    if (!repaired) return 0;

    try {
        StoreOpenOptions open;
        open.password.password = reference.password;
        std::shared_ptr<Store> store = Store::Open(*fs, kPath, open);
        if (store->NeedsRepair()) Finding("the repaired store still needs repair");
        ReadEverything(*store);
        const std::vector<std::string> faults = store->Check();
        if (!faults.empty()) Finding("the repaired store fails Check: " + faults.front());
    } catch (const std::exception& e) {
        Finding(std::string("the repaired store cannot be read: ") + e.what());
    }
    return 0;
}
