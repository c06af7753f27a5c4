// The content of a table's metadata file (an internal file of type 8, stored compressed with code 1
// at level 1): the field definitions, the index definitions with their per-column flags and the root
// page of each index tree, the constraint definitions (always none here), and the first pages of
// the record-page index and the blob-page index.
//
// Written once when the table is created; inserts and updates never rewrite it.
#pragma once

#include <cstdint>
#include <vector>

#include "store/file/PageStore.h"
#include "store/file/Schema.h"

namespace quorvane {

struct TableMetadata {
    TableSchema schema;
    uint32_t recordPageIndexRoot = 0;
    uint32_t blobPageIndexRoot = 0;

    std::vector<uint8_t> Encode() const;
    // Throws EABSException(kInvalidDatabaseFormat) for content that ends early or has trailing bytes.
    static TableMetadata Decode(const std::vector<uint8_t>& bytes);

    // Through a transacted internal file; Read throws what TransactedFile::Read throws.
    uint32_t Create(PageStore& pages) const;
    static TableMetadata Read(PageStore& pages, uint32_t firstPage);
};

constexpr uint8_t kMetadataCompression = 1;  // ZLIB
constexpr uint8_t kMetadataCompressionMode = 1;

}  // namespace quorvane
