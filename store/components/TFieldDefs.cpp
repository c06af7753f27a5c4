/*
 * Field definitions are kept in order of addition, and lookups compare names with SameName.
 */
#include "store/components/TFieldDefs.h"

#include "store/components/NameLists.h"

namespace quorvane {

TFieldDef& TFieldDefs::Add(const std::string& name, TFieldType dataType, uint32_t size, bool required) {
    TFieldDef def;
    def.Name = name;
    def.DataType = dataType;
    def.Size = size;
    def.Required = required;
    // The number is taken before the push, so the third definition added gets 3. After Clear,
    // numbering restarts at 1.
    def.FieldNo = Count() + 1;
    m_defs.push_back(def);
    return m_defs.back();
}

int TFieldDefs::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < m_defs.size(); ++i) {
        if (SameName(m_defs[i].Name, name)) return static_cast<int>(i);
    }
    return -1;
}

const TFieldDef* TFieldDefs::Find(const std::string& name) const {
    int i = IndexOf(name);
    return i < 0 ? nullptr : &m_defs[static_cast<size_t>(i)];
}

}  // namespace quorvane
