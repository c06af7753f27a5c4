#include "store/sql/ResultTable.h"

#include "store/platform/File.h"

namespace quorvane {

namespace {

// What the temporary table depends on, destroyed in reverse order: the table before its store, the
// store before the file system holding its file.
struct ResultStore {
    std::unique_ptr<FileSystem> fileSystem;
    std::shared_ptr<Store> store;
    ~ResultStore() { store.reset(); }
};

// The smallest page that holds a few records of the result (wide rows need large pages).
uint16_t PageSizeFor(const std::vector<FieldDef>& fields) {
    uint64_t width = 16 + fields.size() / 8;
    for (const FieldDef& field : fields) width += field.Width();
    uint32_t pageSize = 16384;
    while (pageSize < 32768 && width * 4 + 64 > pageSize) pageSize *= 2;
    return static_cast<uint16_t>(pageSize);
}

}  // namespace

ResultTable MakeResultTable(std::vector<FieldDef> fields, const std::vector<Record>& rows) {
    for (FieldDef& field : fields) {
        field.fieldNo = 0;
        field.blobCompression = 0;
        field.defaultValue = Value();
    }
    auto holder = std::make_shared<ResultStore>();
    holder->fileSystem = NewMemoryFileSystem();
    const std::string path = "/result.abs";
    StoreCreateOptions options;
    options.pageSize = PageSizeFor(fields);
    options.maxConnections = 1;
    Store::CreateFile(*holder->fileSystem, path, options);
    holder->store = Store::Open(*holder->fileSystem, path, {});

    TableSchema schema;
    schema.fields = std::move(fields);
    holder->store->CreateTable(kResultTableName, std::move(schema));
    std::shared_ptr<StoredTable> table = holder->store->OpenTable(kResultTableName);

    std::vector<RecordRef> refs;
    refs.reserve(rows.size());
    holder->store->BeginTransaction();
    try {
        for (const Record& row : rows) {
            Record values = row;
            refs.push_back(table->Insert(values));
        }
        holder->store->Commit();
    } catch (...) {
        holder->store->Rollback();
        throw;
    }
    ResultTable result;
    result.rows = std::make_shared<ResultRows>(table, std::move(refs));
    result.table = std::move(table);
    result.keepAlive = std::move(holder);
    return result;
}

}  // namespace quorvane
