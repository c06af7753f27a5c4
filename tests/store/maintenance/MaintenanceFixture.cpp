/*
 * Builds the shared setup for the maintenance tests: a file system wrapper that can make file
 * creation or renaming throw, a generated seven-field ledger table with the records to fill it,
 * and helpers that inspect or damage a store file. OpenStore, FileBytes and WriteBytes all go
 * through m_fileSystem, so faults switched on with Faults() reach the same object they use. Store
 * helpers open their own Store for one job and let go of it when they return. Page helpers place
 * bytes at kPagesOffset plus page number times page size, optionally past kPageHeaderSize.
 */
#include "tests/store/maintenance/MaintenanceFixture.h"

#include <algorithm>
#include <mutex>

#include "store/common/Errors.h"
#include "store/file/Catalogue.h"
#include "store/file/PageManager.h"

namespace quorvane::test {

std::unique_ptr<File> FaultyFileSystem::Create(const std::string& path) {
    // An ends-with test. The size check keeps the offset given to compare from underflowing, and
    // an empty suffix skips the test, so no path fails then. For example, suffix ".tmp" fails
    // "/main.abs.tmp" but not "/main.abs".
    if (!failCreateSuffix.empty() && path.size() >= failCreateSuffix.size() &&
        path.compare(path.size() - failCreateSuffix.size(), failCreateSuffix.size(), failCreateSuffix) == 0) {
        // Thrown before the inner file system is asked, so no file is made.
        throw EABSException(native::kFileCreate,
                            "Cannot create file: '" + path + "' Error code: 5. ErrorMessage: Access is denied");
    }
    return m_inner->Create(path);
}

void FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
    // Counted before the fault check, so a refused rename counts too.
    ++renames;
    if (failRename) {
        throw EABSException(native::kFileRename, "Cannot rename file '" + from + "' to '" + to +
                                                     "'. ErrorCode:5. ErrorMessage: Access is denied");
    }
    m_inner->Rename(from, to);
}

namespace {

// Sets only name, type and size; every other setting keeps FieldDef's defaults, and size stays 0
// unless given.
FieldDef Field(const std::string& name, FieldType type, uint32_t size = 0) {
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    return f;
}

// Text that does not compress away, so that some memos stay long.
std::string Noise(int seed, size_t length) {
    std::string text;
    // The seed is scrambled once, then each step multiplies and adds with unsigned 32-bit
    // wraparound and takes bits 16 and up, modulo 26, as a letter A to Z. The same seed and length
    // always give the same text.
    uint32_t x = static_cast<uint32_t>(seed) * 2654435761u + 1;
    while (text.size() < length) {
        x = x * 1103515245u + 12345u;
        text += static_cast<char>('A' + (x >> 16) % 26);
    }
    return text;
}

}  // namespace

TableSchema LedgerSchema() {
    TableSchema s;
    FieldDef name = Field("Name", FieldType::kString, 30);
    name.defaultValue = Value::String("none");
    FieldDef note = Field("Note", FieldType::kMemo);
    // ExpectSameDefinitions in the rebuild tests checks that both compression settings survive a
    // rebuild.
    note.blobCompression = 1;
    note.blobCompressionMode = 6;
    s.fields = {
        Field("Id", FieldType::kAutoInc),     name, Field("Born", FieldType::kDate), Field("Amount", FieldType::kFloat),
        Field("Active", FieldType::kBoolean), note, Field("Photo", FieldType::kBlob)};
    IndexDef byName = MakeIndexDef("ByName", "Name;Born", "Born", "Name");
    // Only the first column of ByName gets the 10-character limit.
    byName.columns[0].maxIndexedSize = 10;
    s.indexes = {MakeIndexDef("ById", "Id", "", "", true), byName};
    return s;
}

Record LedgerRecord(int i) {
    // One value per LedgerSchema field; r[0], the Id, is never set here.
    Record r(7);
    // Every 13th record (i = 0, 13, 26, ...) leaves Name unset.
    if (i % 13 != 0) r[1] = Value::String("Name " + std::to_string(i % 97));
    r[2] = Value::Date(730000 + i);
    r[3] = Value::Float(i * 1.5);
    r[4] = Value::Boolean(i % 2 == 0);
    if (i % 4 == 1) r[5] = Value::String("note " + std::to_string(i));
    // Assigned after the short note, so the long text wins when both tests hold. For example, i =
    // 13 meets 13 % 4 == 1 and 13 % 10 == 3, and gets 9000 letters.
    if (i % 10 == 3) r[5] = Value::String(Noise(i, 9000));
    if (i % 3 == 0) r[6] = Value::Bytes(Noise(i, 200));
    // This also overrides the 200-byte blob. For example, i = 27 meets 27 % 3 == 0 and 27 % 11 ==
    // 5, and gets 5000 bytes.
    if (i % 11 == 5) r[6] = Value::Bytes(Noise(i, 5000));  // pages of its own
    return r;
}

MaintenanceFixture::MaintenanceFixture() {
    auto faults = std::make_unique<FaultyFileSystem>(NewMemoryFileSystem());
    // Keeps a plain pointer before ownership moves to m_fileSystem; it stays valid for as long as
    // m_fileSystem holds the object.
    m_faults = faults.get();
    m_fileSystem = std::move(faults);
}

TABSDatabase& MaintenanceFixture::NewStore(const std::string& alias, const std::string& path,
                                           const std::string& password, uint8_t cipherCode, uint16_t pageSize) {
    TABSDatabase& database = Database(alias, path, password, false);
    // Cipher and page size are set before CreateDatabase, so the new file is made with them.
    database.SetCipherAlgorithm(cipherCode);
    database.SetPageSize(pageSize);
    database.CreateDatabase();
    return database;
}

std::shared_ptr<Store> MaintenanceFixture::OpenStore(const std::string& path, const std::string& password) {
    StoreOpenOptions options;
    options.password.password = password;
    // Each call opens a Store of its own; the returned pointer decides how long it stays open.
    return Store::Open(*m_fileSystem, path, options);
}

void MaintenanceFixture::AddTable(const std::string& path, const std::string& password, const std::string& name,
                                  const TableSchema& schema, std::vector<Record> records) {
    std::shared_ptr<Store> store = OpenStore(path, password);
    store->CreateTable(name, schema);
    std::shared_ptr<StoredTable> table = store->OpenTable(name);
    // All records go in under one BeginTransaction and Commit pair; an exception from Insert
    // leaves Commit unreached.
    store->BeginTransaction();
    for (Record& record : records) table->Insert(record);
    store->Commit();
}

std::vector<Record> MaintenanceFixture::ReadAll(const std::string& path, const std::string& password,
                                                const std::string& tableName) {
    std::shared_ptr<Store> store = OpenStore(path, password);
    std::shared_ptr<StoredTable> table = store->OpenTable(tableName);
    std::vector<Record> records;
    std::unique_ptr<TableCursor> cursor = table->NewCursor(-1);
    // Each record is read in full through the table, blobs included, while the cursor walks.
    for (bool ok = cursor->First(); ok; ok = cursor->Next()) records.push_back(table->Read(cursor->Current()));
    // stable_sort orders by the integer of field 0 and keeps physical order among equal values, so
    // two reads of an unchanged table compare equal.
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a[0].i < b[0].i; });
    return records;
}

std::vector<RecordRef> MaintenanceFixture::RefsOf(const std::string& path, const std::string& password,
                                                  const std::string& tableName) {
    std::shared_ptr<Store> store = OpenStore(path, password);
    std::unique_ptr<TableCursor> cursor = store->OpenTable(tableName)->NewCursor(-1);
    std::vector<RecordRef> refs;
    for (bool ok = cursor->First(); ok; ok = cursor->Next()) refs.push_back(cursor->Current());
    return refs;
}

TableListEntry MaintenanceFixture::EntryOf(const std::string& path, const std::string& password,
                                           const std::string& table) {
    std::shared_ptr<Store> store = OpenStore(path, password);
    // The store's recursive mutex is held while its page manager and catalogue are used directly.
    std::lock_guard<std::recursive_mutex> lock(store->Mutex());
    PageManager& pages = store->Pages();
    TableList list = store->GetCatalogue().LoadTableList(pages);
    const TableListEntry* entry = list.Find(table);
    if (entry == nullptr) throw std::runtime_error("no table " + table);
    // entry points into list, which is destroyed at return; returning by value copies the entry
    // first. A missing table throws runtime_error rather than yielding null.
    return *entry;
}

std::vector<uint32_t> MaintenanceFixture::PagesOfType(const std::string& path, const std::string& password,
                                                      PageType type) {
    std::shared_ptr<Store> store = OpenStore(path, password);
    std::lock_guard<std::recursive_mutex> lock(store->Mutex());
    std::vector<uint32_t> found;
    // PageCount is asked again on every pass; page numbers run from 0 to PageCount - 1.
    for (uint32_t p = 0; p < store->Pages().PageCount(); ++p) {
        Page raw;
        raw.bytes = store->Pages().ReadRawPage(p);
        if (raw.Type() == type) found.push_back(p);
    }
    return found;
}

void MaintenanceFixture::ExpectSound(const std::string& path, const std::string& password) {
    std::vector<std::string> faults = OpenStore(path, password)->Check();
    // The streamed message, and with it faults.front(), is only evaluated when the expectation
    // fails, that is, when faults is not empty.
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults.front();
}

std::string MaintenanceFixture::FileBytes(const std::string& path) {
    std::unique_ptr<File> file = m_fileSystem->Open(path, OpenMode::kReadOnly);
    // The string is sized from Size() and filled by one Read from offset 0; zero bytes inside the
    // file are kept because the string is sized, not terminated.
    std::string bytes(file->Size(), '\0');
    file->Read(0, bytes.data(), bytes.size());
    return bytes;
}

void MaintenanceFixture::WriteBytes(const std::string& path, uint64_t offset, const std::vector<uint8_t>& bytes) {
    std::unique_ptr<File> file = m_fileSystem->Open(path, OpenMode::kReadWrite);
    // The file is released when file goes out of scope at return.
    file->Write(offset, bytes.data(), bytes.size());
}

void MaintenanceFixture::OverwritePage(const std::string& path, uint32_t pageNo, uint8_t fill, uint32_t pageSize) {
    // The uint64_t cast keeps the product from wrapping in 32 bits. For example, page 3 with
    // 4096-byte pages starts at kPagesOffset + 12288.
    WriteBytes(path, kPagesOffset + uint64_t(pageNo) * pageSize, std::vector<uint8_t>(pageSize, fill));
}

void MaintenanceFixture::OverwritePageData(const std::string& path, uint32_t pageNo, uint8_t fill, uint32_t pageSize) {
    // Starts kPageHeaderSize bytes into the page and writes the remaining pageSize -
    // kPageHeaderSize bytes, so the header bytes stay as they were.
    WriteBytes(path, kPagesOffset + uint64_t(pageNo) * pageSize + kPageHeaderSize,
               std::vector<uint8_t>(pageSize - kPageHeaderSize, fill));
}

void MaintenanceFixture::MarkNotClosedCorrectly(const std::string& path) {
    // Changes exactly one byte, at offset 42, and nothing else in the file.
    WriteBytes(path, 42, {1});
}

std::string Describe(const Record& record) {
    std::string text = "{";
    for (const Value& v : record) {
        // Text is longer than the opening brace only after a value has been written, so every
        // value but the first gets a comma.
        if (text.size() > 1) text += ", ";
        if (v.IsNull()) {
            text += "null";
        } else if (v.kind == Value::Kind::kString || v.kind == Value::Kind::kBytes) {
            text += '\'';
            // Strings and bytes show at most 20 characters. For example, a 25-character string
            // prints its first 20 followed by ...'.
            text.append(v.s, 0, 20);
            text += v.s.size() > 20 ? "...'" : "'";
        } else if (v.kind == Value::Kind::kFloat) {
            // to_string prints floats with six decimals, so 1.5 shows as 1.500000.
            text += std::to_string(v.f);
        } else {
            // Every other kind, dates and booleans included, prints its integer member.
            text += std::to_string(v.i);
        }
    }
    return text + "}";
}

}  // namespace quorvane::test
