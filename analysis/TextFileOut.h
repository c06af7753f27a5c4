// A text file the system writes for the user (PatternText.txt, WordExt.txt): made beside its target
// under a temporary name, one line at a time as UTF-8 with CR LF line ends, and renamed into place by
// Finish. A file that is not finished (an error stopped the work) is removed, and the former file
// stays as it was.
//
// Lines are Windows-1252 bytes. The file system is not owned and must outlive the object. Creating,
// writing and renaming raise the file system's errors (EABSException with its file-error texts).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "store/platform/File.h"

namespace hadr {

class TextFileOut {
public:
    // Creates the temporary file beside `path` (an existing one is truncated).
    TextFileOut(quorvane::FileSystem& fs, std::string path);
    ~TextFileOut();
    TextFileOut(const TextFileOut&) = delete;
    TextFileOut& operator=(const TextFileOut&) = delete;

    void WriteLine(std::string_view line);
    // Writes what is buffered, makes it durable and renames the file into place.
    void Finish();
    const std::string& Path() const { return m_path; }

private:
    void WriteBuffer();

    quorvane::FileSystem& m_fs;
    std::string m_path;
    std::string m_temporaryPath;
    std::unique_ptr<quorvane::File> m_file;
    std::string m_buffer;
    uint64_t m_written = 0;
};

// `folder` joined with `name` by "/"; `name` alone when the folder is empty.
std::string FolderFile(const std::string& folder, const std::string& name);

}  // namespace hadr
