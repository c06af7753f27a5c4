/*
 * Answers machine questions for Linux. MachineId tries three sources in turn: the root
 * filesystem's id, then a hash of /etc/machine-id, then a hash of the host name. Each result is
 * formatted as two groups of four hex digits. The user name comes from the password database, and
 * the current directory is read with a buffer that grows as needed. The Caps Lock state comes from
 * an optional probe.
 */
#include "core/Platform.h"

#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>

namespace hadr {

namespace {

// FNV-1a folds a text into the 32 bits a volume serial number has.
uint32_t Hash32(std::string_view text) {
    // These are the 32-bit FNV offset basis and prime; each byte is XORed in before the multiply.
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

std::optional<uint32_t> RootFileSystemId() {
    struct statvfs info {};
    if (statvfs("/", &info) != 0) return std::nullopt;
    // Folds the high and low halves of f_fsid into 32 bits. An id of 0 is treated as unavailable,
    // so MachineId falls back to the next source.
    uint32_t id = static_cast<uint32_t>(info.f_fsid) ^ static_cast<uint32_t>(uint64_t{info.f_fsid} >> 32);
    if (id == 0) return std::nullopt;
    return id;
}

std::optional<std::string> MachineIdFile() {
    std::ifstream in("/etc/machine-id");
    std::string line;
    if (!in || !std::getline(in, line) || line.empty()) return std::nullopt;
    return line;
}

}  // namespace

char Platform::DriveLetter() const {
    std::string folder = CurrentDirectory();
    // Returns the first character of the current directory, or '\0' when it cannot be read.
    return folder.empty() ? '\0' : folder.front();
}

std::string FormatMachineId(uint32_t value) {
    char text[16];
    // The ".4" precision pads each half to four hex digits, so 0x12AB34CD gives "12AB-34CD". Nine
    // characters and the terminator fit in the buffer.
    std::snprintf(text, sizeof text, "%.4X-%.4X", static_cast<unsigned>(value >> 16),
                  static_cast<unsigned>(value & 0xFFFF));
    return text;
}

std::string LinuxPlatform::MachineId(char /*drive*/) const {
    // There are no drive letters here: every drive means the system volume.
    if (auto id = RootFileSystemId()) return FormatMachineId(*id);
    if (auto file = MachineIdFile()) return FormatMachineId(Hash32(*file));
    return FormatMachineId(Hash32(ComputerName()));
}

std::string LinuxPlatform::ComputerName() const {
    char name[256] = {};
    // Passing one byte less than the buffer keeps a final NUL, even if the host name is cut short.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string LinuxPlatform::UserName() const {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may return -1 when it has no limit, and then a 16384-byte buffer is used.
    std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_name == nullptr || *found->pw_name == '\0')
        return "Unknown";
    return found->pw_name;
}

bool LinuxPlatform::CapsLockOn() const {
    return m_capsLockProbe ? m_capsLockProbe() : false;
}

std::string LinuxPlatform::CurrentDirectory() const {
    std::string buffer(4096, '\0');
    // On ERANGE the buffer doubles and the call is repeated. Any other error gives an empty
    // string.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    // Trims the buffer to the path's length so no padding NULs remain.
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

}  // namespace hadr
