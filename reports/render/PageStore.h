// The pages of a prepared report, kept in bounded memory however many there are: each page is packed
// (PageCodec) as soon as it is complete; packed pages stay in memory up to a budget and go to a sealed
// temporary file beyond it (PageSpillFile); the last pages added or read stay unpacked in a small cache.
// So a report of fifty thousand pages costs the cache, the budget and a few bytes a page, and every page
// is still there to show, find, print and export, exactly as it was prepared.
//
// Not for two threads at once: reading a page updates the cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hadr::report {

struct PreparedPage;
class PageSpillFile;

struct PageStoreLimits {
    size_t packedBytesInMemory = 16u << 20;  // then the temporary file
    size_t unpackedPages = 8;                // pages kept ready, the most recently used

    // Every page kept as it was prepared, nothing packed away (small reports, tests).
    static PageStoreLimits Unbounded() { return {SIZE_MAX, SIZE_MAX}; }
};

class PageStore {
public:
    explicit PageStore(PageStoreLimits limits = {});
    ~PageStore();
    PageStore(PageStore&&) noexcept;
    PageStore& operator=(PageStore&&) noexcept;

    int Count() const { return static_cast<int>(m_places.size()); }
    // Appends a complete page. Throws std::runtime_error when the temporary file fails.
    void Add(PreparedPage page);
    // Page `index` (from 0, below Count()). Throws std::runtime_error when the temporary file fails.
    std::shared_ptr<const PreparedPage> Page(int index) const;

    // Bytes of packed pages in memory and in the temporary file.
    size_t PackedBytesInMemory() const { return m_memoryBytes; }
    uint64_t SpilledBytes() const;

private:
    struct Place {
        uint64_t offset = 0;  // into the file; for a page in memory, the index of its bytes (or of the page kept)
        uint32_t size = 0;    // packed bytes
        bool inFile = false;
    };
    struct Ready {
        int index = 0;
        std::shared_ptr<const PreparedPage> page;
    };
    void KeepReady(int index, std::shared_ptr<const PreparedPage> page) const;

    PageStoreLimits m_limits;
    std::vector<Place> m_places;
    std::vector<std::string> m_inMemory;
    std::vector<std::shared_ptr<const PreparedPage>> m_kept;  // every page, when the limits keep them all
    size_t m_memoryBytes = 0;
    std::unique_ptr<PageSpillFile> m_file;
    mutable std::vector<Ready> m_ready;  // most recently used last
};

}  // namespace hadr::report
