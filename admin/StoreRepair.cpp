/*
 * Runs the engine's repair on one store through a StoreComponent, then counts from the result text
 * the records left out and the fields copied as null.
 */
#include "admin/StoreRepair.h"

#include <exception>

#include "admin/StoreComponent.h"

namespace hadr {

namespace {

int CountOf(const std::string& text, const std::string& what) {
    int count = 0;
    // Each search resumes past the previous match, so only non-overlapping occurrences are
    // counted.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

}  // namespace

void CountRepairLosses(const std::string& resultText, int& recordsLost, int& fieldsLost) {
    recordsLost = CountOf(resultText, " was not imported due to error: ");
    fieldsLost = CountOf(resultText, " was copied with Null value due to error: ");
}

RepairOutcome RepairStoreFile(quorvane::FileSystem& fs, const std::string& path, const std::string& password,
                              const std::function<void(int)>& progress) {
    RepairOutcome outcome;
    outcome.path = path;
    try {
        StoreComponent store(fs, path, password);
        store.WatchProgress(Maintenance::kRepair, progress);
        // `replaced` is the engine's return value, and the engine's lines go into resultText.
        outcome.replaced = store->RepairDatabase(outcome.resultText);
    } catch (const std::exception& error) {
        outcome.error = error.what();
    }
    // Counted after an error too, from whatever resultText holds at that point.
    CountRepairLosses(outcome.resultText, outcome.recordsLost, outcome.fieldsLost);
    return outcome;
}

}  // namespace hadr
