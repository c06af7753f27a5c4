// Fuzz target: repairing a damaged store.
//
// Input: one mode byte, then the edits to the reference's plain page content (FuzzHarness.h).
//   bit 0  the plain reference store instead of the encrypted one
//   bit 1  mark the damaged store as not closed correctly and open it through a database component that
//          answers yes to the repair question, as the program does; otherwise call RepairDatabase
// Engine errors are ordinary outcomes (a store may be beyond repair), but a repair that reports success
// (or, on opening, leaves a store that no longer needs one) must leave a store that opens, reads back
// whole and passes Check.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzHarness.h"
#include "store/components/TABSDatabase.h"
#include "store/file/FileHeader.h"
#include "store/file/Store.h"
#include "store/platform/File.h"

namespace quorvane::fuzz {
namespace {

constexpr char kPath[] = "/repair.abs";

void MarkNotClosedCorrectly(std::string& file) {
    if (file.size() < FileHeader::kEncodedLength) return;
    auto* bytes = reinterpret_cast<uint8_t*>(file.data());
    FileHeader header;
    header.DecodeFrom(bytes);
    header.state = kStateCommitting;
    header.EncodeTo(bytes);
}

// Whether the store was repaired.
bool Repair(FileSystem& fs, const std::string& password, bool onOpening) {
    TABSDatabase database;
    database.SetFileSystem(fs);
    database.SetDatabaseName("FuzzRepair");
    database.SetDatabaseFileName(kPath);
    database.SetPassword(password);
    bool repaired = false;
    if (onOpening) {
        bool asked = false;
        database.OnNeedRepair = [&](TABSDatabase&, bool& doRepair) { asked = doRepair = true; };
        EngineErrorsExpected([&] {
            database.Open();
            repaired = asked && !database.GetStore().NeedsRepair();
        });
    } else {
        std::string errorText;
        EngineErrorsExpected([&] { repaired = database.RepairDatabase(errorText); });
    }
    return repaired;
}

}  // namespace
}  // namespace quorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quorvane;
    using namespace quorvane::fuzz;
    FuzzInput input(data, size);
    const uint8_t mode = input.Byte();
    const ReferenceStore& reference = mode & 1 ? PlainReference() : EncryptedReference();
    const bool onOpening = mode & 2;
    std::string file = EditedStore(reference, input);
    if (onOpening) MarkNotClosedCorrectly(file);

    std::unique_ptr<FileSystem> fs = NewMemoryFileSystem();
    fs->Create(kPath)->Write(0, file.data(), file.size());
    if (!Repair(*fs, reference.password, onOpening)) return 0;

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
