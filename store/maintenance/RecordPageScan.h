// The record pages of every table of a store as the pages themselves tell it, for a repair that cannot
// trust a table's record-page index or counters: pages 1 to page count - 1 that the free-space map marks
// in use and whose header marks a record page ("TableRecord Page"), grouped by the owner table number
// in their header. Pages that cannot be read (or whose map page cannot) are passed over.
//
// Reads only; the caller holds the store's mutex while it runs.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace quorvane {

class PageManager;

class RecordPageScan {
public:
    explicit RecordPageScan(PageManager& pages);

    // Ascending page numbers; empty for a table without record pages.
    const std::vector<uint32_t>& PagesOf(int32_t tableNumber) const;

private:
    std::map<int32_t, std::vector<uint32_t>> m_pages;
};

}  // namespace quorvane
