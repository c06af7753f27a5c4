/*
 * Wraps a base file system to make one chosen file operation fail with EIO, or to simulate a crash
 * that leaves each file a random mix of flushed and unflushed data. Reads, writes, truncates and
 * flushes are counted per kind across all files; FailAt or CrashAt arms one future operation, and
 * each wrapped File asks Fires before passing a call to its base File. For each canonical path, a
 * shared Tracked record holds the contents as of the last flush and the open base Files, which
 * Crash rewrites. Revive ends a crash and starts a new generation.
 */
#include "store/platform/FaultInjection.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "store/platform/FileErrors.h"

namespace quorvane {

namespace {
// The unit of crash damage: each run of this many bytes that differs from the durable copy is
// kept, lost or torn separately.
constexpr size_t kSectorSize = 512;

std::string ReadAll(File& file) {
    std::string bytes(file.Size(), '\0');
    // Every caller passes a base File, so these reads are neither counted nor faulted.
    if (!bytes.empty()) file.Read(0, bytes.data(), bytes.size());
    return bytes;
}
}  // namespace

// What the disk holds for sure of one path, and the open base Files on it.
struct FaultInjectionFileSystem::Tracked {
    std::string durable;  // the whole file as the last flush left it
    std::vector<File*> open;
};

namespace {

class FaultInjectionFile : public File {
public:
    FaultInjectionFile(FaultInjectionFileSystem& fs, std::unique_ptr<File> base,
                       std::shared_ptr<FaultInjectionFileSystem::Tracked> tracked)
        : m_fs(fs), m_base(std::move(base)), m_tracked(std::move(tracked)), m_generation(fs.Generation()) {
        // Registering the base File lets Crash write the damaged contents through an open handle.
        m_tracked->open.push_back(m_base.get());
    }
    ~FaultInjectionFile() override { std::erase(m_tracked->open, m_base.get()); }

    void Read(uint64_t offset, void* buffer, size_t n) override {
        BeforeRead(offset, n);
        m_base->Read(offset, buffer, n);
    }
    size_t ReadSome(uint64_t offset, void* buffer, size_t n) override {
        BeforeRead(offset, n);
        return m_base->ReadSome(offset, buffer, n);
    }
    void Write(uint64_t offset, const void* buffer, size_t n) override {
        // When IsDead holds, Fires is not called and the operation goes uncounted. When an armed
        // crash fault fires, Crash runs before the throw, so the write that triggered it never
        // reaches the base.
        if (m_fs.IsDead(m_generation) || m_fs.Fires(FileOperation::kWrite)) {
            if (m_fs.IsCrashFault() && !m_fs.IsDead(m_generation)) m_fs.Crash();
            ThrowFileWrite(Path(), offset, n, offset, -1, FileError::FromErrno(EIO));
        }
        m_base->Write(offset, buffer, n);
    }
    uint64_t Size() override { return m_base->Size(); }
    void Truncate(uint64_t size) override {
        if (m_fs.IsDead(m_generation) || m_fs.Fires(FileOperation::kTruncate)) {
            ThrowFileTruncate(Path(), size, FileError::FromErrno(EIO));
        }
        m_base->Truncate(size);
    }
    void Flush() override {
        if (m_fs.IsDead(m_generation) || m_fs.Fires(FileOperation::kFlush)) {
            if (m_fs.IsCrashFault() && !m_fs.IsDead(m_generation)) m_fs.Crash();
            ThrowFileFlush(Path(), FileError::FromErrno(EIO));
        }
        m_base->Flush();
        // The whole file is re-read into the Tracked record shared by every open of the path, so
        // writes made through any of its handles become durable here.
        m_tracked->durable = ReadAll(*m_base);
    }
    bool TryLockByte(uint64_t offset, bool exclusive) override { return m_base->TryLockByte(offset, exclusive); }
    void UnlockByte(uint64_t offset) override { m_base->UnlockByte(offset); }
    const std::string& Path() const override { return m_base->Path(); }
    bool IsReadOnly() const override { return m_base->IsReadOnly(); }

private:
    void BeforeRead(uint64_t offset, size_t n) {
        if (m_fs.IsDead(m_generation) || m_fs.Fires(FileOperation::kRead)) {
            ThrowFileRead(Path(), offset, n, offset, -1, FileError::FromErrno(EIO));
        }
    }

    FaultInjectionFileSystem& m_fs;
    std::unique_ptr<File> m_base;
    std::shared_ptr<FaultInjectionFileSystem::Tracked> m_tracked;
    uint64_t m_generation;
};

}  // namespace

FaultInjectionFileSystem::FaultInjectionFileSystem(FileSystem& base, uint64_t seed) : m_base(base), m_random(seed) {}
FaultInjectionFileSystem::~FaultInjectionFileSystem() = default;

void FaultInjectionFileSystem::FailAt(FileOperation operation, uint64_t n) {
    // n counts from the next operation of that kind: with 5 writes so far and n = 2, the 6th write
    // passes and the 7th fails; n = 0 never fires, since Fires compares after incrementing.
    m_armedKind = int(operation);
    m_armedAt = m_counts[m_armedKind] + n;
    m_crashFault = false;
    m_fired = false;
}

void FaultInjectionFileSystem::CrashAt(FileOperation operation, uint64_t n) {
    FailAt(operation, n);
    m_crashFault = true;
}

void FaultInjectionFileSystem::Disarm() {
    m_armedKind = -1;
}

uint64_t FaultInjectionFileSystem::Count(FileOperation operation) const {
    return m_counts[int(operation)];
}

size_t FaultInjectionFileSystem::OpenFileCount() const {
    size_t count = 0;
    for (const auto& [path, tracked] : m_files) count += tracked->open.size();
    return count;
}

void FaultInjectionFileSystem::Revive() {
    m_crashed = false;
    ++m_generation;
    Disarm();
}

bool FaultInjectionFileSystem::Fires(FileOperation operation) {
    const uint64_t count = ++m_counts[int(operation)];
    // Every call is counted, fired or not; a fault fires once and then disarms itself.
    if (int(operation) != m_armedKind || count != m_armedAt) return false;
    m_fired = true;
    m_armedKind = -1;
    return true;
}

std::shared_ptr<FaultInjectionFileSystem::Tracked> FaultInjectionFileSystem::TrackedFile(const std::string& path) {
    auto& slot = m_files[m_base.CanonicalPath(path)];
    if (!slot) slot = std::make_shared<Tracked>();
    return slot;
}

// Sector by sector, what was not flushed is kept, lost or torn; the size is kept or lost.
void FaultInjectionFileSystem::Crash() {
    m_crashed = true;
    for (auto& [path, tracked] : m_files) {
        std::unique_ptr<File> own;
        File* file = nullptr;
        for (File* candidate : tracked->open) {
            if (!candidate->IsReadOnly()) file = candidate;
        }
        if (!file) {
            if (!m_base.Exists(path)) continue;
            own = m_base.Open(path, OpenMode::kReadWrite);
            file = own.get();
        }
        const std::string current = ReadAll(*file);
        const std::string& durable = tracked->durable;
        std::string result = durable;
        // A changed size survives with even odds; a kept larger size pads the durable copy with
        // zeros, which lost sectors of the new tail keep.
        const bool keepSize = current.size() == durable.size() || m_random() % 2 == 0;
        result.resize(keepSize ? current.size() : durable.size(), '\0');
        for (size_t at = 0; at < result.size(); at += kSectorSize) {
            const size_t end = std::min(result.size(), at + kSectorSize);
            const size_t newEnd = std::min(end, current.size());
            // Sectors past the current contents keep the durable bytes, and unchanged sectors draw
            // no random number.
            if (newEnd <= at) continue;
            if (current.compare(at, newEnd - at, result, at, newEnd - at) == 0) continue;
            switch (m_random() % 3) {
                case 0:  // kept
                    result.replace(at, newEnd - at, current, at, newEnd - at);
                    break;
                case 1:  // lost
                    break;
                default: {  // torn
                    // The torn sector takes a prefix of 1 to newEnd - at new bytes: for a full
                    // sector at 0, cut runs from 1 to 512, and 512 is the same as keeping it.
                    const size_t cut = at + 1 + m_random() % (newEnd - at);
                    result.replace(at, cut - at, current, at, cut - at);
                }
            }
        }
        // Writing through the base File bypasses counting and faults; the result becomes the new
        // durable copy.
        file->Truncate(result.size());
        if (!result.empty()) file->Write(0, result.data(), result.size());
        tracked->durable = result;
    }
}

std::unique_ptr<File> FaultInjectionFileSystem::Open(const std::string& path, OpenMode mode) {
    auto base = m_base.Open(path, mode);
    // Looked up before TrackedFile, whose insertion would make every path look known.
    const bool known = m_files.count(m_base.CanonicalPath(path)) != 0;
    auto tracked = TrackedFile(path);
    // A file met for the first time is durable as it stands; one met before keeps what is unflushed.
    if (!known) tracked->durable = ReadAll(*base);
    return std::make_unique<FaultInjectionFile>(*this, std::move(base), std::move(tracked));
}

std::unique_ptr<File> FaultInjectionFileSystem::Create(const std::string& path) {
    auto base = m_base.Create(path);
    auto tracked = TrackedFile(path);
    // The durable copy starts empty, so a crash before the first flush can lose every byte
    // written.
    tracked->durable.clear();
    return std::make_unique<FaultInjectionFile>(*this, std::move(base), std::move(tracked));
}

bool FaultInjectionFileSystem::Exists(const std::string& path) {
    return m_base.Exists(path);
}
bool FaultInjectionFileSystem::IsReadOnlyFile(const std::string& path) {
    return m_base.IsReadOnlyFile(path);
}
void FaultInjectionFileSystem::Remove(const std::string& path) {
    m_base.Remove(path);
    // Files still open keep their Tracked through the shared pointer, but OpenFileCount and Crash
    // no longer see them.
    m_files.erase(m_base.CanonicalPath(path));
}
void FaultInjectionFileSystem::Rename(const std::string& from, const std::string& to) {
    m_base.Rename(from, to);
    auto it = m_files.find(m_base.CanonicalPath(from));
    if (it != m_files.end()) {
        // The entry moves with its durable copy and replaces any entry already at the target path.
        m_files[m_base.CanonicalPath(to)] = std::move(it->second);
        m_files.erase(m_base.CanonicalPath(from));
    }
}
std::string FaultInjectionFileSystem::CanonicalPath(const std::string& path) {
    return m_base.CanonicalPath(path);
}
void FaultInjectionFileSystem::CopyPermissions(const std::string& from, const std::string& to) {
    m_base.CopyPermissions(from, to);
}

}  // namespace quorvane
