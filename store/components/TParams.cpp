/*
 * Parameters are kept in the order added. FindParam returns the first whose name matches by
 * SameName, so a later duplicate name is never found by name.
 */
#include "store/components/TParams.h"

#include "store/common/Errors.h"
#include "store/components/NameLists.h"

namespace quorvane {

TParam& TParams::Add(const std::string& name, const quorvane::Value& value) {
    m_params.push_back({name, value});
    return m_params.back();
}

TParam* TParams::FindParam(const std::string& name) {
    for (TParam& param : m_params) {
        if (SameName(param.Name, name)) return &param;
    }
    return nullptr;
}

TParam& TParams::ParamByName(const std::string& name) {
    TParam* param = FindParam(name);
    // The dataset-name part of the error is left empty.
    if (param == nullptr) throw EDatabaseError("", "Parameter '" + name + "' not found");
    return *param;
}

}  // namespace quorvane
