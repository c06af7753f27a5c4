// The rotating backup slots: the name of a store's copy in a slot, and which slot the next backup
// takes.
//
// A copy's name is the store's path with "BK" and the slot number put before the "." that starts the
// file name's extension, keeping at most 10 characters from that "." on: slot 2 of
// /data/LedgroD.abs is /data/LedgroDBK2.abs. The "." is looked for in the file name only, never in the
// folders (/home/john.doe/LedgroD.abs gives /home/john.doe/LedgroDBK1.abs); a name without one gets
// "BK" and the number at its end.
//
// Slots are 1 to 3; the first of them whose data store copy does not exist is taken. When all three
// exist the oldest is taken by these tests, applied in order with a later match replacing an earlier
// one (a1..a3 the ages of slots 1..3): slot 1 if a1 > a2 and a1 > a3, or a1 = a2 and a1 > a3; slot 2
// if a2 > a1 and a2 > a3, or a2 = a1 and a2 > a3; slot 3 if a3 > a1 and a3 > a2, or a3 = a1 and
// a3 > a2; otherwise slot 4. So a tie of slots 1 and 2 as oldest takes slot 2, of 1 and 3 slot 3, and
// of 2 and 3, or of all three, slot 4. Ages compare in whole seconds (a copy's time stamp is the time
// its backup was made).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "store/platform/File.h"

namespace hadr {

inline constexpr int kBackupSlots = 3;
inline constexpr int kTieSlot = 4;

std::string BackupName(const std::string& storePath, int slot);

// The slot among three existing ones, from their ages in whole seconds (larger is older).
int OldestBackupSlot(const std::array<int64_t, kBackupSlots>& ages);

// The slot the next backup of the data store at `dataStorePath` takes: the first missing copy, else
// the oldest by the file times (read at whole-second resolution).
int ChooseBackupSlot(quorvane::FileSystem& fs, const std::string& dataStorePath);

}  // namespace hadr
