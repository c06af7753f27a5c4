/*
 * Maps a normalised store path to the password that store carries. Every insert, lookup and erase
 * goes through Key, so two spellings of one file meet in one entry.
 */
#include "core/StorePasswords.h"

#include <filesystem>
#include <system_error>

namespace hadr {

std::string StorePasswords::Key(const std::string& storePath) {
    // An empty path gives an empty key, so all empty paths share one entry.
    if (storePath.empty()) return {};
    std::error_code error;
    // A relative path is made absolute against the current directory; if that fails, the text is
    // kept as given.
    std::filesystem::path path = std::filesystem::absolute(storePath, error);
    if (error) path = storePath;
    // Symbolic links are followed where the file exists, so that two names of one file share a key.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    // If canonicalising fails, the lexically normalised path is used, so "/x/a/./b/../c" still
    // keys as "/x/a/c".
    return (error ? path.lexically_normal() : canonical).string();
}

void StorePasswords::Remember(const std::string& storePath, const std::string& password) {
    m_passwords[Key(storePath)] = password;
}

void StorePasswords::Forget(const std::string& storePath) {
    m_passwords.erase(Key(storePath));
}

std::optional<std::string> StorePasswords::Find(const std::string& storePath) const {
    auto it = m_passwords.find(Key(storePath));
    if (it == m_passwords.end()) return std::nullopt;
    return it->second;
}

std::string StorePasswords::CarriedOr(const std::string& storePath, const std::string& fallback) const {
    return Find(storePath).value_or(fallback);
}

bool StorePasswords::SameStore(const std::string& a, const std::string& b) {
    return Key(a) == Key(b);
}

}  // namespace hadr
