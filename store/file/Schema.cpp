#include "store/file/Schema.h"

#include <strings.h>

#include <array>

namespace quorvane {

namespace {

struct TypeRow {
    FieldType type;
    const char* name;
    StorageType storage;
};

// One row per declared type: its engine name and how it is stored.
constexpr std::array<TypeRow, 26> kTypeTable{{
    {FieldType::kString, "STRING", StorageType::kString},
    {FieldType::kFixedChar, "CHAR", StorageType::kFixedString},
    {FieldType::kWideString, "WIDESTRING", StorageType::kWideString},
    {FieldType::kShortInt, "SHORTINT", StorageType::kInt8},
    {FieldType::kSmallInt, "SMALLINT", StorageType::kInt16},
    {FieldType::kInteger, "INTEGER", StorageType::kInt32},
    {FieldType::kLargeInt, "LARGEINT", StorageType::kInt64},
    {FieldType::kByte, "BYTE", StorageType::kUInt8},
    {FieldType::kWord, "WORD", StorageType::kUInt16},
    {FieldType::kCardinal, "CARDINAL", StorageType::kUInt32},
    {FieldType::kAutoInc, "AUTOINC", StorageType::kInt32},
    {FieldType::kFloat, "FLOAT", StorageType::kDouble},
    {FieldType::kCurrency, "CURRENCY", StorageType::kCurrency},
    {FieldType::kDate, "DATE", StorageType::kDate},
    {FieldType::kTime, "TIME", StorageType::kTime},
    {FieldType::kDateTime, "DATETIME", StorageType::kDateTime},
    {FieldType::kTimestamp, "TIMESTAMP", StorageType::kDateTime},
    {FieldType::kBoolean, "LOGICAL", StorageType::kBoolean},
    {FieldType::kBytes, "BYTES", StorageType::kBytes},
    {FieldType::kVarBytes, "VARBYTES", StorageType::kVarBytes},
    {FieldType::kBlob, "BLOB", StorageType::kBlob},
    {FieldType::kGraphic, "GRAPHIC", StorageType::kBlob},
    {FieldType::kMemo, "MEMO", StorageType::kMemo},
    {FieldType::kFormattedMemo, "FORMATTEDMEMO", StorageType::kMemo},
    {FieldType::kWideMemo, "WIDEMEMO", StorageType::kWideMemo},
    {FieldType::kGuid, "GUID", StorageType::kFixedString},
}};

// Other names by which a declared type is known.
struct TypeAlias {
    const char* name;
    FieldType type;
};
constexpr std::array<TypeAlias, 6> kTypeAliases{{
    {"VARCHAR", FieldType::kString},
    {"BOOLEAN", FieldType::kBoolean},
    {"INT", FieldType::kInteger},
    {"DOUBLE", FieldType::kFloat},
    {"AUTOINCINTEGER", FieldType::kAutoInc},
    {"BIGINT", FieldType::kLargeInt},
}};

// Record width per storage type: a fixed width, or size + 1 (times 2 for wide strings).
struct WidthRow {
    StorageType storage;
    uint32_t fixed;    // 0: depends on the size
    uint32_t perChar;  // bytes per character for sized types
};
constexpr std::array<WidthRow, 24> kWidthTable{{
    {StorageType::kFixedString, 0, 1}, {StorageType::kFixedWideString, 0, 2},
    {StorageType::kString, 0, 1},      {StorageType::kWideString, 0, 2},
    {StorageType::kInt8, 1, 0},        {StorageType::kInt16, 2, 0},
    {StorageType::kInt32, 4, 0},       {StorageType::kInt64, 8, 0},
    {StorageType::kUInt8, 1, 0},       {StorageType::kUInt16, 2, 0},
    {StorageType::kUInt32, 4, 0},      {StorageType::kSingle, 4, 0},
    {StorageType::kDouble, 8, 0},      {StorageType::kExtended, 10, 0},
    {StorageType::kDate, 4, 0},        {StorageType::kTime, 4, 0},
    {StorageType::kDateTime, 8, 0},    {StorageType::kBlob, 6, 0},
    {StorageType::kMemo, 6, 0},        {StorageType::kWideMemo, 6, 0},
    {StorageType::kBoolean, 2, 0},     {StorageType::kCurrency, 8, 0},
    {StorageType::kBytes, 0, 1},       {StorageType::kVarBytes, 0, 1},
}};

const TypeRow* RowOf(FieldType type) {
    for (const auto& row : kTypeTable)
        if (row.type == type) return &row;
    return nullptr;
}

bool SameName(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::vector<std::string> SplitFieldList(const std::string& list) {
    std::vector<std::string> names;
    std::string current;
    auto flush = [&] {
        size_t begin = current.find_first_not_of(' ');
        size_t end = current.find_last_not_of(' ');
        if (begin != std::string::npos) names.push_back(current.substr(begin, end - begin + 1));
        current.clear();
    };
    for (char c : list) {
        if (c == ';') {
            flush();
        } else {
            current += c;
        }
    }
    flush();
    return names;
}

bool ListHas(const std::vector<std::string>& names, const std::string& name) {
    for (const auto& n : names)
        if (SameName(n, name)) return true;
    return false;
}

}  // namespace

StorageType StorageTypeOf(FieldType type) {
    const TypeRow* row = RowOf(type);
    return row ? row->storage : StorageType::kString;
}

const char* FieldTypeName(FieldType type) {
    const TypeRow* row = RowOf(type);
    return row ? row->name : "UNKNOWN";
}

std::optional<FieldType> FieldTypeFromName(const std::string& name) {
    for (const auto& row : kTypeTable)
        if (SameName(name, row.name)) return row.type;
    for (const auto& alias : kTypeAliases)
        if (SameName(name, alias.name)) return alias.type;
    return std::nullopt;
}

uint32_t StorageWidth(StorageType storage, uint32_t size) {
    for (const auto& row : kWidthTable)
        if (row.storage == storage) return row.fixed ? row.fixed : (size + 1) * row.perChar;
    return 0;
}

bool IsBlobStorage(StorageType storage) {
    return storage == StorageType::kBlob || storage == StorageType::kMemo || storage == StorageType::kWideMemo;
}

int TableSchema::FieldIndex(const std::string& name) const {
    for (size_t i = 0; i < fields.size(); ++i)
        if (SameName(fields[i].name, name)) return static_cast<int>(i);
    return -1;
}

int TableSchema::IndexIndex(const std::string& name) const {
    for (size_t i = 0; i < indexes.size(); ++i)
        if (SameName(indexes[i].name, name)) return static_cast<int>(i);
    return -1;
}

IndexDef MakeIndexDef(const std::string& name, const std::string& fields, const std::string& descFields,
                      const std::string& caseInsFields, bool unique, bool primary, bool allDescending,
                      bool allCaseInsensitive) {
    IndexDef def;
    def.name = name;
    def.unique = unique || primary;
    def.primary = primary;
    const auto desc = SplitFieldList(descFields);
    const auto caseIns = SplitFieldList(caseInsFields);
    for (const auto& field : SplitFieldList(fields)) {
        IndexColumn column;
        column.fieldName = field;
        column.descending = allDescending || ListHas(desc, field);
        column.caseInsensitive = allCaseInsensitive || ListHas(caseIns, field);
        def.columns.push_back(column);
    }
    return def;
}

}  // namespace quorvane
