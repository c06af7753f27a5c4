// Test helpers for the page manager suites: a file system that wraps another one and records or
// breaks what the page manager does to its files, and byte-level access to a store file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/common/Errors.h"
#include "store/platform/File.h"

namespace quorvane::test {

class FaultFileSystem : public FileSystem {
public:
    explicit FaultFileSystem(FileSystem& base) : m_base(base) {}

    // The file reports the read-only attribute and cannot be opened for writing.
    bool readOnlyAttribute = false;
    // Writes (and truncations) allowed before every further one fails; negative: no limit.
    int64_t writesAllowed = -1;
    // What happened through every file of this file system.
    uint64_t writes = 0;
    uint64_t flushes = 0;
    std::vector<uint64_t> readOffsets;

    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override;
    std::unique_ptr<File> Create(const std::string& path) override { return Wrap(m_base.Create(path)); }
    bool Exists(const std::string& path) override { return m_base.Exists(path); }
    bool IsReadOnlyFile(const std::string& path) override { return readOnlyAttribute || m_base.IsReadOnlyFile(path); }
    void Remove(const std::string& path) override { m_base.Remove(path); }
    void Rename(const std::string& from, const std::string& to) override { m_base.Rename(from, to); }
    std::string CanonicalPath(const std::string& path) override { return m_base.CanonicalPath(path); }

    void CountWrite(const std::string& path);

private:
    std::unique_ptr<File> Wrap(std::unique_ptr<File> file);
    FileSystem& m_base;
};

class FaultFile : public File {
public:
    FaultFile(FaultFileSystem& fs, std::unique_ptr<File> base) : m_fs(fs), m_base(std::move(base)) {}
    void Read(uint64_t offset, void* buffer, size_t n) override {
        m_fs.readOffsets.push_back(offset);
        m_base->Read(offset, buffer, n);
    }
    size_t ReadSome(uint64_t offset, void* buffer, size_t n) override {
        m_fs.readOffsets.push_back(offset);
        return m_base->ReadSome(offset, buffer, n);
    }
    void Write(uint64_t offset, const void* buffer, size_t n) override {
        m_fs.CountWrite(Path());
        m_base->Write(offset, buffer, n);
    }
    uint64_t Size() override { return m_base->Size(); }
    void Truncate(uint64_t size) override {
        m_fs.CountWrite(Path());
        m_base->Truncate(size);
    }
    void Flush() override {
        ++m_fs.flushes;
        m_base->Flush();
    }
    bool TryLockByte(uint64_t offset, bool exclusive) override { return m_base->TryLockByte(offset, exclusive); }
    void UnlockByte(uint64_t offset) override { m_base->UnlockByte(offset); }
    const std::string& Path() const override { return m_base->Path(); }
    bool IsReadOnly() const override { return m_base->IsReadOnly(); }

private:
    FaultFileSystem& m_fs;
    std::unique_ptr<File> m_base;
};

inline void FaultFileSystem::CountWrite(const std::string& path) {
    if (writesAllowed >= 0 && writes >= uint64_t(writesAllowed)) {
        throw EABSException(native::kFileWrite, "Cannot Write to file: '" + path + "' (injected failure)");
    }
    ++writes;
}

inline std::unique_ptr<File> FaultFileSystem::Open(const std::string& path, OpenMode mode) {
    if (readOnlyAttribute && mode != OpenMode::kReadOnly) {
        throw EABSException(native::kFileOpen, "Cannot open file:'" + path + "' Error code: 5. ErrorMessage: denied");
    }
    return Wrap(m_base.Open(path, mode));
}

inline std::unique_ptr<File> FaultFileSystem::Wrap(std::unique_ptr<File> file) {
    return std::make_unique<FaultFile>(*this, std::move(file));
}

// The whole content of a file, and writing bytes into it, bypassing any page manager.
inline std::vector<uint8_t> FileBytes(FileSystem& fs, const std::string& path) {
    auto file = fs.Open(path, OpenMode::kReadOnly);
    std::vector<uint8_t> bytes(file->Size());
    if (!bytes.empty()) file->Read(0, bytes.data(), bytes.size());
    return bytes;
}

inline void PutFileBytes(FileSystem& fs, const std::string& path, uint64_t offset, const std::vector<uint8_t>& bytes) {
    auto file = fs.Open(path, OpenMode::kReadWrite);
    file->Write(offset, bytes.data(), bytes.size());
}

inline void WriteWholeFile(FileSystem& fs, const std::string& path, const std::vector<uint8_t>& bytes) {
    auto file = fs.Create(path);
    if (!bytes.empty()) file->Write(0, bytes.data(), bytes.size());
}

}  // namespace quorvane::test

#include <gtest/gtest.h>

#include "store/file/Catalogue.h"
#include "store/file/PageManager.h"

namespace quorvane::test {

// A new store file as the store makes one: the pager's blocks, then the catalogue (system directory,
// connection slots, empty table list), committed.
inline std::unique_ptr<PageManager> CreateStoreFile(FileSystem& fs, const std::string& path,
                                                    const PageManager::CreateOptions& options = {}) {
    std::unique_ptr<PageManager> pm = PageManager::Create(fs, path, options);
    Catalogue::Create(*pm, 500);
    pm->Commit();
    return pm;
}

// The pager's faults, then the catalogue's.
inline std::vector<std::string> StoreFileFaults(PageManager& pm) {
    std::vector<std::string> faults;
    pm.Check(faults);
    try {
        Catalogue::Load(pm).Check(pm, faults);
    } catch (const EABSException& e) {
        faults.push_back("Catalogue: " + e.Text());
    }
    return faults;
}

// A store file on the memory file system, seen through a FaultFileSystem.
class StoreFixture : public ::testing::Test {
protected:
    std::unique_ptr<FileSystem> m_memory = NewMemoryFileSystem();
    FaultFileSystem m_fs{*m_memory};
    const std::string m_path = "/store.abs";

    std::unique_ptr<PageManager> CreateStore(const std::string& password = {}, uint16_t pageSize = 4096,
                                             uint16_t extentPageCount = 8, uint8_t cipher = 0) {
        PageManager::CreateOptions options;
        options.password.password = password;
        options.password.cipherCode = cipher;
        options.pageSize = pageSize;
        options.extentPageCount = extentPageCount;
        return CreateStoreFile(m_fs, m_path, options);
    }
    std::unique_ptr<PageManager> OpenStore(const std::string& password = {}, bool readOnly = false) {
        PageManager::OpenOptions options;
        options.password.password = password;
        options.readOnly = readOnly;
        return PageManager::Open(m_fs, m_path, options);
    }
    // The native code of the EABSException the call throws, 0 when it throws none.
    template <typename Call>
    static int NativeCodeOf(Call&& call, std::string* text = nullptr) {
        try {
            call();
        } catch (const EABSException& e) {
            if (text) *text = e.Text();
            return e.NativeCode();
        }
        return 0;
    }
    static std::vector<std::string> Faults(PageManager& pm) { return StoreFileFaults(pm); }
    std::vector<uint8_t> Bytes() { return FileBytes(*m_memory, m_path); }
};

}  // namespace quorvane::test
