/*
 * Renders the two reports of hadr-cli pages. WritePageList prints the store header and then one
 * padded line per page. WritePageDump prints one page's raw header and passes the page to a dumper
 * chosen by its type. Both hold the store's recursive mutex for the whole report and first build a
 * PageOwners, which the summaries and dumpers consult to name the table, internal file or B-tree a
 * page belongs to. Header fields come from the raw bytes, read without checks, while content comes
 * from ReadPage. An exception from ReadPage is caught, printed in place of the content, and makes
 * the result false. Map pages are decoded bit by bit here; the other types go through the store's
 * own decoders.
 */
#include "cli/PageDump.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli/ByteText.h"
#include "cli/Command.h"
#include "cli/FieldText.h"
#include "cli/PageOwners.h"
#include "cli/SchemaCommand.h"
#include "store/common/Bytes.h"
#include "store/crypto/CipherCodes.h"
#include "store/file/BTreePage.h"
#include "store/file/BlobPages.h"
#include "store/file/Catalogue.h"
#include "store/file/FileHeader.h"
#include "store/file/FreeSpaceMaps.h"
#include "store/file/IndexKey.h"
#include "store/file/InternalFile.h"
#include "store/file/PageManager.h"
#include "store/file/RecordFormat.h"
#include "store/file/RecordPages.h"
#include "store/file/TableCounters.h"
#include "store/file/TableList.h"
#include "store/file/TableMetadata.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

namespace {

using namespace quorvane;

// In a tree keyed by page numbers, a key of this length is printed by DumpTreePage as one
// little-endian 32-bit page number instead of as hex bytes.
constexpr uint32_t kPageKeyLength = 4;

// Pads with spaces on the right and never truncates, so an over-long value pushes the later
// columns right instead of being cut; Padded("12", 8) is "12" followed by six spaces.
std::string Padded(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// Only the two known state bytes get a description; any other value prints as its bare number.
std::string StateText(uint8_t state) {
    if (state == kStateClosed) return "2 (closed correctly)";
    if (state == kStateCommitting) return "1 (a commit was being written)";
    return std::to_string(state);
}

// Falls back to "type N" when PageTypeName returns null, so a type byte it does not know still
// shows its value.
std::string TypeText(PageType type) {
    const char* name = PageTypeName(type);
    return name ? name : "type " + std::to_string(static_cast<unsigned>(type));
}

// Relies on the internal-file types forming one contiguous run of the enum, from the file-system
// directory to the most-updated counters; any type placed inside that run is treated as an
// internal file.
bool IsInternalFileType(PageType type) {
    return type >= PageType::kFileSystemDirectory && type <= PageType::kTableMostUpdated;
}

// These two internal files hold lock bytes rather than compressed content, so DumpInternalFile
// prints only their stored length.
bool IsDirectAccessType(PageType type) {
    return type == PageType::kActiveSessionList || type == PageType::kTableLocks;
}

// A blob page that begins with a list of entries (a shared page, or the first page of a blob on pages
// of its own); the later pages of such a blob hold its bytes only.
bool HoldsBlobEntries(const Page& page, std::vector<BlobEntry>& entries) {
    // The first 16-bit little-endian word is taken as the entry count. Zero marks a page that
    // holds a blob's bytes only, and a list that ParseBlobPage rejects falls into that same case.
    return LoadLE<uint16_t>(page.Data()) > 0 && ParseBlobPage(page.Data(), page.DataSize(), entries);
}

// ---- The list ------------------------------------------------------------------------------------

std::string MapSummary(PageManager& pages, const Page& page) {
    // PFS pages hold one bit per page, bit i%8 of byte i/8. EAM pages hold two bits per extent,
    // four extents to a byte, and the value 3 counts as full; extent 5, for example, sits in byte
    // 1 at shift 2. Both loops stop at the store's page count, so a map whose range runs past the
    // file counts only pages that exist.
    const MapGeometry geometry(pages.PageSize(), pages.ExtentPageCount());
    const uint32_t count = pages.PageCount();
    if (page.Type() == PageType::kPFS) {
        uint32_t used = 0, covered = 0;
        // The uint64 addition keeps page.number + i from wrapping. covered ends as the number of
        // existing pages this map spans: a PFS at page 0 that could cover 8 pages in a 5-page
        // store prints "pages 0-4".
        for (uint32_t i = 0; i < geometry.PagesPerPfs() && page.number + uint64_t(i) < count; ++i, ++covered)
            used += (page.Data()[i / 8] >> (i % 8)) & 1;
        return "pages " + std::to_string(page.number) + "-" + std::to_string(page.number + covered - 1) + ": " +
               std::to_string(used) + " in use";
    }
    uint32_t full = 0, extents = 0;
    for (uint32_t e = 0; e < geometry.ExtentsPerEam() && geometry.ExtentFirstPage(page.number, e) < count;
         ++e, ++extents)
        full += ((page.Data()[e / 4] >> (2 * (e % 4))) & 3) == 3;
    return std::to_string(extents) + " extents from page " + std::to_string(page.number - 1) + ": " +
           std::to_string(full) + " full";
}

// Returns the Content column's text, or an empty string for types it does not summarise. The
// store's decoders called here may throw; WritePageList catches that.
std::string ContentSummary(PageManager& pages, const PageOwners& map, Page& page) {
    const PageType type = page.Type();
    if (type == PageType::kPFS || type == PageType::kEAM) return MapSummary(pages, page);
    if (IsInternalFileType(type)) {
        // PageOwners registers only the first page of each internal file, so every later page of a
        // file finds no entry here.
        const FileInfo* file = map.FileAt(page.number);
        if (!file) return "continues an internal file";
        const uint32_t length = LoadLE<uint32_t>(page.Data() + InternalFileHeader::kStoredLengthAt);
        return file->what + ", " + std::to_string(length) + " bytes";
    }
    if (type == PageType::kTableRecord) {
        const TableInfo* table = map.Table(page.TableNumber());
        if (!table || !table->format) return "records of an unknown table";
        // Capacity and used count depend on the table's fixed record width, which is why a table
        // whose metadata did not read is reported as unknown.
        const RecordPageLayout layout(page.DataSize(), table->format->Width());
        return std::to_string(layout.CountUsed(page.Data())) + " of " + std::to_string(layout.Capacity()) +
               " slots used";
    }
    if (type == PageType::kTableBlob) {
        std::vector<BlobEntry> entries;
        if (!HoldsBlobEntries(page, entries)) return "later page of a blob on pages of its own";
        // A single entry numbered -1 heads a blob stored on pages of its own; a shared page lists
        // its blobs under their own numbers.
        if (entries.size() == 1 && entries[0].header.blobNo == -1)
            return "first page of a blob of " + std::to_string(entries[0].header.storedLength) + " bytes";
        return std::to_string(entries.size()) + " blobs";
    }
    if (type == PageType::kTableIndex) {
        BTreePage view(page);
        std::string text = std::string(view.IsLeaf() ? "leaf" : "node") + ", " + std::to_string(view.Count()) +
                           " entries, prior " + std::to_string(view.Prev()) + ", next " + std::to_string(view.Next());
        // The tree's name is added only when the constructor's walk reached this page from some
        // root.
        if (const TreeInfo* tree = map.TreeOf(page.number)) text += ", " + tree->what;
        return text;
    }
    return "";
}

// ---- One page ------------------------------------------------------------------------------------

void DumpMap(PageManager& pages, const Page& page, std::ostream& out) {
    // For a PFS page, lists the used page numbers as ranges. For an EAM page, merges each run of
    // adjacent extents with the same 2-bit state into one line.
    const MapGeometry geometry(pages.PageSize(), pages.ExtentPageCount());
    const uint32_t count = pages.PageCount();
    if (page.Type() == PageType::kPFS) {
        std::vector<uint32_t> used;
        for (uint32_t i = 0; i < geometry.PagesPerPfs() && page.number + uint64_t(i) < count; ++i)
            if ((page.Data()[i / 8] >> (i % 8)) & 1) used.push_back(page.number + i);
        out << "Pages in use: " << Ranges(used) << "\n";
        return;
    }
    // Indexed by an extent's 2-bit value; the value 2 is printed as not being a state.
    static const char* const kStates[] = {"not set up", "some pages free", "2 (not a state)", "every page in use"};
    // There is no increment here because each pass jumps to the extent after the run it printed.
    for (uint32_t e = 0; e < geometry.ExtentsPerEam() && geometry.ExtentFirstPage(page.number, e) < count;) {
        const int state = (page.Data()[e / 4] >> (2 * (e % 4))) & 3;
        uint32_t last = e;
        // Extends the run while the next extent exists both in the map and in the file and has the
        // same state. If extents 0, 1 and 2 start at pages 0, 8 and 16 and have states 3, 3 and 1,
        // the output is "Pages 0-15: every page in use" and then "Pages 16-23: some pages free".
        while (last + 1 < geometry.ExtentsPerEam() && geometry.ExtentFirstPage(page.number, last + 1) < count &&
               ((page.Data()[(last + 1) / 4] >> (2 * ((last + 1) % 4))) & 3) == state)
            ++last;
        // The run's end is clipped to the page count, so the last extent of a short file shows
        // only pages that exist.
        const uint64_t end =
            std::min<uint64_t>(geometry.ExtentFirstPage(page.number, last) + geometry.ExtentPageCount(), count);
        out << "Pages " << geometry.ExtentFirstPage(page.number, e) << "-" << end - 1 << ": " << kStates[state] << "\n";
        e = last + 1;
    }
}

// For the first page of an internal file, prints the file's header and then its whole content
// decoded by page type. Any later page of the file is shown as raw hex.
void DumpInternalFile(PageManager& pages, const PageOwners& map, const Page& page, std::ostream& out) {
    const FileInfo* file = map.FileAt(page.number);
    if (!file) {
        out << "A later page of an internal file; its data:\n";
        HexDump(page.Data(), page.DataSize(), out);
        return;
    }
    const uint8_t* data = page.Data();
    out << "First page of the " << file->what << ": header length " << int(data[0]) << ", stored length "
        << LoadLE<uint32_t>(data + InternalFileHeader::kStoredLengthAt);
    if (IsDirectAccessType(page.Type())) {
        out << " (lock bytes)\n";
        return;
    }
    out << ", length before compression " << LoadLE<uint32_t>(data + InternalFileHeader::kPlainLengthAt)
        << ", compression " << int(data[InternalFileHeader::kCompressionAt]) << "\n";
    // TransactedFile::Read assembles the file starting from its first page, so what follows
    // decodes the whole file, not just this page's bytes.
    const std::vector<uint8_t> content = TransactedFile::Read(pages, page.number, page.Type());
    switch (page.Type()) {
        case PageType::kFileSystemDirectory:
            // Each directory entry is five bytes: a kind byte, then a 32-bit little-endian first
            // page. A trailing remainder shorter than five bytes is not printed.
            for (size_t at = 0; at + 5 <= content.size(); at += 5) {
                const char* kind = content[at] == uint8_t(DirectoryEntryKind::kTableList)         ? "table list"
                                   : content[at] == uint8_t(DirectoryEntryKind::kConnectionSlots) ? "connection slots"
                                                                                                  : "unknown";
                out << "Entry kind " << int(content[at]) << " (" << kind << "): first page "
                    << LoadLE<uint32_t>(content.data() + at + 1) << "\n";
            }
            break;
        case PageType::kTableList:
            for (const TableListEntry& entry : TableList::Decode(content)) {
                out << "Table " << Windows1252ToUtf8(entry.name) << ": number " << entry.tableNumber
                    << ", metadata page " << entry.metadataPage << ", counters page " << entry.countersPage
                    << ", lock file page " << entry.lockFilePage << "\n";
            }
            break;
        case PageType::kTableMetaData: {
            const TableMetadata metadata = TableMetadata::Decode(content);
            // The schema description gets the stored Windows-1252 name, or "?" when the file's
            // table number is not in the table list.
            const TableInfo* table = map.Table(file->table);
            out << DescribeSchema(table ? table->engineName : "?", metadata.schema);
            out << "Tree roots: record-page index " << metadata.recordPageIndexRoot << ", blob-page index "
                << metadata.blobPageIndexRoot;
            for (const IndexDef& index : metadata.schema.indexes)
                out << ", " << Windows1252ToUtf8(index.name) << " " << index.rootPage;
            out << "\n";
            break;
        }
        case PageType::kTableMostUpdated: {
            const TableCounters counters = TableCounters::Decode(content);
            out << "Record count " << counters.recordCount << ", change counter " << counters.changeCounter
                << ", last auto-increment values:";
            for (int64_t value : counters.autoIncLast) out << " " << value;
            // Prints "none" when the table has no auto-increment values.
            out << (counters.autoIncLast.empty() ? " none\n" : "\n");
            break;
        }
        default:
            HexDump(content.data(), content.size(), out);
    }
}

// Prints every used slot field by field through the table's RecordFormat; without a format the
// page falls back to hex.
void DumpRecords(const PageOwners& map, const Page& page, std::ostream& out) {
    const TableInfo* table = map.Table(page.TableNumber());
    if (!table || !table->format) {
        out << "Records of an unknown table; the data:\n";
        HexDump(page.Data(), page.DataSize(), out);
        return;
    }
    const RecordFormat& format = *table->format;
    const RecordPageLayout layout(page.DataSize(), format.Width());
    out << "Records of table " << table->name << ": record width " << format.Width() << ", " << layout.Capacity()
        << " slots, " << layout.CountUsed(page.Data()) << " used\n";
    // NextUsed with -1 gives the first used slot and a negative value after the last one, so free
    // slots are skipped.
    for (int slot = layout.NextUsed(page.Data(), -1); slot >= 0; slot = layout.NextUsed(page.Data(), slot)) {
        const uint8_t* stored = layout.Slot(page.Data(), static_cast<uint32_t>(slot));
        out << "Slot " << slot << ":\n";
        for (size_t f = 0; f < format.FieldCount(); ++f) {
            const FieldDef& field = format.Field(f);
            std::string text;
            if (format.IsBlob(f)) {
                const std::optional<BlobRef> blob = format.GetBlobRef(stored, f);
                // A blob field prints only its reference, the blob number and its page; an absent
                // reference prints as empty.
                text = blob ? "blob " + std::to_string(blob->blobNo) + " of page " + std::to_string(blob->page) : "";
            } else {
                // A field that fails to decode shows the exception's message in parentheses, and
                // the remaining fields and slots are still printed.
                try {
                    text = TerminalLine(ValueToText(field, format.DecodeField(stored, f)));
                } catch (const std::exception& e) {
                    text = "(" + TerminalLine(e.what()) + ")";
                }
            }
            out << "  " << Windows1252ToUtf8(field.name) << " = " << text << "\n";
        }
    }
}

// On a page with an entry list, prints each entry's header and the start of its stored bytes.
// Otherwise the page holds a blob's bytes only and is shown in hex.
void DumpBlobs(const Page& page, std::ostream& out) {
    std::vector<BlobEntry> entries;
    if (!HoldsBlobEntries(page, entries)) {
        out << "Bytes of a blob on pages of its own:\n";
        HexDump(page.Data(), page.DataSize(), out);
        return;
    }
    for (const BlobEntry& entry : entries) {
        const BlobEntryHeader& h = entry.header;
        out << "Blob " << h.blobNo << (h.blobNo == -1 ? " (on pages of its own)" : "") << " at offset " << entry.offset
            << ": " << h.storedLength << " stored bytes in " << h.blocks << " blocks, " << h.uncompressedLength
            << " bytes before compression\n";
        const uint64_t start = uint64_t(entry.offset) + BlobEntryHeader::kSize;
        // Shows at most 64 bytes, no more than were stored, and no more than remain on the page.
        // start is clipped to the data size so the subtraction cannot wrap. For example, with a
        // data size of 4000, a start of 3990 and 500 stored bytes, it shows 10 bytes followed by
        // "...".
        const uint64_t shown =
            std::min<uint64_t>({h.storedLength, 64, page.DataSize() - std::min<uint64_t>(start, page.DataSize())});
        out << "  begins: " << Escaped(page.Data() + start, shown) << (h.storedLength > shown ? "..." : "") << "\n";
    }
}

void DumpTreePage(const PageOwners& map, Page& page, std::ostream& out) {
    BTreePage view(page);
    const TreeInfo* tree = map.TreeOf(page.number);
    out << "B-tree page" << (tree ? " of the " + tree->what : "") << ": root " << int(view.IsRoot()) << ", leaf "
        << int(view.IsLeaf()) << ", first root " << int(view.IsFirstRoot()) << ", prior " << view.Prev() << ", next "
        << view.Next() << ", reference flag " << int(view.ReferenceFlag()) << ", key length " << view.KeyLength()
        << ", " << view.Count() << " entries, extra length " << view.ExtraLength() << "\n";
    // Without a known tree the value length is unknown, so entries cannot be split; everything
    // after the header is shown in hex.
    if (!tree) {
        HexDump(page.Data() + BTreePage::kHeaderSize, page.DataSize() - BTreePage::kHeaderSize, out);
        return;
    }
    const uint32_t keyLength = view.KeyLength();
    // A leaf entry is the key plus the tree's value; a node entry is the key plus a 4-byte child
    // page number. A page-keyed leaf with 4-byte keys has entries of 4 + 2 = 6 bytes.
    const uint32_t width = keyLength + (view.IsLeaf() ? tree->valueLength : 4u);
    // room is how many entries of that width fit after the header, and the max keeps the division
    // defined when width is 0. With 4000 bytes after the header and a width of 6, room is 666.
    const uint32_t room = (page.DataSize() - BTreePage::kHeaderSize) / std::max<uint32_t>(1, width);
    if (view.Count() > room) out << "The entry count runs past the page; the entries that fit:\n";
    // Capped at room, so an entry count that is too large never reads past the page.
    for (uint32_t i = 0; i < std::min<uint32_t>(view.Count(), room); ++i) {
        const uint8_t* entry = view.Entry(i, width);
        out << "  " << i << ": ";
        // Page-number keys are printed as numbers only when they are 4 bytes long; any other key
        // is printed as hex and as escaped text.
        if (tree->pageKeys && keyLength == kPageKeyLength)
            out << "page " << LoadLE<int32_t>(entry);
        else
            out << "key " << HexBytes(entry, keyLength) << " \"" << Escaped(entry, keyLength) << "\"";
        if (!view.IsLeaf()) {
            out << " -> child " << LoadLE<uint32_t>(entry + keyLength) << "\n";
        } else if (tree->pageKeys) {
            out << " -> " << LoadLE<uint16_t>(entry + keyLength) << "\n";
        } else {
            // Leaves of record indexes hold a record reference, a page and a slot.
            const RecordRef ref = DecodeRecordRef(entry + keyLength);
            out << " -> record " << ref.page << "/" << ref.slot << "\n";
        }
    }
}

}  // namespace

// Holds the mutex for the whole list so that no page changes part-way through.
bool WritePageList(Store& store, std::ostream& out) {
    std::lock_guard<std::recursive_mutex> lock(store.Mutex());
    PageManager& pages = store.Pages();
    const PageOwners map(store);
    out << "Store: format " << pages.FileVersion() << ", page size " << pages.PageSize() << ", "
        << pages.ExtentPageCount() << " pages per extent, " << pages.PageCount() << " pages, last used page "
        << pages.LastUsedPage() << ", commit " << pages.CommitCounter() << ", state " << StateText(pages.StateByte())
        << ", "
        << (pages.IsEncrypted() ? "encrypted with cipher " + std::to_string(pages.CipherCode()) + " (" +
                                      CipherCodeName(pages.CipherCode()) + ")"
                                : std::string("plain"))
        << "\n";
    out << Padded("Page", 8) << Padded("Type", 26) << Padded("Used", 6) << Padded("Next", 8) << Padded("Table", 14)
        << Padded("Writes", 8) << "Content\n";
    // Set to false when any page's content cannot be read; the list still continues to the last
    // page.
    bool allRead = true;
    for (uint32_t p = 0; p < pages.PageCount(); ++p) {
        Page raw;
        raw.number = p;
        // The raw read supplies the header fields even when the checked read below fails.
        raw.bytes = pages.ReadRawPage(p);
        std::string content;
        try {
            // Empty and unknown pages get no content and no checked read.
            if (raw.Type() != PageType::kEmpty && raw.Type() != PageType::kUnknown)
                content = ContentSummary(pages, map, *pages.ReadPage(p));
        } catch (const std::exception& e) {
            content = "cannot be read: " + TerminalLine(e.what());
            allRead = false;
        }
        std::string line = Padded(std::to_string(p), 8) + Padded(TypeText(raw.Type()), 26) +
                           Padded(pages.IsPageInUse(p) ? "yes" : "no", 6) + Padded(std::to_string(raw.NextPage()), 8) +
                           Padded(map.TableText(raw.TableNumber()), 14) +
                           Padded(std::to_string(raw.WriteCounter()), 8) + content;
        // Trims the trailing padding, for example on a line with no content. Each line begins with
        // its page number, so find_last_not_of never returns npos here.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << "\n";
    }
    return allRead;
}

// The page number must be below PageCount; PagesCommand checks this before calling.
bool WritePageDump(Store& store, uint32_t pageNo, std::ostream& out) {
    std::lock_guard<std::recursive_mutex> lock(store.Mutex());
    PageManager& pages = store.Pages();
    const PageOwners map(store);
    Page raw;
    raw.number = pageNo;
    raw.bytes = pages.ReadRawPage(pageNo);
    out << "Page " << pageNo << " of " << pages.PageCount() << ": " << TypeText(raw.Type()) << ", "
        << (pages.IsPageInUse(pageNo) ? "in use" : "free") << "\n";
    out << "Header: mark \"" << Escaped(raw.bytes.data() + Page::kMark, 4) << "\", write counter " << raw.WriteCounter()
        << ", type " << static_cast<unsigned>(raw.Type()) << ", next page " << raw.NextPage() << ", checksum "
        << Hex32(LoadLE<uint32_t>(raw.bytes.data() + Page::kChecksum)) << ", cipher " << int(raw.bytes[Page::kCipher])
        << ", table " << map.TableText(raw.TableNumber()) << "\n";
    // Everything from here needs the checked page. If that read fails, the header lines already
    // printed stay and the result is false.
    try {
        const PageRef page = pages.ReadPage(pageNo);
        switch (page->Type()) {
            case PageType::kPFS:
            case PageType::kEAM:
                DumpMap(pages, *page, out);
                break;
            case PageType::kTableRecord:
                DumpRecords(map, *page, out);
                break;
            case PageType::kTableBlob:
                DumpBlobs(*page, out);
                break;
            case PageType::kTableIndex:
                DumpTreePage(map, *page, out);
                break;
            default:
                // Internal-file pages get their own dump; any other type is shown in hex.
                if (IsInternalFileType(page->Type())) {
                    DumpInternalFile(pages, map, *page, out);
                } else {
                    out << "Data:\n";
                    HexDump(page->Data(), page->DataSize(), out);
                }
        }
    } catch (const std::exception& e) {
        out << "The data cannot be read: " << TerminalLine(e.what()) << "\n";
        return false;
    }
    return true;
}

}  // namespace hadr::cli
