// Fuzz target: the filter and query languages, compiled and evaluated over a small table.
//
// Input: one control byte, then the text.
//   bit 0, 1  case-insensitive filter, partial compare ("*" at the end of a string constant)
//   bit 2, 3  the statement the text is put into: 0 "SELECT * FROM T WHERE <text>", 1 the text itself,
//             2 "SELECT <text> FROM T", 3 "SELECT * FROM T WHERE <text> ORDER BY Name DESC, Id"
//   bit 4     also set the text as the filter of a table dataset and walk the visible records
//   bit 5     ask for a live result
// The text is compiled as a filter and tested on every record, then run as a statement through
// TABSQuery and every field of every result row read. Engine errors are ordinary outcomes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzHarness.h"
#include "store/common/Dates.h"
#include "store/components/TABSDatabase.h"
#include "store/components/TABSQuery.h"
#include "store/components/TABSTable.h"
#include "store/components/TField.h"
#include "store/file/Store.h"
#include "store/platform/File.h"
#include "store/sql/TABSExpression.h"

namespace quorvane::fuzz {
namespace {

constexpr char kAlias[] = "FuzzFilter";
constexpr size_t kMaxTextLength = 2000;

struct FieldSpec {
    const char* name;
    TFieldType type;
    uint32_t size;
};

// The register's kinds of field, and a float, a date-time, a time and a blob.
const FieldSpec kFields[] = {{"Id", ftAutoInc, 0},  {"Name", ftString, 20},   {"Age", ftInteger, 0},
                             {"Born", ftDate, 0},   {"Active", ftBoolean, 0}, {"Notes", ftMemo, 0},
                             {"Score", ftFloat, 0}, {"Stamp", ftDateTime, 0}, {"Alarm", ftTime, 0},
                             {"Photo", ftBlob, 0}};

Value Day(int y, int m, int d) {
    return Value::Date(DayNumberFromCivil(y, m, d));
}

// Values of the fields after Id; Value() is null.
std::vector<std::vector<Value>> Rows() {
    const int64_t msPerDay = 86'400'000;
    return {
        {Value::String("Ann"), Value::Integer(25), Day(1999, 12, 31), Value::Boolean(true), Value::String("likes tea"),
         Value::Float(2.5), Value::DateTime(int64_t{DayNumberFromCivil(2008, 1, 31)} * msPerDay), Value::Time(3723000),
         Value::Bytes("\x01\x02")},
        {Value::String("bob"), Value::Integer(-35), Day(1970, 1, 1), Value::Boolean(false), Value(),
         Value::Float(-1e300), Value(), Value::Time(0), Value()},
        {Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value()},
        {Value::String("Cid O'Hara"), Value::Integer(2147483647), Day(1, 1, 1), Value::Boolean(true),
         Value::String(std::string(300, 'x')), Value::Float(0), Value::DateTime(1), Value::Time(86399999),
         Value::Bytes(std::string(100, '\0'))},
        {Value::String("%_*\xE9\xFF"), Value::Integer(0), Day(9999, 12, 31), Value(), Value::String(""),
         Value::Float(1e-300), Value::DateTime(int64_t{DayNumberFromCivil(9999, 12, 31)} * msPerDay), Value(),
         Value::Bytes("")},
        {Value::String("Dan"), Value::Integer(-2147483647), Day(2000, 2, 29), Value::Boolean(false),
         Value::String("tea and cake"), Value::Float(30), Value(), Value::Time(43200000), Value()},
    };
}

// The table, made once per process: an open database component over an in-memory store, the table's
// schema and its records as stored.
struct World {
    std::unique_ptr<FileSystem> fs = NewMemoryFileSystem();
    TABSDatabase database;
    TableSchema schema;
    std::vector<Record> records;

    World() {
        database.SetFileSystem(*fs);
        database.SetDatabaseName(kAlias);
        database.SetDatabaseFileName("/filter.abs");
        database.CreateDatabase();
        database.Open();
        TABSTable table;
        table.SetDatabaseName(kAlias);
        table.SetTableName("T");
        for (const FieldSpec& field : kFields) table.FieldDefs().Add(field.name, field.type, field.size);
        table.IndexDefs().Add("ByName", "Name");
        table.IndexDefs().Add("ByAgeBorn", "Age;Born");
        table.CreateTable();
        table.Open();
        for (const std::vector<Value>& row : Rows()) {
            table.Append();
            for (size_t i = 0; i < row.size(); ++i)
                if (!row[i].IsNull()) table.FieldByName(kFields[i + 1].name).SetValue(row[i]);
            table.Post();
        }
        table.Close();
        std::shared_ptr<StoredTable> stored = database.GetStore().OpenTable("T");
        schema = stored->Schema();
        std::unique_ptr<TableCursor> cursor = stored->NewCursor(-1);
        for (bool ok = cursor->First(); ok; ok = cursor->Next()) records.push_back(stored->Read(cursor->Current()));
    }
};

World& TheWorld() {
    static World* world = new World;  // lives as long as the process: the fuzzer never returns from main
    return *world;
}

void TestAsFilter(World& world, const std::string& text, ExpressionOptions options) {
    const std::string tableName = "T";
    const SchemaFieldResolver resolver(world.schema, tableName);
    TABSExpression expression;
    if (!EngineErrorsExpected([&] { expression = TABSExpression::CompileFilter(text, resolver, options); })) return;
    for (const Record& record : world.records) {
        EngineErrorsExpected([&] {
            const RecordRow row(&record);
            expression.Test(row);
        });
    }
}

void WalkVisible(TDataSet& data) {
    for (data.First(); !data.Eof(); data.Next())
        for (TField* field : data.Fields()) field->AsString();
}

void FilterTable(const std::string& text, TFilterOptions options) {
    TABSTable table;
    table.SetDatabaseName(kAlias);
    table.SetTableName("T");
    table.SetIndexName("ByName");
    table.Open();
    EngineErrorsExpected([&] {
        table.SetFilterOptions(options);
        table.SetFilter(text);
        table.SetFiltered(true);
        table.RecordCount();
        WalkVisible(table);
    });
}

std::string Statement(int form, const std::string& text) {
    switch (form) {
        case 0:
            return "SELECT * FROM T WHERE " + text;
        case 1:
            return text;
        case 2:
            return "SELECT " + text + " FROM T";
        default:
            return "SELECT * FROM T WHERE " + text + " ORDER BY Name DESC, Id";
    }
}

void RunQuery(const std::string& sql, bool live) {
    TABSQuery query;
    query.SetDatabaseName(kAlias);
    query.SetSQLText(sql);
    query.SetRequestLive(live);
    EngineErrorsExpected([&] {
        query.Open();
        query.RecordCount();
        WalkVisible(query);
        query.Last();
        while (!query.Bof()) query.Prior();
    });
}

}  // namespace
}  // namespace quorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quorvane;
    using namespace quorvane::fuzz;
    FuzzInput input(data, size);
    const uint8_t control = input.Byte();
    const std::string text = input.Rest();
    if (text.size() > kMaxTextLength) return -1;  // longer texts add nothing the short ones do not reach
    World& world = TheWorld();
    const bool caseInsensitive = control & 1, partialCompare = control & 2;
    TestAsFilter(world, text, ExpressionOptions{caseInsensitive, partialCompare});
    if (control & 16)
        FilterTable(text, (caseInsensitive ? foCaseInsensitive : 0) | (partialCompare ? 0 : foNoPartialCompare));
    RunQuery(Statement((control >> 2) & 3, text), control & 32);
    return 0;
}
