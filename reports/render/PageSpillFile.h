// Where prepared pages go once memory holds its share: a temporary file that no other program can
// read. The file has no name (it is unlinked as soon as it is open), so it goes away with the program
// however the program ends; and what is written is sealed with AES-GCM under a key made for this file
// and held only in memory, so the register's texts never lie on the disk in the clear and a page changed
// behind the program's back is refused rather than shown.
//
// The folder is the system's temporary folder (TMPDIR). Failures throw std::runtime_error with a message
// for the user.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace hadr::report {

class PageSpillFile {
public:
    PageSpillFile();
    ~PageSpillFile();
    PageSpillFile(const PageSpillFile&) = delete;
    PageSpillFile& operator=(const PageSpillFile&) = delete;

    // Seals and appends `bytes` as record `number` (each number once); gives the record's offset. The
    // record takes Sealed(bytes.size()) bytes of the file.
    uint64_t Append(const std::string& bytes, uint64_t number);
    // Record `number` of `size` plain bytes at `offset`, checked and opened.
    std::string Read(uint64_t offset, uint32_t size, uint64_t number) const;

    static uint64_t Sealed(uint64_t size) { return size + kTagSize; }
    uint64_t Size() const { return m_end; }

private:
    static constexpr uint32_t kTagSize = 16;
    struct Cipher;

    int m_fd = -1;
    uint64_t m_end = 0;
    std::unique_ptr<Cipher> m_cipher;
};

}  // namespace hadr::report
