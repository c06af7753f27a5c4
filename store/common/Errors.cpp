#include "store/common/Errors.h"

#include <cstdio>

namespace quorvane {

namespace {
std::string WithNativeCode(const std::string& text, int code) {
    char buf[32];
    // Pads to five digits: 30445 stays "30445" and 0 becomes "00000".
    std::snprintf(buf, sizeof buf, "%05d", code);
    return text + " - Native error: " + buf;
}
}  // namespace

EABSException::EABSException(int nativeCode, const std::string& text)
    : std::runtime_error(WithNativeCode(text, nativeCode)), m_nativeCode(nativeCode), m_text(text) {}

std::string EABSEngineError::TextOf(int code) {
    switch (code) {
        case -1:
            return "Error adding record";
        case -2:
            return "Error updating record";
        case -3:
            return "Error deleting record";
        case -4:
            return "Error updating record - record was modified by other process";
        case -5:
            return "Error deleting record - record was modified by other process";
        case -6:
            return "Error updating record - record was deleted by other process";
        case -7:
            return "Error deleting record - record was deleted by other process";
        case -9:
            return "Cannot update record in temporary mode";
        case -10:
            return "Cannot delete record in temporary mode";
        case -11:
            return "Cannot cancel operation in temporary mode";
        case -12:
            return "Record is locked";
        case -13:
            return "Table is locked";
        // Codes without a text of their own, -8 among them, give an empty string.
        default:
            return {};
    }
}

EABSEngineError::EABSEngineError(int code, const std::string& callerText)
    : std::runtime_error("Quorvane Engine Error # " + std::to_string(code) + " " +
                         (code == -8 ? callerText : TextOf(code))),
      m_code(code) {}

EDatabaseError::EDatabaseError(const std::string& componentName, const std::string& message)
    : std::runtime_error(componentName.empty() ? message : componentName + ": " + message), m_message(message) {}

}  // namespace quorvane
