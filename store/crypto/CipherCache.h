// A small, bounded, thread-safe cache of keyed ciphers per (password, cipher code), so that reading
// and writing a page does not hash the password and schedule the key every time. The cached object is
// exactly the one MakeKeyedCipher (CipherCodes.h) makes, so the bytes produced are the same.
//
// Ownership: the cache owns its entries; a Lease shares ownership of one entry and holds that entry's
// lock, so a cipher is used by one thread at a time and survives eviction while leased. The cache
// keeps copies of the passwords it was asked for and wipes them when an entry goes. A thread must
// end its lease before it asks for the same (password, code) again, or it waits on itself.
// Errors: Acquire throws what MakeKeyedCipher throws (ECipherException) and std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "store/crypto/Cipher.h"

namespace quorvane {

class CipherCache {
public:
    static constexpr size_t kDefaultCapacity = 8;

    struct Entry;

    class Lease {
    public:
        Lease(Lease&&) noexcept = default;
        Lease& operator=(Lease&&) = delete;  // would drop the old entry while its lock is held
        const TCipher& Cipher() const { return *m_cipher; }

    private:
        friend class CipherCache;
        explicit Lease(std::shared_ptr<Entry> entry);
        std::shared_ptr<Entry> m_entry;  // declared before the lock: unlocked first, released last
        std::unique_lock<std::mutex> m_lock;
        const TCipher* m_cipher;
    };

    explicit CipherCache(size_t capacity = kDefaultCapacity);
    ~CipherCache();
    CipherCache(const CipherCache&) = delete;
    CipherCache& operator=(const CipherCache&) = delete;

    // The keyed cipher of (code, password), locked for the caller until the lease ends. The most
    // recently used entries stay; the least recently used one goes when the cache is full.
    Lease Acquire(uint8_t cipherCode, const std::string& password);
    void Clear();
    size_t Size() const;

    // The process-wide cache behind EncryptData and DecryptData.
    static CipherCache& Shared();

private:
    std::shared_ptr<Entry> Find(uint8_t cipherCode, const std::string& password);  // under m_mutex

    const size_t m_capacity;
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<Entry>> m_entries;  // most recently used first
};

}  // namespace quorvane
