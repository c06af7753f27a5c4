/*
 * Maps declared field types to their names, storage types and record widths through the
 * FieldTypeFacts tables, and reads type names back in any letter case, aliases included. Field and
 * index look-ups on a TableSchema also ignore letter case. MakeIndexDef turns ";"-separated field
 * lists and whole-index flags into IndexDef columns.
 */
#include "store/file/Schema.h"

#include <strings.h>

#include <array>

#include "store/file/FieldTypeFacts.h"

namespace quorvane {

namespace {

// Other names by which a declared type is known.
struct TypeAlias {
    const char* name;
    FieldType type;
};
// FieldTypeFromName tries these only after every name in the facts table, so a name found in both
// resolves to the table's type.
constexpr std::array<TypeAlias, 6> kTypeAliases{{
    {"VARCHAR", FieldType::kString},
    {"BOOLEAN", FieldType::kBoolean},
    {"INT", FieldType::kInteger},
    {"DOUBLE", FieldType::kFloat},
    {"AUTOINCINTEGER", FieldType::kAutoInc},
    {"BIGINT", FieldType::kLargeInt},
}};

bool SameName(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::vector<std::string> SplitFieldList(const std::string& list) {
    std::vector<std::string> names;
    std::string current;
    auto flush = [&] {
        // Only spaces are trimmed, not tabs. A piece that is empty or all spaces is dropped, so
        // "A; ;B;" gives {"A", "B"}.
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
    // Flushes the text after the last ";". An empty list gives no names.
    flush();
    return names;
}

bool ListHas(const std::vector<std::string>& names, const std::string& name) {
    // Letter case is ignored, as in the lookups of TableSchema.
    for (const auto& n : names)
        if (SameName(n, name)) return true;
    return false;
}

}  // namespace

StorageType StorageTypeOf(FieldType type) {
    return FieldTypeFactsOf(type).storage;
}

const char* FieldTypeName(FieldType type) {
    const FieldTypeFacts* facts = FindFieldTypeFacts(type);
    // Falls back to "UNKNOWN" rather than throwing when the type has no facts entry.
    return facts ? facts->name : "UNKNOWN";
}

std::optional<FieldType> FieldTypeFromName(const std::string& name) {
    for (const FieldTypeFacts& facts : FieldTypeFactsTable())
        if (SameName(name, facts.name)) return facts.type;
    for (const auto& alias : kTypeAliases)
        if (SameName(name, alias.name)) return alias.type;
    return std::nullopt;
}

uint32_t FieldWidth(FieldType type, uint32_t size) {
    const FieldTypeFacts& facts = FieldTypeFactsOf(type);
    // A nonzero fixed width wins. Otherwise size plus one unit is multiplied by unitWidth, e.g.
    // size 10 with unitWidth 2 gives 22 bytes.
    return facts.width ? facts.width : (size + 1) * facts.unitWidth;
}

bool IsBlobStorage(StorageType storage) {
    const FieldTypeFacts* facts = FindStorageFacts(storage);
    // A storage code with no facts entry counts as not blob.
    return facts != nullptr && facts->Blob();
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
    // A primary index is always unique, whatever `unique` says.
    def.unique = unique || primary;
    def.primary = primary;
    const auto desc = SplitFieldList(descFields);
    const auto caseIns = SplitFieldList(caseInsFields);
    // Columns follow the order of `fields`. A name listed twice gives two columns, and names in
    // the desc or case lists that are not in `fields` are ignored.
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
