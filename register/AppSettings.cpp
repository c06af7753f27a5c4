/*
 * Takes the built-in password from the environment; a missing or empty variable keeps the default.
 */
#include "register/AppSettings.h"

#include <cstdlib>

namespace hadr {

AppSettings AppSettings::FromEnvironment() {
    AppSettings settings;
    if (const char* value = std::getenv(kBuiltinPasswordVariable); value != nullptr && *value != '\0')
        settings.builtinPassword = value;
    return settings;
}

}  // namespace hadr
