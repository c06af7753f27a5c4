#include "store/file/PageManager.h"

#include <algorithm>
#include <cstring>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/crypto/Checksum.h"
#include "store/crypto/CipherCodes.h"
#include "store/file/PageEncryption.h"
#include "store/file/PageManagerImpl.h"
#include "store/platform/System.h"

namespace quorvane {

namespace {
constexpr uint64_t kControlBlockOffset = kFileHeaderSize;
constexpr uint64_t kLockBlockOffset = kFileHeaderSize + kControlBlockSize;
constexpr uint64_t kNextObjectOffset = 376;
constexpr double kOldestCurrentVersion = 2.99;
constexpr int kLockRetryDelayMs = 20;
constexpr int kDefaultLockRetries = 4500;
constexpr size_t kSearchWindow = 10000;
// Pages written by one call of File::Write at commit.
constexpr size_t kPagesPerWrite = 64;

int g_lockRetries = kDefaultLockRetries;

[[noreturn]] void ThrowReadOnly() {
    throw EABSException(native::kStoreReadOnly, "Cannot write to a database opened in read-only mode");
}

[[noreturn]] void ThrowInvalidFormat() {
    throw EABSException(native::kInvalidDatabaseFormat, "Invalid database format");
}

bool TryLockWithRetries(File& file, uint64_t offset) {
    for (int attempt = 0; attempt < g_lockRetries; ++attempt) {
        if (file.TryLockByte(offset, true)) return true;
        if (attempt + 1 < g_lockRetries) SleepMilliseconds(kLockRetryDelayMs);
    }
    return false;
}

// Read-only detection: the read-only attribute, no opening for writing, or a first byte that cannot be
// read and written back. Writing the byte back leaves the file as it was.
bool CanWrite(FileSystem& fs, const std::string& path) {
    if (fs.IsReadOnlyFile(path)) return false;
    try {
        std::unique_ptr<File> probe = fs.Open(path, OpenMode::kReadWrite);
        uint8_t first = 0;
        probe->Read(0, &first, 1);
        probe->Write(0, &first, 1);
    } catch (const EABSException&) {
        return false;
    }
    return true;
}

// Where the store begins: at 0 when the file starts with a plausible header, else at the first
// plausible header found by reading windows that overlap by the signature's length, else at 0 (and
// the signature check then reports what the file starts with).
uint64_t FindStart(File& file) {
    const size_t sigLength = FileHeader::kSignatureLength;
    auto plausibleAt = [&](uint64_t offset) {
        uint8_t bytes[FileHeader::kEncodedLength];
        if (file.ReadSome(offset, bytes, sizeof bytes) != sizeof bytes) return false;
        FileHeader h;
        h.DecodeFrom(bytes);
        return h.IsPlausible();
    };
    if (plausibleAt(0)) return 0;
    std::vector<uint8_t> window(kSearchWindow);
    for (uint64_t position = 0;; position += kSearchWindow - sigLength) {
        size_t n = file.ReadSome(position, window.data(), window.size());
        auto end = window.begin() + n;
        for (auto it = std::search(window.begin(), end, kStoreSignature, kStoreSignature + sigLength); it != end;
             it = std::search(it + 1, end, kStoreSignature, kStoreSignature + sigLength)) {
            uint64_t found = position + uint64_t(it - window.begin());
            if (found > 0 && plausibleAt(found)) return found;
        }
        if (n < window.size()) break;
    }
    return 0;
}
}  // namespace

// ---- Impl ----

void PageManager::Impl::SetUpMaps() {
    geometry.emplace(header.pageSize, header.extentPageCount);
    maps = std::make_unique<FreeSpaceMaps>(*geometry, header, *this);
}

FileHeader PageManager::Impl::ReadHeaderFromFile() {
    uint8_t bytes[FileHeader::kEncodedLength];
    file->Read(start, bytes, sizeof bytes);
    FileHeader h;
    h.DecodeFrom(bytes);
    return h;
}

void PageManager::Impl::WriteHeaderToFile(const FileHeader& h) {
    uint8_t bytes[FileHeader::kEncodedLength];
    h.EncodeTo(bytes);
    file->Write(start, bytes, sizeof bytes);
}

void PageManager::Impl::CheckAddressable(uint32_t pageNo) const {
    if (pageNo == 0xFFFFFFFFu) {
        throw EABSException(native::kInvalidPageNo, Format("Invalid PageNo = %d", int32_t(pageNo)));
    }
    if (pageNo >= header.pageCount) {
        throw EABSException(native::kPageNotAddressable, Format("Page: %d cannot be addressed. TotalPageCount=%d",
                                                                int(pageNo), int(header.pageCount)));
    }
}

void PageManager::Impl::ReadFromFile(uint32_t pageNo, std::vector<uint8_t>& bytes) {
    bytes.resize(header.pageSize);
    file->Read(PageOffset(pageNo), bytes.data(), bytes.size());
    PageType type = static_cast<PageType>(LoadLE<uint16_t>(bytes.data() + Page::kType));
    if (header.IsEncrypted() && IsEncryptedPageType(type)) {
        UnsealPage(bytes.data(), header.pageSize, pageNo, password.password);
    }
}

PageRef PageManager::Impl::FreshPage(uint32_t pageNo, PageType type) {
    auto page = std::make_shared<Page>();
    page->number = pageNo;
    page->Initialise(header.pageSize, type);
    return page;
}

PageRef PageManager::Impl::Read(uint32_t pageNo) {
    CheckAddressable(pageNo);
    if (PageRef cached = cache.Find(pageNo)) return cached;
    PageRef page;
    if (pageNo >= freshFrom) {
        page = FreshPage(pageNo, PageType::kEmpty);
    } else {
        page = cache.TakeSpare();
        if (!page) page = std::make_shared<Page>();
        page->number = pageNo;
        ReadFromFile(pageNo, page->bytes);
    }
    cache.AddMissed(page);
    return page;
}

uint32_t PageManager::Impl::WriteCounterOf(uint32_t pageNo) {
    if (PageRef cached = cache.Find(pageNo)) return cached->WriteCounter();
    if (pageNo >= freshFrom) return 0;
    uint8_t bytes[4];
    file->Read(PageOffset(pageNo) + Page::kWriteCounter, bytes, sizeof bytes);
    return LoadLE<uint32_t>(bytes);
}

PageRef PageManager::Impl::NewMapPage(uint32_t pageNo, PageType type) {
    PageRef page = FreshPage(pageNo, type);
    cache.AddDirty(page);
    return page;
}

void PageManager::Impl::LockHeader() {
    if (headerLocks++ > 0) return;
    if (!TryLockWithRetries(*file, start + kHeaderLockByte)) {
        headerLocks = 0;
        throw EABSException(native::kDatabaseLocked, "Database is locked");
    }
}

void PageManager::Impl::UnlockHeader() {
    if (headerLocks == 0) return;
    if (--headerLocks == 0) file->UnlockByte(start + kHeaderLockByte);
}

bool PageManager::Impl::RollBackInterruptedCommit() {
    std::unique_ptr<File> writer;
    return Journal::RollBackIfHot(*fs, *file, path, [&]() -> File* {
        if (!readOnly) return file.get();
        // A reader rolls back too, through a handle of its own, when the store may be written: it
        // holds the header lock, so no writer is in a commit, and it only puts back what the
        // interrupted commit changed. Only a store that cannot be written stays locked away.
        if (!CanWrite(*fs, path)) return nullptr;
        writer = fs->Open(path, OpenMode::kReadWrite);
        return writer.get();
    });
}

void PageManager::Impl::Sync() {
    if (inTransaction) return;  // the header lock is ours: nobody else has committed
    LockHeader();
    FileHeader onDisk;
    bool rolledBack = false;
    try {
        onDisk = ReadHeaderFromFile();
        // State 1 with nobody holding the header lock: a writer died in its commit. Pages read
        // meanwhile may be halves of its commit, so the cache goes too.
        if (onDisk.state != kStateClosed && RollBackInterruptedCommit()) {
            rolledBack = true;
            onDisk = ReadHeaderFromFile();
        }
    } catch (...) {
        UnlockHeader();
        throw;
    }
    UnlockHeader();
    if (!rolledBack && onDisk.commitCounter == committed.commitCounter && onDisk.pageCount == committed.pageCount) {
        return;
    }
    cache.Clear();
    committed = header = onDisk;
    freshFrom = header.pageCount;
}

void PageManager::Impl::BeginChange() {
    if (readOnly) ThrowReadOnly();
    if (inTransaction) return;
    LockHeader();
    try {
        Sync();
    } catch (...) {
        UnlockHeader();
        throw;
    }
    inTransaction = true;
}

void PageManager::Impl::EndTransaction() {
    if (!inTransaction) return;
    inTransaction = false;
    UnlockHeader();
}

bool PageManager::Impl::HasChanges() const {
    return cache.HasDirty() || header.pageCount != committed.pageCount ||
           header.lastUsedPage != committed.lastUsedPage || freshFrom != committed.pageCount;
}

void PageManager::Impl::ForgetChanges() {
    // Clean pages go too: a caller may have changed a page in place and failed before MarkDirty.
    cache.Clear();
    header = committed;
    freshFrom = committed.pageCount;
}

void PageManager::Impl::WritePages() {
    const uint32_t pageSize = header.pageSize;
    const bool encrypted = header.IsEncrypted();
    const uint8_t cipher = control.cipherCode;

    // New pages nobody wrote to are written empty, so that every page of the file carries a header.
    // They all have the same bytes, made (and encrypted) once.
    std::vector<uint8_t> emptyPage;
    if (freshFrom < header.pageCount) {
        Page empty;
        empty.Initialise(pageSize, PageType::kEmpty);
        StoreLE<uint32_t>(empty.bytes.data() + Page::kWriteCounter, 1);
        emptyPage.resize(pageSize);
        if (encrypted) {
            SealPage(empty, cipher, password.password, emptyPage.data());
        } else {
            emptyPage = empty.bytes;
        }
    }

    std::vector<uint8_t> run;
    uint64_t runStart = 0;
    uint32_t nextInRun = 0;
    auto flushRun = [&] {
        if (!run.empty()) file->Write(runStart, run.data(), run.size());
        run.clear();
    };
    auto append = [&](uint32_t pageNo) -> uint8_t* {
        if (run.empty() || pageNo != nextInRun || run.size() >= kPagesPerWrite * pageSize) {
            flushRun();
            runStart = PageOffset(pageNo);
        }
        nextInRun = pageNo + 1;
        run.resize(run.size() + pageSize);
        return run.data() + run.size() - pageSize;
    };
    auto writeDirty = [&](Page& page) {
        StoreLE<uint32_t>(page.bytes.data() + Page::kWriteCounter, NextWriteCounter(page.WriteCounter()));
        uint8_t* out = append(page.number);
        if (encrypted && IsEncryptedPageType(page.Type())) {
            SealPage(page, cipher, password.password, out);
        } else {
            std::memcpy(out, page.bytes.data(), pageSize);
        }
    };

    const auto& dirty = cache.Dirty();
    auto d = dirty.begin();
    for (uint32_t fresh = freshFrom; fresh < header.pageCount; ++fresh) {
        for (; d != dirty.end() && d->first < fresh; ++d) writeDirty(*d->second);
        if (d != dirty.end() && d->first == fresh) continue;
        std::memcpy(append(fresh), emptyPage.data(), pageSize);
    }
    for (; d != dirty.end(); ++d) writeDirty(*d->second);
    flushRun();
}

void PageManager::Impl::RemoveSpentJournal() noexcept {
    // Only under the header lock, so no writer of another process is in its commit; one attempt,
    // since closing must not wait. A journal still hot stays for the next open.
    try {
        const std::string journal = Journal::PathFor(path);
        if (readOnly || !fs->Exists(journal) || !file->TryLockByte(start + kHeaderLockByte, true)) return;
        JournalImage image;
        try {
            if (!Journal::Read(*fs, path, image)) fs->Remove(journal);
        } catch (...) {
        }
        file->UnlockByte(start + kHeaderLockByte);
    } catch (...) {
    }
}

void PageManager::Impl::JournalOfCommit() {
    const uint64_t originalLength = file->Size();
    // Pages wholly in the file that the commit writes (dirty ones, new ones below the old end) or cuts.
    auto inFile = [&](uint32_t pageNo) { return PageOffset(pageNo) + header.pageSize <= originalLength; };
    std::vector<uint32_t> pages;
    const auto& dirty = cache.Dirty();
    auto d = dirty.begin();
    for (; d != dirty.end() && d->first < freshFrom; ++d) {
        if (inFile(d->first)) pages.push_back(d->first);
    }
    for (uint32_t pageNo = freshFrom; inFile(pageNo); ++pageNo) pages.push_back(pageNo);

    journalBuffer.Start(start, originalLength, header.pageSize, pages.size());
    file->Read(start, journalBuffer.Head(), kPagesOffset);
    // Neighbouring pages are read with one call each run, then put in their entries.
    const size_t pageSize = header.pageSize;
    std::vector<uint8_t> run;
    for (size_t i = 0; i < pages.size();) {
        size_t n = 1;
        while (i + n < pages.size() && n < kPagesPerWrite && pages[i + n] == pages[i] + n) ++n;
        if (n == 1) {
            file->Read(PageOffset(pages[i]), journalBuffer.Entry(i, pages[i]), pageSize);
        } else {
            run.resize(n * pageSize);
            file->Read(PageOffset(pages[i]), run.data(), run.size());
            for (size_t k = 0; k < n; ++k)
                std::memcpy(journalBuffer.Entry(i + k, pages[i + k]), run.data() + k * pageSize, pageSize);
        }
        i += n;
    }
}

// ---- PageManager ----

PageManager::PageManager() : m_impl(std::make_unique<Impl>()) {}

PageManager::~PageManager() {
    if (!m_impl || !m_impl->file) return;
    // Uncommitted changes are forgotten; nothing is written at close.
    m_impl->ForgetChanges();
    m_impl->EndTransaction();
    while (m_impl->headerLocks > 0) m_impl->UnlockHeader();
    m_impl->RemoveSpentJournal();
}

void PageManager::SetLockRetriesForTesting(int retries) {
    g_lockRetries = retries > 0 ? retries : kDefaultLockRetries;
}

bool PageManager::TryLockHeaderOf(File& file, uint64_t start) {
    return TryLockWithRetries(file, start + kHeaderLockByte);
}

uint64_t PageManager::FindStoreStart(File& file) {
    return FindStart(file);
}

}  // namespace quorvane

namespace quorvane {

std::unique_ptr<PageManager> PageManager::Create(FileSystem& fs, const std::string& path,
                                                 const CreateOptions& options) {
    if (options.pageSize < kMinPageSize || options.extentPageCount == 0) ThrowInvalidFormat();
    // A code that names no cipher would leave the pages of a store flagged encrypted in plain text.
    if (options.password.cipherCode > kMaxCipherCode) {
        throw EABSException(native::kInvalidCipherCode, Format("Invalid cipher code %d. Cipher codes are 0 to %d",
                                                               options.password.cipherCode, kMaxCipherCode));
    }
    std::unique_ptr<PageManager> pm(new PageManager());
    Impl& m = *pm->m_impl;
    m.fs = &fs;
    m.path = path;
    m.password = options.password;
    const bool encrypted = !options.password.password.empty();
    m.header = FileHeader::ForNewStore(options.pageSize, options.extentPageCount, encrypted);
    if (encrypted) {
        m.control.cipherCode = options.password.cipherCode;
        RandomBytes(m.control.checkBlock.data(), m.control.checkBlock.size());
        m.control.checkSum = StoreChecksum(m.control.checkBlock.data(), m.control.checkBlock.size());
        EncryptData(m.control.cipherCode, m.control.checkBlock.data(), m.control.checkBlock.size(),
                    options.password.password);
    }
    m.file = fs.Create(path);
    // A journal left beside an earlier file of this name belongs to that file.
    if (fs.Exists(Journal::PathFor(path))) fs.Remove(Journal::PathFor(path));

    std::vector<uint8_t> blocks(kPagesOffset, 0);
    m.header.EncodeTo(blocks.data());
    m.control.EncodeTo(blocks.data() + kControlBlockOffset);
    StoreLE<uint16_t>(blocks.data() + kLockBlockOffset, kLockBlockSize);
    StoreLE<uint32_t>(blocks.data() + kNextObjectOffset, 0);
    m.file->Write(0, blocks.data(), blocks.size());
    m.committed = m.header;
    m.freshFrom = 0;
    m.SetUpMaps();
    return pm;
}

std::unique_ptr<PageManager> PageManager::Open(FileSystem& fs, const std::string& path, const OpenOptions& options) {
    std::unique_ptr<PageManager> pm(new PageManager());
    Impl& m = *pm->m_impl;
    m.fs = &fs;
    m.path = path;
    m.password = options.password;
    m.readOnly = options.readOnly || (fs.Exists(path) && !CanWrite(fs, path));
    m.file = fs.Open(path, m.readOnly          ? OpenMode::kReadOnly
                           : options.exclusive ? OpenMode::kExclusive
                                               : OpenMode::kReadWrite);
    m.start = FindStart(*m.file);
    m.LockHeader();
    // A commit that did not finish is undone before anything of the store is believed.
    m.RollBackInterruptedCommit();

    uint8_t bytes[kPagesOffset] = {};
    size_t got = m.file->ReadSome(m.start, bytes, sizeof bytes);
    m.header.DecodeFrom(bytes);
    if (!m.header.HasSignature()) {
        std::string found(reinterpret_cast<const char*>(bytes), std::min(got, FileHeader::kSignatureLength));
        throw EABSException(
            native::kInvalidFileFormat,
            Format("Invalid file format. Found signature: '%s', expected: '%s'", found.c_str(), kStoreSignature));
    }
    if (got < sizeof bytes || m.header.pageSize < kMinPageSize || m.header.extentPageCount == 0) ThrowInvalidFormat();

    m.control.DecodeFrom(bytes + kControlBlockOffset);
    if (m.header.IsEncrypted()) {
        auto check = m.control.checkBlock;
        DecryptData(m.control.cipherCode, check.data(), check.size(), options.password.password);
        if (StoreChecksum(check.data(), check.size()) != m.control.checkSum) {
            throw EABSException(native::kIncorrectPassword, "Cannot open database because incorrect password");
        }
    }
    if (m.control.size != kControlBlockSize) ThrowInvalidFormat();
    // A page count the file cannot hold is damage: believed, it would send every walk over the pages
    // (and the next growth of the file) up to billions of pages far.
    if (m.file->Size() < m.ExpectedFileSize(m.header.pageCount)) ThrowInvalidFormat();

    m.committed = m.header;
    m.freshFrom = m.header.pageCount;
    m.SetUpMaps();
    m.UnlockHeader();
    return pm;
}

uint32_t PageManager::PageSize() const {
    return m_impl->header.pageSize;
}
uint16_t PageManager::ExtentPageCount() const {
    return m_impl->header.extentPageCount;
}
uint32_t PageManager::PageCount() const {
    return m_impl->header.pageCount;
}
int32_t PageManager::LastUsedPage() const {
    return m_impl->header.lastUsedPage;
}
uint32_t PageManager::CommitCounter() const {
    return m_impl->committed.commitCounter;
}
uint8_t PageManager::StateByte() const {
    return m_impl->committed.state;
}
double PageManager::FileVersion() const {
    return m_impl->committed.version;
}
bool PageManager::IsEncrypted() const {
    return m_impl->header.IsEncrypted();
}
uint8_t PageManager::CipherCode() const {
    return m_impl->control.cipherCode;
}
bool PageManager::IsReadOnly() const {
    return m_impl->readOnly;
}
bool PageManager::NeedsRepair() const {
    return m_impl->committed.state != kStateClosed || m_impl->committed.version <= kOldestCurrentVersion;
}
uint64_t PageManager::StartOffset() const {
    return m_impl->start;
}
const std::string& PageManager::Path() const {
    return m_impl->path;
}
const std::string& PageManager::Password() const {
    return m_impl->password.password;
}
File& PageManager::GetFile() {
    return *m_impl->file;
}

PageRef PageManager::ReadPage(uint32_t pageNo) {
    return m_impl->Read(pageNo);
}

PageRef PageManager::AllocatePage(PageType type) {
    Impl& m = *m_impl;
    m.BeginChange();
    uint32_t pageNo = m.maps->Allocate();
    uint32_t counter = m.WriteCounterOf(pageNo);
    PageRef page = m.FreshPage(pageNo, type);
    StoreLE<uint32_t>(page->bytes.data() + Page::kWriteCounter, counter);
    m.cache.AddDirty(page);
    return page;
}

void PageManager::MarkDirty(const PageRef& page) {
    if (!page) return;
    Impl& m = *m_impl;
    try {
        m.BeginChange();
        m.CheckAddressable(page->number);
    } catch (...) {
        // The page may have been changed in place: the cache must not keep that change.
        m.cache.Remove(page->number);
        throw;
    }
    m.cache.AddDirty(page);
}

void PageManager::ReleasePage(uint32_t pageNo) {
    Impl& m = *m_impl;
    m.BeginChange();
    const uint32_t before = m.header.pageCount;
    m.maps->Release(pageNo);
    if (m.header.pageCount < before) {
        m.cache.RemoveFrom(m.header.pageCount);
        m.freshFrom = std::min(m.freshFrom, m.header.pageCount);
    }
    if (pageNo < m.header.pageCount) {
        // A free page is written empty: its old content (and whatever a stale reader finds) is gone.
        uint32_t counter = m.WriteCounterOf(pageNo);
        PageRef empty = m.FreshPage(pageNo, PageType::kEmpty);
        StoreLE<uint32_t>(empty->bytes.data() + Page::kWriteCounter, counter);
        m.cache.AddDirty(empty);
    }
}

std::vector<uint8_t> PageManager::ReadRawPage(uint32_t pageNo) {
    Impl& m = *m_impl;
    m.CheckAddressable(pageNo);
    std::vector<uint8_t> bytes(m.header.pageSize);
    m.file->Read(m.PageOffset(pageNo), bytes.data(), bytes.size());
    return bytes;
}

bool PageManager::IsPageInUse(uint32_t pageNo) {
    return m_impl->maps->InUse(pageNo);
}

bool PageManager::IsMapPage(uint32_t pageNo, uint32_t pageSize, uint16_t extentPageCount) {
    return MapGeometry(pageSize, extentPageCount).IsMapPage(pageNo);
}

void PageManager::Commit() {
    Impl& m = *m_impl;
    if (!m.inTransaction) return;
    if (!m.HasChanges()) {
        m.EndTransaction();
        return;
    }
    try {
        if (m.ReadHeaderFromFile().commitCounter != m.committed.commitCounter) {
            throw EABSException(native::kModifiedExternally,
                                "Cannot write changes. Database file was modified by external application");
        }
    } catch (...) {
        Rollback();
        throw;
    }
    FileHeader done = m.header;
    try {
        // Nothing of the store is overwritten before its original bytes are safe in the journal.
        m.JournalOfCommit();
        Journal::Write(*m.fs, m.path, m.journalBuffer);
        m.journalBuffer.Trim();
        // State 1 tells the other processes that a commit is under way. It needs no flush of its own:
        // after a crash the flushed journal alone marks the commit as interrupted (every opening rolls
        // back a complete journal, whatever the state byte says).
        FileHeader marking = m.committed;
        marking.state = kStateCommitting;
        m.WriteHeaderToFile(marking);
        m.WritePages();
        // Also cuts what an earlier failed commit may have left past the end.
        const uint64_t size = m.ExpectedFileSize(m.header.pageCount);
        if (m.header.pageCount < m.committed.pageCount || m.file->Size() > size) m.file->Truncate(size);
        done.commitCounter = m.committed.commitCounter + 1;
        done.state = kStateClosed;
        m.WriteHeaderToFile(done);
        m.file->Flush();
        // The moment of commit.
        Journal::Invalidate(*m.fs, m.path);
    } catch (...) {
        m.ForgetChanges();
        // The journal puts the store back as it was; when that fails too, the next open (or the next
        // operation of another connection) does it, and until then the state byte says what happened.
        bool restored = false;
        try {
            restored = m.RollBackInterruptedCommit() || m.ReadHeaderFromFile().state == kStateClosed;
        } catch (...) {
        }
        if (!restored) m.committed.state = m.header.state = kStateCommitting;
        m.EndTransaction();
        throw;
    }
    m.header = m.committed = done;
    m.freshFrom = done.pageCount;
    m.cache.MarkAllClean();
    m.EndTransaction();
}

void PageManager::Rollback() {
    m_impl->ForgetChanges();
    m_impl->EndTransaction();
}

bool PageManager::HasChanges() const {
    return m_impl->inTransaction && m_impl->HasChanges();
}

void PageManager::SyncWithFile() {
    m_impl->Sync();
}

uint32_t PageManager::NextObjectNumber() {
    Impl& m = *m_impl;
    const uint64_t lockByte = m.start + kNextObjectLockByte;
    if (!TryLockWithRetries(*m.file, lockByte)) {
        throw EABSException(native::kNextObjectIdLocked, "Cannot get NextObjectID. File area is Locked.");
    }
    uint32_t next;
    try {
        uint8_t bytes[4];
        m.file->Read(m.start + kNextObjectOffset, bytes, sizeof bytes);
        uint32_t last = LoadLE<uint32_t>(bytes);
        if (m.readOnly) {
            // Nothing is written; a random step keeps numbers of this process apart from the last one given.
            next = last + 1 + RandomBelow(9999);
        } else {
            next = last + 1;
            StoreLE<uint32_t>(bytes, next);
            m.file->Write(m.start + kNextObjectOffset, bytes, sizeof bytes);
        }
    } catch (...) {
        m.file->UnlockByte(lockByte);
        throw;
    }
    m.file->UnlockByte(lockByte);
    return next;
}

void PageManager::TruncateFreeTail() {
    Impl& m = *m_impl;
    m.BeginChange();
    uint32_t newCount = uint32_t(m.header.lastUsedPage + 1);
    if (newCount < m.header.pageCount) {
        m.maps->Cut(newCount);
        m.cache.RemoveFrom(newCount);
        m.freshFrom = std::min(m.freshFrom, newCount);
    }
    Commit();
}

void PageManager::LockHeader() {
    m_impl->LockHeader();
}
void PageManager::UnlockHeader() {
    m_impl->UnlockHeader();
}

}  // namespace quorvane
