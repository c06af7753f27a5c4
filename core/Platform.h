// What the core asks of the machine it runs on: the machine id, the computer and user names, the Caps
// Lock state and the program folder. LinuxPlatform is the real one; tests use a fixed double.
//
// Machine id: the 32-bit id of the system volume as "%.4X-%.4X" (high 16 bits first). Here that is the
// file-system id of "/" (statvfs f_fsid); when it cannot be read, a hash of /etc/machine-id takes its
// place, and failing that of the host name. Nothing here throws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace hadr {

class Platform {
public:
    virtual ~Platform() = default;
    // The id of the volume of the given drive; where there are no drive letters the system volume's.
    virtual std::string MachineId(char drive = 'C') const = 0;
    virtual std::string ComputerName() const = 0;  // empty when unavailable
    virtual std::string UserName() const = 0;      // "Unknown" when unavailable
    virtual bool CapsLockOn() const = 0;
    // The current directory at the time of the call, without a trailing separator (except for the root).
    virtual std::string CurrentDirectory() const = 0;
    // The first character of the current directory: the drive letter on platforms that have them
    // ("/" here, which never matches a letter).
    char DriveLetter() const;
};

// "%.4X-%.4X" of a 32-bit value, high half first: 0x1A2B3C4D gives "1A2B-3C4D".
std::string FormatMachineId(uint32_t value);

class LinuxPlatform : public Platform {
public:
    std::string MachineId(char drive = 'C') const override;
    std::string ComputerName() const override;
    std::string UserName() const override;
    // Off unless a probe is installed (the Qt layer supplies the X11 keyboard indicator).
    bool CapsLockOn() const override;
    std::string CurrentDirectory() const override;

    void SetCapsLockProbe(std::function<bool()> probe) { m_capsLockProbe = std::move(probe); }

private:
    std::function<bool()> m_capsLockProbe;
};

}  // namespace hadr
