/*
 * Creates the delivered store files in a folder in one pass. It first refuses an empty or
 * over-long password and any folder that already holds one of the files. Then, for each store
 * file, it creates the file encrypted, opens it and builds its tables. Only the main store also
 * gets the settings row, whose location field holds the canonical path of that same file, and the
 * generated sample register, inserted in committed batches. CreatedFiles records each file right
 * after it is created and, unless Keep was reached, tries to delete them all on the way out, so a
 * failure at any step aims to leave the folder as it was found.
 */
#include "register/Installation.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/SettingCodes.h"
#include "register/SampleRecords.h"
#include "register/StoreSchema.h"
#include "store/common/Format.h"
#include "store/file/Store.h"
#include "store/platform/Windows1252.h"

namespace hadr {

using quorvane::Record;
using quorvane::Store;
using quorvane::Value;

namespace {

// Removes the store files this installation created when it fails part way, so that a second try
// does not meet "already exists".
class CreatedFiles {
public:
    explicit CreatedFiles(quorvane::FileSystem& fs) : m_fs(fs) {}
    // Runs on every exit from InstallStores, normal or by exception; without Keep it tries to
    // remove each recorded path in the order the paths were added.
    ~CreatedFiles() {
        if (m_kept) return;
        for (const std::string& path : m_paths) {
            try {
                m_fs.Remove(path);
            } catch (...) {
                // Best effort: the original error is the one worth reporting.
            }
        }
    }
    // Called only after CreateFile returned, so a path whose creation threw is never recorded and
    // never removed.
    void Add(const std::string& path) { m_paths.push_back(path); }
    // Reached only as the last step of a successful installation; any throw before it turns the
    // destructor into a cleanup.
    void Keep() { m_kept = true; }

private:
    quorvane::FileSystem& m_fs;
    std::vector<std::string> m_paths;
    bool m_kept = false;
};

// Looks the field up by its position in the schema's field list, so `field` must be an AdminField
// index in range; the result is the text limit that the byte lengths below are compared with.
uint32_t FieldSize(const quorvane::TableSchema& schema, int field) {
    return schema.fields[static_cast<size_t>(field)].size;
}

// Builds the single settings row; fields not set here keep whatever Record(AdminField::kCount)
// gave them. The stored password is the same text the stores are encrypted with.
Record SettingsRow(const std::string& password, const std::string& location, int32_t today) {
    Record row(AdminField::kCount);
    row[AdminField::adPassword] = Value::String(password);
    row[AdminField::EDBLocation] = Value::String(location);
    row[AdminField::FILTERCAT] = Value::Integer(kNoFilterCategory);
    row[AdminField::ORDERREC] = Value::Integer(kStartOrderCode);
    row[AdminField::AddRecDate] = Value::Date(today);
    row[AdminField::AddRecCount] = Value::String(kFirstDayCount);
    row[AdminField::RestoreSet] = Value::String(kRestoreNo);
    row[AdminField::SHOWFIELDS] = Value::String(kFirstShowFields);
    return row;
}

// Inserts the generated records in transactions of kSampleBatch; 2500 samples give batches 0-999,
// 1000-1999 and 2000-2499, each committed before the next begins. At(i) depends only on i and the
// plan, so the batching does not change the records.
void AddSampleRecords(Store& store, int count, int32_t today) {
    const SampleRecords samples(count, today);
    const std::shared_ptr<quorvane::StoredTable> table = store.OpenTable(kLedgraTable);
    for (int first = 0; first < samples.Count(); first += kSampleBatch) {
        const int last = std::min(samples.Count(), first + kSampleBatch);
        store.BeginTransaction();
        try {
            for (int i = first; i < last; ++i) {
                Record record = samples.At(i);
                table->Insert(record);
            }
            store.Commit();
        } catch (...) {
            // Rolls back only the batch in flight; earlier batches stay committed, and the whole
            // file is then removed by CreatedFiles as the exception leaves InstallStores.
            if (store.InTransaction()) store.Rollback();
            throw;
        }
    }
}

}  // namespace

// Examples: ("", "A.abs") gives "A.abs", ("data", "A.abs") gives "data/A.abs", and ("data/",
// "A.abs") also gives "data/A.abs" with no doubled slash.
std::string StorePath(const std::string& dir, const std::string& fileName) {
    if (dir.empty()) return fileName;
    return dir.back() == '/' ? dir + fileName : dir + "/" + fileName;
}

// Checks the store files in AllStoreFiles order and reports only the first one found.
std::optional<std::string> FirstExistingStore(const std::string& dir, quorvane::FileSystem& fs) {
    for (StoreFile file : AllStoreFiles()) {
        const std::string path = StorePath(dir, StoreFileName(file));
        if (fs.Exists(path)) return path;
    }
    return std::nullopt;
}

void InstallStores(const std::string& dir, const std::string& password, int sampleCount, int32_t today,
                   quorvane::FileSystem& fs) {
    // An empty password would give plain, unencrypted stores.
    if (password.empty()) throw InstallationError("A password is required to create the stores.");
    // Built once and used for both the password limit and the location limit.
    const quorvane::TableSchema admin = AdminSchema();
    // The store would cut a longer text, leaving a password or a location that no longer works.
    if (password.size() > FieldSize(admin, AdminField::adPassword)) {
        throw InstallationError(
            quorvane::Format("The password is longer than %u characters.", FieldSize(admin, AdminField::adPassword)));
    }
    // Runs before any file is created, so a folder that already holds a store is left untouched
    // and CreatedFiles has nothing to remove.
    if (const std::optional<std::string> existing = FirstExistingStore(dir, fs)) {
        throw InstallationError("Store file '" + *existing + "' already exists; it is left as it is.");
    }

    // Declared before the loop so that every file created below falls under its cleanup.
    CreatedFiles created(fs);
    quorvane::StoreCreateOptions createOptions;
    createOptions.password.password = password;
    createOptions.password.cipherCode = quorvane::kRijndael128;
    quorvane::StoreOpenOptions openOptions;
    // Opening uses the same password and cipher code the file was created with.
    openOptions.password = createOptions.password;

    for (StoreFile file : AllStoreFiles()) {
        const std::string path = StorePath(dir, StoreFileName(file));
        Store::CreateFile(fs, path, createOptions);
        created.Add(path);
        const std::shared_ptr<Store> store = Store::Open(fs, path, openOptions);
        // Every store file gets its tables; each schema is moved out of the list StoreTables
        // returned for this file.
        for (StoreTable& table : StoreTables(file)) store->CreateTable(table.name, std::move(table.schema));
        // Only the main store goes on to the settings row and the sample records.
        if (file != StoreFile::kMain) continue;

        bool lossy = false;
        // `lossy` reports characters that the conversion to single-byte text could not keep; such
        // a path, or one longer than the EDBLocation field, stops the installation.
        const std::string location = quorvane::Utf8ToWindows1252(fs.CanonicalPath(path), &lossy);
        if (lossy || location.size() > FieldSize(admin, AdminField::EDBLocation)) {
            throw InstallationError("The data store path '" + fs.CanonicalPath(path) +
                                    "' cannot be kept in the settings row (too long, or characters outside "
                                    "Windows-1252).");
        }
        Record settings = SettingsRow(password, location, today);
        store->OpenTable(kAdminTable)->Insert(settings);
        // Samples go in after the settings row has been inserted on its own, outside the sample
        // batches.
        AddSampleRecords(*store, sampleCount, today);
    }
    created.Keep();
}

}  // namespace hadr
