/*
 * Builds two small reference stores in memory, one sealed with a password and one plain, for fuzz
 * targets to corrupt and read back. MakeReference creates and fills the Ledger table, deletes one
 * record, then keeps the file's bytes and, through PlainImage, a copy with its sealed pages
 * opened. EditedStore applies edits driven by the input to that plain copy and seals the touched
 * pages again over the stored bytes. ReadEverything walks every table through every cursor, and
 * Finding aborts the process.
 */
#include "fuzz/FuzzHarness.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "store/common/Bytes.h"
#include "store/file/Page.h"
#include "store/file/PageEncryption.h"
#include "store/file/PageManager.h"
#include "store/file/Store.h"
#include "store/platform/File.h"

namespace quorvane::fuzz {

namespace {

// Each reference has its own in-memory file system, so both can use this one path.
constexpr char kReferencePath[] = "/reference.abs";
// Small pages: many pages (and B-tree levels) in a few kilobytes the fuzzer can cover.
constexpr uint16_t kPageSize = 512;
// More steps than any store of the reference's size can hold records for.
constexpr long kMaxWalkSteps = 1L << 20;

FieldDef Field(const char* name, FieldType type, uint32_t size = 0) {
    FieldDef field;
    field.name = name;
    field.type = type;
    field.size = size;
    return field;
}

TableSchema LedgerSchema() {
    TableSchema schema;
    FieldDef note = Field("Note", FieldType::kMemo);
    note.blobCompression = 1;  // zlib: compressed blob streams are read too
    note.blobCompressionMode = 6;
    schema.fields = {Field("Id", FieldType::kAutoInc),
                     Field("Name", FieldType::kString, 30),
                     Field("Age", FieldType::kInteger),
                     Field("Born", FieldType::kDate),
                     Field("Active", FieldType::kBoolean),
                     Field("Amount", FieldType::kFloat),
                     note,
                     Field("Photo", FieldType::kBlob)};
    schema.indexes = {MakeIndexDef("ById", "Id", "", "", true), MakeIndexDef("ByName", "Name", "", "Name"),
                      MakeIndexDef("ByBornName", "Born;Name", "Born")};
    return schema;
}

// Text that does not compress away.
std::string Noise(int seed, size_t length) {
    std::string text;
    // The state wraps modulo 2^32, and each step keeps one letter from A to Z taken from its upper
    // bits, so a given seed always yields the same text.
    uint32_t x = uint32_t(seed) * 2654435761u + 1;
    while (text.size() < length) {
        x = x * 1103515245u + 12345u;
        text += char('A' + (x >> 16) % 26);
    }
    return text;
}

// Fields go null on different cycles of i. Example: i = 0 leaves Name, Amount, Note and Photo null
// and sets Age to -40, Born to 730000 and Active to true; slot 0, the auto-increment Id, is not
// set here.
Record LedgerRecord(int i) {
    Record r(8);
    if (i % 5 != 0) r[1] = Value::String("name " + std::to_string((i * 7) % 12));
    if (i % 4 != 1) r[2] = Value::Integer(i * 11 - 40);
    if (i % 6 != 2) r[3] = Value::Date(730000 + i * 3);
    r[4] = Value::Boolean(i % 2 == 0);
    if (i % 3 != 0) r[5] = Value::Float(i * 1.25);
    if (i % 3 == 1) r[6] = Value::String("note " + std::to_string(i));
    if (i == 4) r[6] = Value::String(Noise(i, 1500));  // a compressed memo over several pages
    if (i % 4 == 2) r[7] = Value::Bytes(Noise(i, 60));
    if (i == 6) r[7] = Value::Bytes(Noise(i, 1300));
    return r;
}

// The reference with the data area of every sealed page decrypted.
std::string PlainImage(const ReferenceStore& reference) {
    std::string plain = reference.bytes;
    if (reference.password.empty()) return plain;
    for (uint32_t pageNo = 0; pageNo < reference.pageCount; ++pageNo) {
        // Pages start at kPagesOffset, one every pageSize bytes. The type is read from the page as
        // stored, before any unsealing.
        auto* bytes = reinterpret_cast<uint8_t*>(plain.data()) + kPagesOffset + size_t(pageNo) * reference.pageSize;
        const auto type = PageType(LoadLE<uint16_t>(bytes + Page::kType));
        if (IsEncryptedPageType(type)) UnsealPage(bytes, reference.pageSize, pageNo, reference.password);
    }
    return plain;
}

ReferenceStore MakeReference(const std::string& password) {
    std::unique_ptr<FileSystem> fs = NewMemoryFileSystem();
    StoreCreateOptions create;
    create.password.password = password;
    create.pageSize = kPageSize;
    create.extentPageCount = 4;
    Store::CreateFile(*fs, kReferencePath, create);
    ReferenceStore reference;
    reference.password = password;
    reference.pageSize = kPageSize;
    {
        StoreOpenOptions open;
        open.password.password = password;
        std::shared_ptr<Store> store = Store::Open(*fs, kReferencePath, open);
        store->CreateTable("Ledger", LedgerSchema());
        std::shared_ptr<StoredTable> table = store->OpenTable("Ledger");
        // Fourteen records, i from 0 to 13, cover every cycle of LedgerRecord as well as its long
        // values at i 4 and 6.
        for (int i = 0; i < 14; ++i) {
            Record record = LedgerRecord(i);
            table->Insert(record);
        }
        // A hole on a record page and a freed blob: free slots and free pages are read too.
        std::unique_ptr<TableCursor> cursor = table->NewCursor(-1);
        cursor->First();
        cursor->Next();
        // First followed by Next reaches the second record in cursor -1's order; deleting it
        // leaves the hole.
        table->Delete(cursor->Current());
        // Both values are taken while the store is open. pageCount bounds every page loop in
        // PlainImage and EditedStore.
        reference.cipherCode = store->CipherCode();
        reference.pageCount = store->Pages().PageCount();
    }
    std::unique_ptr<File> file = fs->Open(kReferencePath, OpenMode::kReadOnly);
    reference.bytes.resize(file->Size());
    file->Read(0, reference.bytes.data(), reference.bytes.size());
    reference.plain = PlainImage(reference);
    return reference;
}

// One edit of a region: the kind of change is the top three bits of the word, the offset the rest.
void ApplyEdit(uint8_t* region, size_t regionSize, uint16_t word, uint8_t value, const ReferenceStore& reference) {
    // Example: word 0x6005 with value 9 is kind 3 at offset 5, which writes words[9 % 11], the
    // page size, as a little-endian 16-bit value.
    const size_t at = (word & 0x1FFF) % regionSize;
    const size_t room = regionSize - at;
    const uint32_t pages = reference.pageCount;
    const uint16_t words[] = {0,
                              1,
                              2,
                              40,
                              255,
                              256,
                              0x7FFF,
                              0x8000,
                              0xFFFF,
                              uint16_t(reference.pageSize),
                              uint16_t(reference.pageSize - kPageHeaderSize)};
    const uint32_t longs[] = {0,         1,     2,         0xFFFFFFFFu, 0xFFFFFFFEu, 0x7FFFFFFFu,       0x80000000u,
                              pages - 1, pages, pages + 1, 0xFFFFu,     0x10000u,    reference.pageSize};
    switch (word >> 13) {
        case 0:
            region[at] = value;
            break;
        case 1:
            // A zero value would leave the byte unchanged, so bit 0x80 is flipped instead.
            region[at] ^= value == 0 ? 0x80 : value;
            break;
        case 2:
            // The value counts as signed, so 0xFF steps the byte down by one.
            region[at] = uint8_t(region[at] + int8_t(value));
            break;
        case 3:
            if (room >= 2) StoreLE<uint16_t>(region + at, words[value % std::size(words)]);
            break;
        case 4:
            if (room >= 4) StoreLE<uint32_t>(region + at, longs[value % std::size(longs)]);
            break;
        case 5:
            if (room >= 4) StoreLE<uint32_t>(region + at, LoadLE<uint32_t>(region + at) + int8_t(value));
            break;
        case 6:
            if (room >= 4) StoreLE<uint32_t>(region + at, value);  // a small page number, count or length
            break;
        default:
            // An odd value fills with 0xFF and an even one with zero, over 1 to 32 bytes cut at
            // the region's end; value 7 writes four 0xFF bytes.
            std::memset(region + at, value & 1 ? 0xFF : 0x00, std::min<size_t>(room, (value >> 1) % 32 + 1));
            break;
    }
}

}  // namespace

const ReferenceStore& EncryptedReference() {
    static const ReferenceStore reference = MakeReference("fuzz-secret");
    return reference;
}

const ReferenceStore& PlainReference() {
    static const ReferenceStore reference = MakeReference("");
    return reference;
}

std::string EditedStore(const ReferenceStore& reference, FuzzInput& input) {
    // Edits go to the plain image. out keeps the stored bytes, and only the regions that were
    // edited are rewritten into it.
    std::string plain = reference.plain;
    std::string out = reference.bytes;
    std::vector<bool> touched(reference.pageCount, false);
    auto* base = reinterpret_cast<uint8_t*>(plain.data());
    // At most 64 edits, and only while the four input bytes of a full edit remain.
    for (int edits = 0; edits < 64 && input.Remaining() >= 4; ++edits) {
        // The target ranges over pageCount + 1 values; the last one stands for the head before the
        // first page.
        const uint32_t target = input.Byte() % (reference.pageCount + 1);
        const uint16_t word = input.Word();
        const uint8_t value = input.Byte();
        if (target == reference.pageCount) {
            ApplyEdit(base, kPagesOffset, word, value, reference);
            // The head goes into out unsealed, copied whole after each head edit.
            std::memcpy(out.data(), plain.data(), kPagesOffset);
        } else {
            ApplyEdit(base + kPagesOffset + size_t(target) * reference.pageSize, reference.pageSize, word, value,
                      reference);
            touched[target] = true;
        }
    }
    // Untouched pages keep their stored bytes, including their original seal.
    for (uint32_t pageNo = 0; pageNo < reference.pageCount; ++pageNo) {
        if (!touched[pageNo]) continue;
        const size_t offset = kPagesOffset + size_t(pageNo) * reference.pageSize;
        Page page;
        page.number = pageNo;
        page.bytes.assign(base + offset, base + offset + reference.pageSize);
        auto* sealed = reinterpret_cast<uint8_t*>(out.data()) + offset;
        // The type comes from the edited header, so an edit to it decides whether the page is
        // sealed; a plain reference never seals.
        if (!reference.password.empty() && IsEncryptedPageType(page.Type())) {
            SealPage(page, reference.cipherCode, reference.password, sealed);
        } else {
            std::memcpy(sealed, page.bytes.data(), page.bytes.size());
        }
    }
    return out;
}

void ReadEverything(Store& store) {
    for (const std::string& name : store.TableNames()) {
        std::shared_ptr<StoredTable> table = store.OpenTable(name);
        table->RecordCount();
        // Index -1 comes first, then every index of the schema, each walked with its own cursor.
        for (int index = -1; index < int(table->Schema().indexes.size()); ++index) {
            std::unique_ptr<TableCursor> cursor = table->NewCursor(index);
            long steps = 0;
            for (bool ok = cursor->First(); ok; ok = cursor->Next()) {
                // Only the forward walk reads each record, and with it its blobs; the backward
                // walk only steps.
                table->Read(cursor->Current());
                // Because Finding aborts, the step count stops an endless walk from hanging the
                // run.
                if (++steps > kMaxWalkSteps) Finding("a forward walk over table " + name + " does not end");
            }
            steps = 0;
            for (bool ok = cursor->Last(); ok; ok = cursor->Prior()) {
                if (++steps > kMaxWalkSteps) Finding("a backward walk over table " + name + " does not end");
            }
        }
    }
}

void Finding(const std::string& what) {
    std::fprintf(stderr, "FINDING: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace quorvane::fuzz
