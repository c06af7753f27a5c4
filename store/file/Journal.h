// The rollback journal of a store file: `<store file>-journal` in the same folder.
//
// Before a commit overwrites any page of the store, Write() puts in the journal the original bytes
// (as in the file, so encrypted pages stay encrypted and rolling back needs no password) of every page
// the commit will overwrite or cut, the store's first 380 bytes and its original length, each with a
// checksum, and flushes it. Invalidate() wipes the journal's header and flushes: that is the moment of
// commit. The journal file stays in place between commits and is overwritten by the next one.
//
// Layout: a 64-byte header (signature, salt, page size, start of the store in its file, original
// length, page count, checksum of the header), the 380 first bytes, then per page its number, a
// checksum and its bytes. Every checksum mixes in the salt, chosen anew per commit, so that what an
// earlier commit left in the file never passes for part of this one. A journal is complete when its
// header and every entry check; a journal that is not complete was never flushed whole, so its commit
// never touched the store.
//
// RollBackIfHot() is called by whoever holds the store's header lock (so no writer is active), be it
// a writer or a reader: it writes the pages and first bytes of a complete journal back, restores the
// length, flushes, wipes and removes the journal. A wiped journal that the folder does not let us
// remove stays behind: it no longer counts. The next-object number (bytes 376-379) is left as the
// store holds it: it is maintained outside transactions. Throws the file errors of the file system,
// and kHotJournalReadOnly when a complete journal is found but the store may not be written.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "store/platform/File.h"

namespace quorvane {

struct JournalImage {
    uint64_t start = 0;           // where the store begins in its file
    uint64_t originalLength = 0;  // of the store file
    uint32_t pageSize = 0;
    std::vector<uint8_t> head;                                     // the first 380 bytes of the store
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> pages;  // number, bytes as in the file
};

// A journal put together in memory in its file layout, so that a commit reads each page's original
// bytes straight into the entry that keeps it and nothing is copied twice. The buffer is kept from one
// commit to the next (a commit of a thousand records writes megabytes of journal).
class JournalBuilder {
public:
    // Starts a journal of `pageCount` pages; the head and the entries' bytes are undefined until filled.
    void Start(uint64_t start, uint64_t originalLength, uint32_t pageSize, size_t pageCount);
    // Where the store's first 380 bytes go.
    uint8_t* Head();
    // Where the original bytes of the i-th page go; the entry stands for page `pageNo`.
    uint8_t* Entry(size_t i, uint32_t pageNo);
    size_t PageCount() const { return m_pageCount; }
    uint32_t PageSize() const { return m_pageSize; }
    // Gives back a buffer that an exceptionally large commit made large.
    void Trim();

private:
    friend class Journal;
    uint64_t m_start = 0;
    uint64_t m_originalLength = 0;
    uint32_t m_pageSize = 0;
    size_t m_pageCount = 0;
    size_t m_size = 0;
    size_t m_capacity = 0;
    std::unique_ptr<uint8_t[]> m_bytes;  // not zeroed: every byte written is set first
};

class Journal {
public:
    static std::string PathFor(const std::string& storePath) { return storePath + "-journal"; }

    // Writes the image into the journal file (created when missing, with the store's permissions) and
    // flushes it.
    static void Write(FileSystem& fs, const std::string& storePath, const JournalImage& image);
    // The same for a journal built in place: adds the header and the checksums, then writes and flushes.
    static void Write(FileSystem& fs, const std::string& storePath, JournalBuilder& journal);
    // Wipes the journal's header and flushes: what it holds no longer counts.
    static void Invalidate(FileSystem& fs, const std::string& storePath);
    // Reads a complete journal; false when there is none or it is not complete.
    static bool Read(FileSystem& fs, const std::string& storePath, JournalImage& image);
    // Rolls back an interrupted commit. True when it did; false when there was nothing to do.
    // `writable` is asked only when a complete journal of this store is found: for a handle through
    // which the store may be written (`store` itself, or another), or null when it may not.
    static bool RollBackIfHot(FileSystem& fs, File& store, const std::string& storePath,
                              const std::function<File*()>& writable);
    // The same, with `store` as the writable handle unless readOnly.
    static bool RollBackIfHot(FileSystem& fs, File& store, const std::string& storePath, bool readOnly);
};

}  // namespace quorvane
