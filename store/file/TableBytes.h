// Little-endian append and read of the small structures a table keeps in internal files (metadata,
// counters). ByteReader throws EABSException(kInvalidDatabaseFormat) when the content ends early.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/common/Bytes.h"
#include "store/common/Errors.h"

namespace quorvane {

class ByteWriter {
public:
    template <typename T>
    void Put(T v) {
        size_t at = m_bytes.size();
        m_bytes.resize(at + sizeof v);
        StoreLE<T>(m_bytes.data() + at, v);
    }
    void PutBytes(const std::string& s) { m_bytes.insert(m_bytes.end(), s.begin(), s.end()); }
    // A name: length byte and up to 255 characters.
    void PutShortString(const std::string& s) {
        size_t n = s.size() > 255 ? 255 : s.size();
        Put<uint8_t>(static_cast<uint8_t>(n));
        m_bytes.insert(m_bytes.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    }
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

class ByteReader {
public:
    explicit ByteReader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}

    template <typename T>
    T Get() {
        Need(sizeof(T));
        T v = LoadLE<T>(m_bytes.data() + m_at);
        m_at += sizeof(T);
        return v;
    }
    std::string GetBytes(size_t n) {
        Need(n);
        std::string s(reinterpret_cast<const char*>(m_bytes.data() + m_at), n);
        m_at += n;
        return s;
    }
    std::string GetShortString() { return GetBytes(Get<uint8_t>()); }
    bool AtEnd() const { return m_at == m_bytes.size(); }

private:
    void Need(size_t n) const {
        if (m_bytes.size() - m_at < n) throw EABSException(native::kInvalidDatabaseFormat, "Invalid database format");
    }
    const std::vector<uint8_t>& m_bytes;
    size_t m_at = 0;
};

}  // namespace quorvane
