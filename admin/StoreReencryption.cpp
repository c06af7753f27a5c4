/*
 * Changes the passwords of several stores all or nothing. A checking pass opens each store with
 * its carried password to learn its cipher code and size. A space pass weighs each store to change
 * against its folder's free space. The stores are then re-encrypted in order, and on a failure
 * those already done are changed back in reverse. Each StoreComponent lives for one store and one
 * step, so its destructor closes the file before the next step.
 */
#include "admin/StoreReencryption.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "admin/StoreComponent.h"

namespace hadr {

namespace {

constexpr uint64_t kMegabyte = uint64_t(1) << 20;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // A bare file name lives in the current folder, and a path like /x.abs has the folder "/".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Megabytes(uint64_t bytes) {
    // Rounds up: 1 byte shows as 1 MB, and 0 bytes as 0 MB.
    return std::to_string((bytes + kMegabyte - 1) / kMegabyte) + " MB";
}

// What one store needs for its change, learnt by opening it.
struct OpenedStore {
    uint8_t cipherCode = 0;
    uint64_t bytes = 0;
};

// Re-encrypts one store from `from` to `to`; the engine's text when it did not.
std::optional<std::string> ChangeOne(StoreToReencrypt& store, const std::string& from, const std::string& to,
                                     uint8_t cipherCode, const std::function<void(int)>& progress) {
    try {
        StoreComponent component(*store.fs, store.path, from);
        // A change back must run to its end: it is neither shown nor stoppable.
        if (progress) component.WatchProgress(Maintenance::kPasswordChange, progress);
        std::string errorText;
        if (!component->ChangePassword(to, cipherCode, errorText)) {
            // An engine refusal without text still yields a failure, so an empty optional means
            // success.
            return errorText.empty() ? std::string("Unknown error") : errorText;
        }
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    // `carried` is updated only after a successful change.
    store.carried = to;
    return std::nullopt;
}

}  // namespace

std::optional<uint64_t> AvailableSpace(const std::string& folder) {
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(folder, error);
    if (error) return std::nullopt;
    return space.available;
}

uint64_t RoomForRebuild(uint64_t storeBytes) {
    // For example, a 64 MB store needs 64 + 8 + 1 = 73 MB.
    return storeBytes + storeBytes / 8 + kMegabyte;
}

ReencryptionReport ReencryptStores(std::vector<StoreToReencrypt>& stores, const FreeSpaceProbe& freeSpace,
                                   const std::function<void()>& beforeChanges,
                                   const std::function<void(int)>& progress) {
    ReencryptionReport report;
    std::vector<OpenedStore> opened(stores.size());
    for (size_t i = 0; i < stores.size(); ++i) {
        StoreToReencrypt& store = stores[i];
        try {
            StoreComponent component(*store.fs, store.path, store.carried);
            component->Open();
            if (component->ReadOnly()) {
                report.failedStore = store.path;
                report.failure = "The store file may not be written.";
                return report;
            }
            opened[i].cipherCode = component->CipherAlgorithm();
            component->Close();
            // The size is read after Close, from the file itself.
            opened[i].bytes = store.fs->Open(store.path, quorvane::OpenMode::kReadOnly)->Size();
        } catch (const std::exception& error) {
            report.failedStore = store.path;
            report.failure = error.what();
            return report;
        }
    }

    std::vector<size_t> toChange;
    for (size_t i = 0; i < stores.size(); ++i) {
        if (stores[i].carried == stores[i].target) continue;
        toChange.push_back(i);
        // Without a probe the space check is skipped, but the store is still queued for its
        // change.
        if (!freeSpace) continue;
        const std::optional<uint64_t> available = freeSpace(FolderOf(stores[i].path));
        const uint64_t needed = RoomForRebuild(opened[i].bytes);
        // When the free space cannot be learnt, the store passes the check.
        if (available && *available < needed) {
            report.failedStore = stores[i].path;
            report.failure = "Not enough free space: " + Megabytes(needed) + " needed, " + Megabytes(*available) +
                             " free in " + FolderOf(stores[i].path) + ".";
            return report;
        }
    }

    if (beforeChanges) {
        try {
            beforeChanges();
        } catch (const std::exception& error) {
            // The failure is reported at the first store, since no store has been touched.
            report.failedStore = stores.empty() ? std::string() : stores.front().path;
            report.failure = error.what();
            return report;
        }
    }

    const int count = static_cast<int>(toChange.size());
    std::vector<std::string> former(stores.size());
    std::vector<size_t> done;
    for (int n = 0; n < count; ++n) {
        const size_t i = toChange[static_cast<size_t>(n)];
        StoreToReencrypt& store = stores[i];
        // Remembered so that a change back can restore this store's password if a later store
        // fails.
        former[i] = store.carried;
        const std::optional<std::string> failure =
            ChangeOne(store, store.carried, store.target, opened[i].cipherCode, [&](int percentDone) {
                // Progress is shared evenly over the stores actually changed. The second of four
                // at 40% reports (100 + 40) / 4 = 35.
                if (progress) progress((n * 100 + percentDone) / count);
            });
        if (!failure) {
            done.push_back(i);
            continue;
        }
        report.failedStore = store.path;
        report.failure = *failure;
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            StoreToReencrypt& back = stores[*it];
            // The change back passes no progress, so ChangeOne does not watch it: no engine window
            // shows and it cannot be aborted.
            if (ChangeOne(back, back.carried, former[*it], opened[*it].cipherCode, {})) {
                report.notChangedBack.push_back(back.path);
            }
        }
        return report;
    }
    if (progress) progress(100);
    report.done = true;
    return report;
}

}  // namespace hadr
