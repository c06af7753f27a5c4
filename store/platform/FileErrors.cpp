/*
 * Builds the engine's file-error exceptions. Each Throw function formats one fixed text from the
 * path, the request and a FileError, then throws EABSException with the native code of its kind. A
 * FileError either carries errno with the C library's text for it, or is one of two fixed
 * conditions with Windows codes that the memory and POSIX file systems report for a short read and
 * a refused share mode.
 */
#include "store/platform/FileErrors.h"

#include <cstring>

#include "store/common/Errors.h"
#include "store/common/Format.h"

namespace quorvane {

namespace {

constexpr int kWindowsSharingViolation = 32;
constexpr int kWindowsHandleEof = 38;

// The GNU strerror_r returns the text; it may or may not use the buffer.
std::string ErrnoText(int errnoValue) {
    // The text is copied into the returned std::string before buffer goes out of scope, whichever
    // of the two the call points into.
    char buffer[256];
    return strerror_r(errnoValue, buffer, sizeof buffer);
}

// Lets 64-bit unsigned positions match the %lld in Format; a value above the signed maximum prints
// as negative, so UINT64_MAX shows as -1.
long long Signed(uint64_t value) {
    return static_cast<long long>(value);
}

}  // namespace

FileError FileError::FromErrno(int errnoValue) {
    return {errnoValue, ErrnoText(errnoValue)};
}

FileError FileError::EndOfFile() {
    // Used when a read stops short without an error, as in Read of both file systems when fewer
    // than n bytes remain.
    return {kWindowsHandleEof, "Reached the end of the file."};
}

FileError FileError::SharingViolation() {
    return {kWindowsSharingViolation,
            "The process cannot access the file because it is being used by another process."};
}

void ThrowFileOpen(const std::string& path, const FileError& error) {
    throw EABSException(native::kFileOpen, Format("Cannot open file:'%s' Error code: %d. ErrorMessage: %s",
                                                  path.c_str(), error.code, error.message.c_str()));
}

void ThrowFileCreate(const std::string& path, const FileError& error) {
    throw EABSException(native::kFileCreate, Format("Cannot create file: '%s' Error code: %d. ErrorMessage: %s",
                                                    path.c_str(), error.code, error.message.c_str()));
}

void ThrowFileBlankName() {
    throw EABSException(native::kFileBlankName, "Cannot create file with blank FileName");
}

// fileSize is already signed and is cast directly, so the -1 given when the size could not be read
// prints as -1.
void ThrowFileRead(const std::string& path, uint64_t position, uint64_t count, uint64_t filePosition, int64_t fileSize,
                   const FileError& error) {
    throw EABSException(native::kFileRead,
                        Format("Cannot Read from file: '%s' Position = %lld, Count = %lld, FilePosition = %lld, "
                               "FileSize = %lld, ErrorCode:%d. ErrorMessage: %s",
                               path.c_str(), Signed(position), Signed(count), Signed(filePosition),
                               static_cast<long long>(fileSize), error.code, error.message.c_str()));
}

// The POSIX Write passes offset plus the bytes already written as filePosition, so a write failing
// after 4096 of 8192 bytes at offset 0 reports FilePosition = 4096.
void ThrowFileWrite(const std::string& path, uint64_t position, uint64_t count, uint64_t filePosition, int64_t fileSize,
                    const FileError& error) {
    throw EABSException(native::kFileWrite,
                        Format("Cannot Write to file: '%s' Position = %lld, Count = %lld, FilePosition = %lld, "
                               "FileSize = %lld, ErrorCode:%d. ErrorMessage: %s",
                               path.c_str(), Signed(position), Signed(count), Signed(filePosition),
                               static_cast<long long>(fileSize), error.code, error.message.c_str()));
}

void ThrowFileTruncate(const std::string& path, uint64_t size, const FileError& error) {
    throw EABSException(native::kFileTruncate, Format("Cannot Truncate File '%s' to %lld bytes. ErrorCode:%d. "
                                                      "ErrorMessage: %s",
                                                      path.c_str(), Signed(size), error.code, error.message.c_str()));
}

void ThrowFileFlush(const std::string& path, const FileError& error) {
    throw EABSException(native::kFileFlush, Format("Cannot flush file buffers for file: '%s'. ErrorCode:%d. "
                                                   "ErrorMessage: %s",
                                                   path.c_str(), error.code, error.message.c_str()));
}

void ThrowFileRemove(const std::string& path, const FileError& error) {
    throw EABSException(native::kFileRemove, Format("Cannot delete file '%s'. ErrorCode:%d. ErrorMessage: %s",
                                                    path.c_str(), error.code, error.message.c_str()));
}

void ThrowFileRename(const std::string& from, const std::string& to, const FileError& error) {
    throw EABSException(native::kFileRename, Format("Cannot rename file '%s' to '%s'. ErrorCode:%d. ErrorMessage: %s",
                                                    from.c_str(), to.c_str(), error.code, error.message.c_str()));
}

bool IsBlankFileName(const std::string& path) {
    // An empty name has no character outside the set, so find_first_not_of gives npos and it
    // counts as blank; only spaces and tabs count, so " a" or a newline is not blank.
    return path.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace quorvane
