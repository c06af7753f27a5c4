/*
 * Makes a fresh, uniquely named folder under TMPDIR, or /tmp when TMPDIR is unset or empty, for
 * the object's life. On destruction it deletes the folder with all its contents.
 */
#include "tests/support/store/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace quorvane::test {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/hadr-test-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated buffer rather
    // than the string's data.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    m_path = buffer.data();
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload leaves cleanup failures ignored, so the destructor never throws.
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace quorvane::test
