// The parameters of a query: named values, looked up without regard to case.
#pragma once

#include <string>
#include <vector>

#include "store/common/Value.h"

namespace quorvane {

struct TParam {
    std::string Name;
    quorvane::Value Value;
};

class TParams {
public:
    TParam& Add(const std::string& name, const quorvane::Value& value = {});
    void Clear() { m_params.clear(); }
    int Count() const { return static_cast<int>(m_params.size()); }
    TParam& operator[](int i) { return m_params.at(static_cast<size_t>(i)); }
    const TParam& operator[](int i) const { return m_params.at(static_cast<size_t>(i)); }
    TParam* FindParam(const std::string& name);
    // EDatabaseError "Parameter 'X' not found" when absent.
    TParam& ParamByName(const std::string& name);

private:
    std::vector<TParam> m_params;
};

}  // namespace quorvane
