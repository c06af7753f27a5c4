/*
 * Keeps encoded pages in an unnamed temporary file, each record sealed with AES-GCM under a random
 * 256-bit key that is made in the constructor and kept only in the Cipher object. Append encrypts
 * a record with a nonce built from its record number, writes the ciphertext followed by a 16-byte
 * tag at the current end, and returns where the record starts. Read needs the same offset, plain
 * size and number to read the record back and verify it, so the caller keeps those three values
 * for each record.
 */
#include "reports/render/PageSpillFile.h"

#include <cryptopp/aes.h>
#include <cryptopp/gcm.h>
#include <cryptopp/osrng.h>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace hadr::report {

namespace {

// 32 bytes selects AES-256.
constexpr size_t kKeySize = 32;
// The standard GCM nonce length.
constexpr size_t kNonceSize = 12;

// Follows QDir::tempPath, which honours TMPDIR on Unix-like systems.
std::string TemporaryFolder() {
    return QDir::tempPath().toStdString();
}

// Every I/O or integrity failure ends up here, so callers see one std::runtime_error that names
// the folder.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("The report's pages cannot be kept in " + TemporaryFolder() + ": " + what);
}

// A file in `folder` that only this process can reach: made without a name where the system can, else
// made under a unique name and unlinked at once.
int OpenAnonymous(const std::string& folder) {
#ifdef O_TMPFILE
    // O_TMPFILE makes a file with no directory entry; if the kernel or file system refuses, the
    // named fallback below is used.
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
#endif
    std::string name = folder + "/hadr-pages-XXXXXX";
    // mkostemp replaces the X's with a unique suffix and creates the file exclusively; unlinking
    // it right away leaves the open descriptor as the only way to reach it.
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named < 0) Fail(std::strerror(errno));
    ::unlink(name.c_str());
    return named;
}

// Record numbers are the nonces: each is sealed once under the file's key.
void Nonce(uint64_t number, CryptoPP::byte (&nonce)[kNonceSize]) {
    // The number goes little-endian into the first 8 bytes and the last 4 bytes stay zero, so
    // record 258 gives 02 01 00 00 and so on. Distinct numbers give distinct nonces, which GCM
    // needs under one key.
    std::memset(nonce, 0, sizeof nonce);
    for (int i = 0; i < 8; ++i) nonce[i] = static_cast<CryptoPP::byte>(number >> (8 * i));
}

}  // namespace

// Separate encryption and decryption objects hold the same key; they sit behind a pointer so the
// header needs no Crypto++ includes.
struct PageSpillFile::Cipher {
    CryptoPP::GCM<CryptoPP::AES>::Encryption seal;
    CryptoPP::GCM<CryptoPP::AES>::Decryption open;
};

PageSpillFile::PageSpillFile() : m_cipher(std::make_unique<Cipher>()) {
    CryptoPP::byte key[kKeySize];
    CryptoPP::AutoSeededRandomPool random;
    random.GenerateBlock(key, sizeof key);
    CryptoPP::byte nonce[kNonceSize];
    Nonce(0, nonce);
    // SetKeyWithIV needs a nonce to start with; each Append and Read then passes its own nonce.
    m_cipher->seal.SetKeyWithIV(key, sizeof key, nonce, sizeof nonce);
    m_cipher->open.SetKeyWithIV(key, sizeof key, nonce, sizeof nonce);
    // The key is cleared from the stack once the cipher objects hold it.
    std::memset(key, 0, sizeof key);
    // Opened after the cipher is ready; a failure here throws, so the object is never made.
    m_fd = OpenAnonymous(TemporaryFolder());
}

PageSpillFile::~PageSpillFile() {
    if (m_fd >= 0) ::close(m_fd);
}

uint64_t PageSpillFile::Append(const std::string& bytes, uint64_t number) {
    // A record is the ciphertext, the same length as `bytes`, followed by the tag: 1000 plain
    // bytes take 1016.
    std::string sealed(Sealed(bytes.size()), '\0');
    CryptoPP::byte nonce[kNonceSize];
    Nonce(number, nonce);
    auto* out = reinterpret_cast<CryptoPP::byte*>(sealed.data());
    m_cipher->seal.EncryptAndAuthenticate(out, out + bytes.size(), kTagSize, nonce, sizeof nonce, nullptr, 0,
                                          reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size());
    // Records are laid end to end; m_end moves only after the whole record is written, so a throw
    // leaves Size unchanged.
    const uint64_t offset = m_end;
    size_t done = 0;
    while (done < sealed.size()) {
        // pwrite may write less than asked or be interrupted; the loop resumes at the byte where
        // it stopped, and a call that writes nothing counts as a failure rather than looping
        // forever.
        const ssize_t n = ::pwrite(m_fd, sealed.data() + done, sealed.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail(n < 0 ? std::strerror(errno) : "nothing could be written");
        done += static_cast<size_t>(n);
    }
    m_end += sealed.size();
    return offset;
}

std::string PageSpillFile::Read(uint64_t offset, uint32_t size, uint64_t number) const {
    std::string sealed(Sealed(size), '\0');
    size_t done = 0;
    while (done < sealed.size()) {
        // The same resumable loop as in Append; a read that hits the end of the file means the
        // record is not all there.
        const ssize_t n = ::pread(m_fd, sealed.data() + done, sealed.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail(n < 0 ? std::strerror(errno) : "the file is shorter than what was written");
        done += static_cast<size_t>(n);
    }
    std::string plain(size, '\0');
    CryptoPP::byte nonce[kNonceSize];
    Nonce(number, nonce);
    const auto* in = reinterpret_cast<const CryptoPP::byte*>(sealed.data());
    // Fails when the ciphertext or tag changed, or when the offset, size or number differ from
    // what Append used, since the number is the nonce.
    if (!m_cipher->open.DecryptAndVerify(reinterpret_cast<CryptoPP::byte*>(plain.data()), in + size, kTagSize, nonce,
                                         sizeof nonce, nullptr, 0, in, size))
        Fail("a page was changed on the disk");
    return plain;
}

}  // namespace hadr::report
