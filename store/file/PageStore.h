// What the structures above the page manager (internal files, B-trees, record and blob pages)
// need from it. The page manager implements it over a store file; tests use an in-memory one.
//
// Changes are made to pages in memory (ReadPage/AllocatePage, modify, MarkDirty) and become
// durable at the page manager's commit. Every method may throw EABSException.
#pragma once

#include <cstdint>

#include "store/file/Page.h"

namespace quorvane {

class PageStore {
public:
    virtual ~PageStore() = default;

    virtual uint32_t PageSize() const = 0;
    uint32_t DataSize() const { return PageSize() - kPageHeaderSize; }
    // Pages the file has: no walk over linked pages of a sound store takes more steps than this, so a
    // walk that does has met a cycle of a damaged store and stops with its damage error.
    virtual uint32_t PageCount() const = 0;

    // The page, read and decrypted if it is not cached. "Invalid PageNo = %d" for -1,
    // "Page: %d cannot be addressed. TotalPageCount=%d" past the end, 30446 on a checksum mismatch.
    virtual PageRef ReadPage(uint32_t pageNo) = 0;
    // A page taken from the free-space maps, initialised with the given type, already dirty.
    virtual PageRef AllocatePage(PageType type) = 0;
    // The page's changes are to be written at the next commit.
    virtual void MarkDirty(const PageRef& page) = 0;
    // Gives the page back to the free-space maps.
    virtual void ReleasePage(uint32_t pageNo) = 0;
};

}  // namespace quorvane
