#include "store/maintenance/RecordPageScan.h"

#include <exception>

#include "store/file/PageManager.h"

namespace quorvane {

namespace {

// The owner table number when the page is a readable record page in use, else nothing.
bool OwnedRecordPage(PageManager& pages, uint32_t pageNo, int32_t& tableNumber) {
    try {
        if (!pages.IsPageInUse(pageNo)) return false;
        // The header is never encrypted: its raw bytes tell the type and owner without decrypting
        // every page of the store.
        Page raw;
        raw.bytes = pages.ReadRawPage(pageNo);
        if (raw.Type() != PageType::kTableRecord) return false;
        tableNumber = raw.TableNumber();
        pages.ReadPage(pageNo);  // readable as a whole: decrypts and checks the data area
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

RecordPageScan::RecordPageScan(PageManager& pages) {
    const uint32_t pageSize = pages.PageSize();
    const uint16_t extent = pages.ExtentPageCount();
    for (uint32_t pageNo = 1; pageNo < pages.PageCount(); ++pageNo) {
        if (PageManager::IsMapPage(pageNo, pageSize, extent)) continue;
        int32_t tableNumber = -1;
        if (OwnedRecordPage(pages, pageNo, tableNumber)) m_pages[tableNumber].push_back(pageNo);
    }
}

const std::vector<uint32_t>& RecordPageScan::PagesOf(int32_t tableNumber) const {
    static const std::vector<uint32_t> kNone;
    auto it = m_pages.find(tableNumber);
    return it == m_pages.end() ? kNone : it->second;
}

}  // namespace quorvane
