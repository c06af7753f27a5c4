/*
 * Converts lines from Windows-1252 to UTF-8 and buffers them, writing the buffer at a running
 * offset into a temporary file once it holds 64 KiB or more. Finish flushes the file and renames
 * it over the target. The destructor deletes the temporary file only while it is still open.
 */
#include "analysis/TextFileOut.h"

#include "store/platform/Windows1252.h"

namespace hadr {

namespace {

constexpr size_t kWriteChunk = 1 << 16;

}  // namespace

TextFileOut::TextFileOut(quorvane::FileSystem& fs, std::string path)
    : m_fs(fs), m_path(std::move(path)), m_temporaryPath(m_path + ".tmp") {
    m_file = m_fs.Create(m_temporaryPath);
}

TextFileOut::~TextFileOut() {
    if (!m_file) return;
    // The file is closed before it is removed.
    m_file.reset();
    try {
        m_fs.Remove(m_temporaryPath);
    } catch (...) {
    }
}

void TextFileOut::WriteLine(std::string_view line) {
    m_buffer += quorvane::Windows1252ToUtf8(line);
    m_buffer += "\r\n";
    if (m_buffer.size() >= kWriteChunk) WriteBuffer();
}

void TextFileOut::WriteBuffer() {
    if (m_buffer.empty()) return;
    m_file->Write(m_written, m_buffer.data(), m_buffer.size());
    m_written += m_buffer.size();
    m_buffer.clear();
}

void TextFileOut::Finish() {
    WriteBuffer();
    m_file->Flush();
    // The file is released before the rename.
    m_file.reset();
    m_fs.Rename(m_temporaryPath, m_path);
}

std::string FolderFile(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    // Example: "out/" and "out" both give "out/a.txt" for the name "a.txt".
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

}  // namespace hadr
