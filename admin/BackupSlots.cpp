/*
 * Picks the file for the next rotating backup of the data store. Each slot's name is derived from
 * the store path; the first slot with no file is used, and once all exist the one written longest
 * ago is overwritten.
 */
#include "admin/BackupSlots.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace hadr {

namespace {

constexpr size_t kExtensionKept = 10;

// Seconds since the file clock's epoch, whole seconds; a time that cannot be read counts as now (the
// youngest), so that an unreadable copy is not the one overwritten.
int64_t FileSeconds(const std::string& path, int64_t now) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) return now;
    return std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
}

}  // namespace

// The slot tag goes before the first dot of the file name, keeping at most ten extension
// characters: "/d/ledger.abs", slot 2 gives "/d/ledgerBK2.abs". Dots in folder names are ignored.
std::string BackupName(const std::string& storePath, int slot) {
    const size_t slash = storePath.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = storePath.find('.', nameStart);
    const std::string number = "BK" + std::to_string(slot);
    if (dot == std::string::npos) return storePath + number;
    return storePath.substr(0, dot) + number + storePath.substr(dot, kExtensionKept);
}

// Largest age wins. Tied oldest slots 1 and 2 give 2, slots 1 and 3 give 3; slots 2 and 3, or all
// three, give kTieSlot.
int OldestBackupSlot(const std::array<int64_t, kBackupSlots>& ages) {
    const int64_t a1 = ages[0], a2 = ages[1], a3 = ages[2];
    int slot = kTieSlot;
    if ((a1 > a2 && a1 > a3) || (a1 == a2 && a1 > a3)) slot = 1;
    if ((a2 > a1 && a2 > a3) || (a2 == a1 && a2 > a3)) slot = 2;
    if ((a3 > a1 && a3 > a2) || (a3 == a1 && a3 > a2)) slot = 3;
    return slot;
}

int ChooseBackupSlot(quorvane::FileSystem& fs, const std::string& dataStorePath) {
    const int64_t now =
        std::chrono::floor<std::chrono::seconds>(std::filesystem::file_time_type::clock::now().time_since_epoch())
            .count();
    std::array<int64_t, kBackupSlots> ages{};
    for (int slot = 1; slot <= kBackupSlots; ++slot) {
        const std::string copy = BackupName(dataStorePath, slot);
        if (!fs.Exists(copy)) return slot;
        ages[static_cast<size_t>(slot - 1)] = now - FileSeconds(copy, now);
    }
    return OldestBackupSlot(ages);
}

}  // namespace hadr
