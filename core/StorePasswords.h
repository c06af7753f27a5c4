// The password each store file carries now, as far as this run knows it: the one that opened it, or
// the one a password change gave it. Every reconnection of a store uses it, so that a store is never
// opened with a password read from a settings row that another store (or a Save not yet followed by a
// password change) holds.
//
// Keyed by the file's absolute, normalised path, so that one file reached by two paths (the
// configuration store serving as the data store) is one entry. Passwords live here in memory for the
// length of the run only; nothing here writes or shows them.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace hadr {

class StorePasswords {
public:
    void Remember(const std::string& storePath, const std::string& password);
    void Forget(const std::string& storePath);
    std::optional<std::string> Find(const std::string& storePath) const;
    // The known password, else `fallback`.
    std::string CarriedOr(const std::string& storePath, const std::string& fallback) const;

    // Whether two paths name the same store file (their keys are equal).
    static bool SameStore(const std::string& a, const std::string& b);

private:
    static std::string Key(const std::string& storePath);

    std::map<std::string, std::string> m_passwords;
};

}  // namespace hadr
