// The framework's field definitions of a dataset: name, type, size, required flag. Filled from the table
// when a dataset opens; filled by the program before TABSTable::CreateTable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/components/FieldTypes.h"

namespace quorvane {

struct TFieldDef {
    std::string Name;
    TFieldType DataType = ftUnknown;
    uint32_t Size = 0;
    bool Required = false;
    int FieldNo = 0;  // position from 1 within the definitions
};

class TFieldDefs {
public:
    TFieldDef& Add(const std::string& name, TFieldType dataType, uint32_t size = 0, bool required = false);
    void Clear() { m_defs.clear(); }
    int Count() const { return static_cast<int>(m_defs.size()); }
    TFieldDef& operator[](int i) { return m_defs.at(static_cast<size_t>(i)); }
    const TFieldDef& operator[](int i) const { return m_defs.at(static_cast<size_t>(i)); }
    // Case-insensitive; -1 / nullptr when absent.
    int IndexOf(const std::string& name) const;
    const TFieldDef* Find(const std::string& name) const;
    auto begin() const { return m_defs.begin(); }
    auto end() const { return m_defs.end(); }

private:
    std::vector<TFieldDef> m_defs;
};

}  // namespace quorvane
