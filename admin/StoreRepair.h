// Compact/Repair of one store file: the engine's repair, which rebuilds the store into a fresh file
// (so it also compacts it), and what it lost.
//
// The engine's result text has one line per record left out ("... Record #k was not imported due to
// error: ...") and per field copied as null ("... Record #k, field 'F' was copied with Null value due to
// error: ..."); a lossy repair must not pass for a clean one, so the lines are counted here.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "store/platform/File.h"

namespace hadr {

struct RepairOutcome {
    std::string path;
    bool replaced = false;   // the store file was rebuilt and put in place
    std::string resultText;  // the engine's result text (empty after a clean repair)
    int recordsLost = 0;
    int fieldsLost = 0;
    std::optional<std::string> error;  // the engine's error when the repair raised one (nothing changed)

    bool Clean() const { return replaced && !error && resultText.empty(); }
};

// Records left out and fields copied as null according to a repair's result text.
void CountRepairLosses(const std::string& resultText, int& recordsLost, int& fieldsLost);

// Repairs the store at `path`, opened with `password`. Never throws for the engine's errors: they come
// back in `error`. `progress` (may be empty) gets 0..100; the engine's progress window shows as well when
// the program installed one, and its "Abort" stops the repair (the store stays as it was; the result
// text ends with "Terminated by User.").
RepairOutcome RepairStoreFile(quorvane::FileSystem& fs, const std::string& path, const std::string& password,
                              const std::function<void(int)>& progress = {});

}  // namespace hadr
