#include "store/crypto/CipherCache.h"

#include <string.h>  // explicit_bzero

#include <algorithm>

#include "store/crypto/CipherCodes.h"

namespace quorvane {

struct CipherCache::Entry {
    Entry(uint8_t code, const std::string& pwd) : cipherCode(code), password(pwd) {}
    ~Entry() { explicit_bzero(password.data(), password.size()); }

    const uint8_t cipherCode;
    std::string password;
    std::mutex mutex;  // one user of the cipher at a time: the library keeps scratch state in it
    std::unique_ptr<TCipher> cipher;
};

CipherCache::Lease::Lease(std::shared_ptr<Entry> entry)
    : m_entry(std::move(entry)), m_lock(m_entry->mutex), m_cipher(m_entry->cipher.get()) {}

CipherCache::CipherCache(size_t capacity) : m_capacity(std::max<size_t>(capacity, 1)) {}

CipherCache::~CipherCache() = default;

CipherCache& CipherCache::Shared() {
    static CipherCache cache;
    return cache;
}

std::shared_ptr<CipherCache::Entry> CipherCache::Find(uint8_t cipherCode, const std::string& password) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const std::shared_ptr<Entry>& e) {
        return e->cipherCode == cipherCode && e->password == password;
    });
    if (it == m_entries.end()) return nullptr;
    std::rotate(m_entries.begin(), it, it + 1);  // now the most recently used
    return m_entries.front();
}

CipherCache::Lease CipherCache::Acquire(uint8_t cipherCode, const std::string& password) {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (auto entry = Find(cipherCode, password)) return Lease(std::move(entry));
    }
    // Hashing and keying happen outside the cache lock so other stores' pages are not held up.
    auto fresh = std::make_shared<Entry>(cipherCode, password);
    fresh->cipher = MakeKeyedCipher(cipherCode, password);
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        entry = Find(cipherCode, password);  // another thread may have added it meanwhile
        if (!entry) {
            if (m_entries.size() >= m_capacity) m_entries.pop_back();
            m_entries.insert(m_entries.begin(), fresh);
            entry = std::move(fresh);
        }
    }
    return Lease(std::move(entry));
}

void CipherCache::Clear() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_entries.clear();
}

size_t CipherCache::Size() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_entries.size();
}

}  // namespace quorvane
