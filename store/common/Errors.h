// Exceptions of the engine.
//  - EABSException: an engine error; its message is the text followed by
//    " - Native error: " and the five-digit native code.
//  - EABSEngineError: a record operation of a cursor ended with a negative result code.
//  - EDatabaseError: component-level misuse ("Database name missing"...), prefixed by the
//    component's name and ": " when the component has one.
#pragma once

#include <stdexcept>
#include <string>

#include "store/common/NativeErrors.h"

namespace quorvane {

class EABSException : public std::runtime_error {
public:
    EABSException(int nativeCode, const std::string& text);
    int NativeCode() const { return m_nativeCode; }
    // The text without the " - Native error: NNNNN" suffix.
    const std::string& Text() const { return m_text; }

private:
    int m_nativeCode;
    std::string m_text;
};

class EABSEngineError : public std::runtime_error {
public:
    // code is one of -1..-13; for -8 the caller supplies the text.
    explicit EABSEngineError(int code, const std::string& callerText = {});
    int Code() const { return m_code; }
    static std::string TextOf(int code);

private:
    int m_code;
};

class EDatabaseError : public std::runtime_error {
public:
    EDatabaseError(const std::string& componentName, const std::string& message);
    const std::string& Message() const { return m_message; }

private:
    std::string m_message;
};

// Raised by the cipher layer; the store's callers turn it into a failed EncryptData/DecryptData.
class ECipherException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace quorvane
