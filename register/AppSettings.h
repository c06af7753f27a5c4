// Settings of the program that are not kept in a store.
//
// builtinPassword: the password every connection of the data module carries until start-up gives it
// the real one. It used to be a literal in the connection definitions; it is one named setting here,
// read from the environment variable HADR_BUILTIN_PASSWORD and "tabvrunk26" when that is unset, so an
// installation can change it without touching code. No store the system creates depends on it.
#pragma once

#include <string>

namespace hadr {

inline constexpr const char* kBuiltinPasswordVariable = "HADR_BUILTIN_PASSWORD";
inline constexpr const char* kDefaultBuiltinPassword = "tabvrunk26";

struct AppSettings {
    std::string builtinPassword = kDefaultBuiltinPassword;

    // The settings as the environment gives them (an empty variable counts as unset).
    static AppSettings FromEnvironment();
};

}  // namespace hadr
