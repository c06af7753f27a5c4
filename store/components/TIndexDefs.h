// The framework's index definitions of a table: name, key fields (";"-separated), the fields that sort
// descending, the fields compared without regard to case, and the whole-index options. Loaded from the
// table when it opens; filled by the program before TABSTable::CreateTable.
#pragma once

#include <string>
#include <vector>

#include "store/file/Schema.h"

namespace quorvane {

using TIndexOptions = unsigned;
inline constexpr TIndexOptions ixPrimary = 1;
inline constexpr TIndexOptions ixUnique = 2;
inline constexpr TIndexOptions ixDescending = 4;
inline constexpr TIndexOptions ixCaseInsensitive = 8;

struct TIndexDef {
    std::string Name;
    std::string Fields;
    std::string DescFields;
    std::string CaseInsFields;
    TIndexOptions Options = 0;

    // The engine's definition (columns with their flags).
    IndexDef ToIndexDef() const;
    static TIndexDef FromIndexDef(const IndexDef& def);
};

class TIndexDefs {
public:
    TIndexDef& Add(const std::string& name, const std::string& fields, TIndexOptions options = 0);
    TIndexDef& Add(TIndexDef def);
    void Clear() { m_defs.clear(); }
    int Count() const { return static_cast<int>(m_defs.size()); }
    TIndexDef& operator[](int i) { return m_defs.at(static_cast<size_t>(i)); }
    const TIndexDef& operator[](int i) const { return m_defs.at(static_cast<size_t>(i)); }
    // Case-insensitive; -1 when absent.
    int IndexOf(const std::string& name) const;
    // The first index whose leading key fields are the given ";"-separated fields (any letter case);
    // -1 when none.
    int IndexOfFields(const std::string& fields) const;
    auto begin() const { return m_defs.begin(); }
    auto end() const { return m_defs.end(); }

private:
    std::vector<TIndexDef> m_defs;
};

}  // namespace quorvane
