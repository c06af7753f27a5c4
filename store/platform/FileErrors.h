// The engine's file-error exceptions, shared by every FileSystem implementation so that a
// memory file fails with the same texts and codes as a disk file.
//
// A FileError is the operating system's code and text. Two conditions carry Windows' codes,
// because the engine's texts were written around them: the end of the file (38, "Reached the
// end of the file.") and a sharing violation (32). Every other error carries errno and its text.
#pragma once

#include <cstdint>
#include <string>

namespace quorvane {

struct FileError {
    int code = 0;
    std::string message;

    static FileError FromErrno(int errnoValue);
    static FileError EndOfFile();
    static FileError SharingViolation();
};

// Each throws EABSException with the native code named after it.
[[noreturn]] void ThrowFileOpen(const std::string& path, const FileError& error);
[[noreturn]] void ThrowFileCreate(const std::string& path, const FileError& error);
[[noreturn]] void ThrowFileBlankName();
// position and count describe the request; filePosition is where the transfer stopped, fileSize
// the size of the file at the time (-1 when unknown).
[[noreturn]] void ThrowFileRead(const std::string& path, uint64_t position, uint64_t count, uint64_t filePosition,
                                int64_t fileSize, const FileError& error);
[[noreturn]] void ThrowFileWrite(const std::string& path, uint64_t position, uint64_t count, uint64_t filePosition,
                                 int64_t fileSize, const FileError& error);
[[noreturn]] void ThrowFileTruncate(const std::string& path, uint64_t size, const FileError& error);
[[noreturn]] void ThrowFileFlush(const std::string& path, const FileError& error);
[[noreturn]] void ThrowFileRemove(const std::string& path, const FileError& error);
[[noreturn]] void ThrowFileRename(const std::string& from, const std::string& to, const FileError& error);

// A name made only of blanks (or empty) cannot name a file.
bool IsBlankFileName(const std::string& path);

}  // namespace quorvane
