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

class Journal {
public:
    static std::string PathFor(const std::string& storePath) { return storePath + "-journal"; }

    // Writes the image into the journal file (created when missing, with the store's permissions) and
    // flushes it.
    static void Write(FileSystem& fs, const std::string& storePath, const JournalImage& image);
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
