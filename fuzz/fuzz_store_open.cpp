// Fuzz target: opening and reading a damaged store.
//
// Input: one mode byte, then what the mode reads.
//   mode % 4 = 0, 1  edits to the plain content of the encrypted reference store (FuzzHarness.h), its
//                    touched pages sealed again so that the damage reaches past the page checksums
//            = 2     edits to the plain reference store
//            = 3     the rest of the input is the whole store file (opened with the encrypted
//                    reference's password, which a plain store ignores)
//   bit 2            open for writing and insert, update and delete a record of every table
//   bit 3            also open it through a database component and run a few queries over every table
// The store is opened, every table read through every index with every blob, and checked. Engine
// errors are ordinary outcomes; crashes, hangs, sanitizer reports and other exceptions are findings.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzHarness.h"
#include "store/components/TABSDatabase.h"
#include "store/components/TABSQuery.h"
#include "store/components/TField.h"
#include "store/file/Store.h"
#include "store/platform/File.h"

namespace quorvane::fuzz {
namespace {

constexpr char kPath[] = "/fuzz.abs";

// A record the schema can hold: a small value of each field's kind.
Record SampleRecord(const TableSchema& schema) {
    Record record(schema.fields.size());
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        switch (schema.fields[i].type) {
            case FieldType::kString:
            case FieldType::kMemo:
                record[i] = Value::String("fuzz");
                break;
            case FieldType::kInteger:
                record[i] = Value::Integer(7);
                break;
            case FieldType::kDate:
                record[i] = Value::Date(730100);
                break;
            case FieldType::kBoolean:
                record[i] = Value::Boolean(true);
                break;
            case FieldType::kFloat:
                record[i] = Value::Float(0.5);
                break;
            case FieldType::kBlob:
                record[i] = Value::Bytes(std::string(700, 'b'));
                break;
            default:
                break;
        }
    }
    return record;
}

void ChangeEveryTable(Store& store) {
    std::vector<std::string> names;
    if (!EngineErrorsExpected([&] { names = store.TableNames(); })) return;
    for (const std::string& name : names) {
        std::shared_ptr<StoredTable> table;
        if (!EngineErrorsExpected([&] { table = store.OpenTable(name); })) continue;
        EngineErrorsExpected([&] {
            Record record = SampleRecord(table->Schema());
            table->Insert(record);
        });
        EngineErrorsExpected([&] {
            std::unique_ptr<TableCursor> cursor = table->NewCursor(0);
            if (!cursor->Last()) return;
            Record record = SampleRecord(table->Schema());
            table->Update(cursor->Current(), record);
        });
        EngineErrorsExpected([&] {
            std::unique_ptr<TableCursor> cursor = table->NewCursor(-1);
            if (cursor->First()) table->Delete(cursor->Current());
        });
    }
}

// Queries of the kinds the program runs, over a table of the reference's shape; a damaged table of
// another shape raises its errors.
void QueryEveryTable(FileSystem& fs, const std::string& password, bool readOnly) {
    TABSDatabase database;
    database.SetFileSystem(fs);
    database.SetDatabaseName("FuzzStoreOpen");
    database.SetDatabaseFileName(kPath);
    database.SetPassword(password);
    database.SetReadOnly(readOnly);
    database.SetSilentMode(true);  // no repair on opening: fuzz_repair covers it
    std::vector<std::string> names;
    database.GetTableNames(names);
    for (const std::string& name : names) {
        const bool plainName = std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(uint8_t(c)); });
        if (name.empty() || !plainName) continue;
        for (const std::string& sql :
             {"SELECT * FROM " + name + " WHERE Name LIKE '%a%' OR Age > 3 ORDER BY Name DESC, Born",
              "SELECT DISTINCT Active, Born, Note FROM " + name,
              "SELECT Name, SUM(Amount), COUNT(DISTINCT Born) FROM " + name + " GROUP BY Name ORDER BY 2"}) {
            TABSQuery query;
            query.SetDatabaseName("FuzzStoreOpen");
            query.SetSQLText(sql);
            EngineErrorsExpected([&] {
                query.Open();
                for (query.First(); !query.Eof(); query.Next())
                    for (TField* field : query.Fields()) field->AsString();
            });
        }
    }
}

}  // namespace
}  // namespace quorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quorvane;
    using namespace quorvane::fuzz;
    FuzzInput input(data, size);
    const uint8_t mode = input.Byte();
    const ReferenceStore& reference = mode % 4 == 2 ? PlainReference() : EncryptedReference();
    const std::string file = mode % 4 == 3 ? input.Rest() : EditedStore(reference, input);
    const bool write = mode & 4;

    std::unique_ptr<FileSystem> fs = NewMemoryFileSystem();
    fs->Create(kPath)->Write(0, file.data(), file.size());
    std::shared_ptr<Store> store;
    EngineErrorsExpected([&] {
        StoreOpenOptions open;
        open.password.password = mode % 4 == 3 ? EncryptedReference().password : reference.password;
        open.readOnly = !write;
        store = Store::Open(*fs, kPath, open);
    });
    if (!store) return 0;
    EngineErrorsExpected([&] { ReadEverything(*store); });
    if (write) {
        ChangeEveryTable(*store);
        EngineErrorsExpected([&] { ReadEverything(*store); });
    }
    store->Check();
    if (mode & 8) {
        const std::string password = store->Password();
        store.reset();
        QueryEveryTable(*fs, password, !write);
    }
    return 0;
}
