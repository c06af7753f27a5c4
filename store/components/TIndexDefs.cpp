/*
 * Converts between the string-based index definitions and the engine's IndexDef, and keeps a list
 * searchable by name or by leading key fields.
 */
#include "store/components/TIndexDefs.h"

#include "store/components/NameLists.h"

namespace quorvane {

IndexDef TIndexDef::ToIndexDef() const {
    return MakeIndexDef(Name, Fields, DescFields, CaseInsFields, (Options & ixUnique) != 0, (Options & ixPrimary) != 0,
                        (Options & ixDescending) != 0, (Options & ixCaseInsensitive) != 0);
}

// Only ixUnique and ixPrimary are set here. Descending order and case-insensitivity come back per
// column in DescFields and CaseInsFields.
TIndexDef TIndexDef::FromIndexDef(const IndexDef& def) {
    TIndexDef out;
    out.Name = def.name;
    std::vector<std::string> fields, desc, caseIns;
    for (const IndexColumn& column : def.columns) {
        fields.push_back(column.fieldName);
        // A column can land in all three lists when it is both descending and case-insensitive.
        if (column.descending) desc.push_back(column.fieldName);
        if (column.caseInsensitive) caseIns.push_back(column.fieldName);
    }
    out.Fields = JoinNameList(fields);
    out.DescFields = JoinNameList(desc);
    out.CaseInsFields = JoinNameList(caseIns);
    if (def.unique) out.Options |= ixUnique;
    if (def.primary) out.Options |= ixPrimary;
    return out;
}

TIndexDef& TIndexDefs::Add(const std::string& name, const std::string& fields, TIndexOptions options) {
    TIndexDef def;
    def.Name = name;
    def.Fields = fields;
    def.Options = options;
    m_defs.push_back(def);
    return m_defs.back();
}

TIndexDef& TIndexDefs::Add(TIndexDef def) {
    m_defs.push_back(std::move(def));
    return m_defs.back();
}

int TIndexDefs::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < m_defs.size(); ++i) {
        if (SameName(m_defs[i].Name, name)) return static_cast<int>(i);
    }
    return -1;
}

// This is a prefix match in list order. "A;B" finds an index on "a;b;c" but not one on "B;A" or
// "A" alone.
int TIndexDefs::IndexOfFields(const std::string& fields) const {
    std::vector<std::string> wanted = SplitNameList(fields);
    // An empty field list never matches.
    if (wanted.empty()) return -1;
    for (size_t i = 0; i < m_defs.size(); ++i) {
        std::vector<std::string> have = SplitNameList(m_defs[i].Fields);
        // An index with fewer key fields is skipped, which also keeps have[k] in range.
        if (have.size() < wanted.size()) continue;
        bool match = true;
        for (size_t k = 0; k < wanted.size() && match; ++k) match = SameName(have[k], wanted[k]);
        if (match) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace quorvane
