// The metadata and counters files of a table: encoding round trips, the byte layout of a field and
// an index definition, storage through a compressed internal file, and damaged content.
#include <gtest/gtest.h>

#include <limits>

#include "store/common/Bytes.h"
#include "store/common/Errors.h"
#include "store/file/InternalFile.h"
#include "store/file/TableCounters.h"
#include "store/file/TableMetadata.h"
#include "tests/support/store/MemoryPageStore.h"

namespace quorvane {
namespace {

// Tests for a table's metadata file and counters file. Sample builds a schema with varied field
// types, auto-increment and blob settings, default values and two indexes. ExpectSameSchema
// compares every stored attribute one by one, so a failure names the field or index that differs.
// The tests cover round trips through Encode and Decode, a byte-by-byte walk of one field and one
// index, storage through a page store (compressed for metadata, uncompressed for counters), and
// refusal of input that is too short, too long or inconsistent.
FieldDef Field(const std::string& name, FieldType type, uint32_t size = 0) {
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    return f;
}

TableMetadata Sample() {
    TableMetadata m;
    m.schema.fields = {Field("REFERRER", FieldType::kString, 50), Field("REFERDATE", FieldType::kDate),
                       Field("RECNO", FieldType::kAutoInc),       Field("DISPOS", FieldType::kMemo),
                       Field("VITAL#", FieldType::kString, 40),   Field("Amount", FieldType::kCurrency)};
    // Field numbers run from 1 in field order.
    for (size_t i = 0; i < m.schema.fields.size(); ++i) m.schema.fields[i].fieldNo = static_cast<int32_t>(i + 1);
    m.schema.fields[2].autoIncrement = 5;
    m.schema.fields[2].autoInitial = 100;
    m.schema.fields[2].autoRestartValue = 7;
    m.schema.fields[2].autoMax = 1000000;
    m.schema.fields[2].autoCycled = true;
    m.schema.fields[3].blobCompression = 1;
    m.schema.fields[3].blobCompressionMode = 6;
    m.schema.fields[3].blobBlockSize = 4096;
    m.schema.fields[0].defaultValue = Value::String("nobody");
    m.schema.fields[1].defaultValue = Value::Date(733000);
    m.schema.fields[5].defaultValue = Value::Float(2.5);
    m.schema.indexes = {MakeIndexDef("Referrer", "REFERRER;REFERDATE", "REFERDATE", "REFERRER"),
                        MakeIndexDef("RecSeq", "RECNO", "RECNO", "", true, true)};
    m.schema.indexes[0].indexNo = 1;
    m.schema.indexes[0].rootPage = 17;
    m.schema.indexes[0].columns[0].maxIndexedSize = 30;
    m.schema.indexes[1].indexNo = 2;
    m.schema.indexes[1].rootPage = 18;
    m.recordPageIndexRoot = 12;
    m.blobPageIndexRoot = 13;
    return m;
}

void ExpectSameSchema(const TableSchema& a, const TableSchema& b) {
    // ASSERT on the counts stops the comparison before the loop indexes past the shorter vector.
    ASSERT_EQ(a.fields.size(), b.fields.size());
    for (size_t i = 0; i < a.fields.size(); ++i) {
        const FieldDef &x = a.fields[i], &y = b.fields[i];
        SCOPED_TRACE(x.name);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.type, y.type);
        EXPECT_EQ(x.size, y.size);
        EXPECT_EQ(x.fieldNo, y.fieldNo);
        EXPECT_EQ(x.blobCompression, y.blobCompression);
        EXPECT_EQ(x.blobCompressionMode, y.blobCompressionMode);
        EXPECT_EQ(x.blobBlockSize, y.blobBlockSize);
        EXPECT_EQ(x.autoIncrement, y.autoIncrement);
        EXPECT_EQ(x.autoInitial, y.autoInitial);
        EXPECT_EQ(x.autoRestartValue, y.autoRestartValue);
        EXPECT_EQ(x.autoMax, y.autoMax);
        EXPECT_EQ(x.autoCycled, y.autoCycled);
        EXPECT_EQ(x.defaultValue, y.defaultValue);
    }
    ASSERT_EQ(a.indexes.size(), b.indexes.size());
    for (size_t i = 0; i < a.indexes.size(); ++i) {
        const IndexDef &x = a.indexes[i], &y = b.indexes[i];
        SCOPED_TRACE(x.name);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.indexNo, y.indexNo);
        EXPECT_EQ(x.unique, y.unique);
        EXPECT_EQ(x.primary, y.primary);
        EXPECT_EQ(x.rootPage, y.rootPage);
        ASSERT_EQ(x.columns.size(), y.columns.size());
        for (size_t c = 0; c < x.columns.size(); ++c) {
            EXPECT_EQ(x.columns[c].fieldName, y.columns[c].fieldName);
            EXPECT_EQ(x.columns[c].descending, y.columns[c].descending);
            EXPECT_EQ(x.columns[c].caseInsensitive, y.columns[c].caseInsensitive);
            EXPECT_EQ(x.columns[c].maxIndexedSize, y.columns[c].maxIndexedSize);
        }
    }
}

TEST(TableMetadata, RoundTrip) {
    TableMetadata m = Sample();
    // The round trip must keep every schema attribute and both root pages.
    TableMetadata back = TableMetadata::Decode(m.Encode());
    ExpectSameSchema(m.schema, back.schema);
    EXPECT_EQ(back.recordPageIndexRoot, 12u);
    EXPECT_EQ(back.blobPageIndexRoot, 13u);
}

TEST(TableMetadata, FieldAndIndexLayout) {
    TableMetadata m;
    m.schema.fields = {Field("Ab", FieldType::kString, 9)};
    m.schema.fields[0].fieldNo = 1;
    m.schema.indexes = {MakeIndexDef("I", "Ab", "Ab")};
    m.schema.indexes[0].indexNo = 1;
    m.recordPageIndexRoot = 0x01020304;
    m.blobPageIndexRoot = 0x05060708;
    // The walk advances at by each part's size: a 4-byte count, then a 1-byte length with the
    // name, then fixed-size parts.
    std::vector<uint8_t> b = m.Encode();
    size_t at = 0;
    EXPECT_EQ(LoadLE<uint32_t>(&b[at]), 1u);  // field count
    at += 4;
    EXPECT_EQ(b[at], 2);  // name length and name
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[at + 1]), 2), "Ab");
    at += 3;
    EXPECT_EQ(LoadLE<int32_t>(&b[at]), 1);  // field number
    EXPECT_EQ(b[at + 4], 3);                // storage: 8-bit string
    EXPECT_EQ(b[at + 5], 1);                // declared: STRING
    EXPECT_EQ(LoadLE<uint32_t>(&b[at + 6]), 9u);
    // Field number (4), storage code (1), declared type (1) and size (4) make 10 bytes.
    at += 10;
    EXPECT_EQ(LoadLE<int64_t>(&b[at]), 1);                                         // increment
    EXPECT_EQ(LoadLE<int64_t>(&b[at + 24]), std::numeric_limits<int64_t>::max());  // maximum
    // Four 64-bit auto-increment values take 32 bytes. A default field stores increment 1 at
    // offset 0 and the int64 maximum at offset 24.
    at += 32;
    EXPECT_EQ(b[at], 0);      // not cycled
    EXPECT_EQ(b[at + 2], 1);  // no default value
    // Three flag bytes follow: cycled, one byte not checked here, and a no-default marker.
    at += 3;
    EXPECT_EQ(LoadLE<uint32_t>(&b[at]), 1u);  // index count
    // Index count (4), the name "I" with its length byte (2), and the index number (4).
    at += 4 + 2 + 4;                          // name "I", index number
    EXPECT_EQ(b[at], 0);                      // kind
    EXPECT_EQ(b[at + 1], 0);                  // not unique
    // Column count one.
    EXPECT_EQ(LoadLE<uint32_t>(&b[at + 3]), 1u);
    EXPECT_EQ(LoadLE<int32_t>(&b[at + 7]), -1);  // root page not given yet
    // Kind, unique, one unchecked byte, column count and root page make 11 bytes. The column name
    // "Ab" with its length byte adds 3.
    at += 11 + 3;                                // column name "Ab"
    // Ab was listed as a descending field in MakeIndexDef.
    EXPECT_EQ(b[at], 1);                         // descending
    EXPECT_EQ(b[at + 1], 0);                     // case-sensitive
    EXPECT_EQ(LoadLE<uint32_t>(&b[at + 2]), 20u);
    at += 6;
    EXPECT_EQ(LoadLE<uint32_t>(&b[at]), 0u);  // constraints
    EXPECT_EQ(LoadLE<uint32_t>(&b[at + 4]), 0x01020304u);
    EXPECT_EQ(LoadLE<uint32_t>(&b[at + 8]), 0x05060708u);
    // The constraint count and the two root pages add 12 bytes and end the encoding exactly.
    EXPECT_EQ(b.size(), at + 12);
}

TEST(TableMetadata, StoredCompressedInATransactedFile) {
    test::MemoryPageStore pages(4096);
    TableMetadata m = Sample();
    // Many fields: the content spans several pages before compression.
    for (int i = 0; i < 300; ++i) {
        m.schema.fields.push_back(Field("Field" + std::to_string(i), FieldType::kString, 10));
        m.schema.fields.back().fieldNo = static_cast<int32_t>(m.schema.fields.size());
    }
    // Create writes the encoding through a compressed internal file starting at the returned page.
    uint32_t first = m.Create(pages);
    pages.Commit();
    PageRef page = pages.ReadPage(first);
    EXPECT_EQ(page->Type(), PageType::kTableMetaData);
    const uint8_t* header = page->Data();
    EXPECT_EQ(header[0], 10);
    EXPECT_EQ(header[9], 1);  // compression code ZLIB
    // The header keeps the encoded size at offset 5 and the stored, compressed size at offset 1.
    // The latter must be smaller.
    EXPECT_EQ(LoadLE<uint32_t>(header + 5), m.Encode().size());
    EXPECT_LT(LoadLE<uint32_t>(header + 1), m.Encode().size());
    ExpectSameSchema(TableMetadata::Read(pages, first).schema, m.schema);
}

TEST(TableMetadata, DamagedContentIsRefused) {
    std::vector<uint8_t> bytes = Sample().Encode();
    std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 1);
    // Decode must use up the bytes exactly: one byte missing or one extra byte both throw.
    EXPECT_THROW(TableMetadata::Decode(shorter), EABSException);
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_THROW(TableMetadata::Decode(longer), EABSException);
    std::vector<uint8_t> wrongStorage = bytes;
    // Field count (4), name length (1), "REFERRER" (8) and field number (4) lead to the first
    // field's storage code.
    wrongStorage[4 + 1 + 8 + 4] = 7;  // REFERRER's storage code no longer matches STRING
    try {
        TableMetadata::Decode(wrongStorage);
        FAIL();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kInvalidDatabaseFormat);
    }
}

TEST(TableCounters, RoundTripAndLayout) {
    TableCounters c;
    c.autoIncLast = {1000, -5};
    c.changeCounter = 77;
    c.recordCount = 12;
    std::vector<uint8_t> b = c.Encode();
    // One 4-byte count, two 64-bit auto-increment values, a 4-byte change counter and a 4-byte
    // record count make 28 bytes.
    ASSERT_EQ(b.size(), 4u + 16 + 4 + 4);
    EXPECT_EQ(LoadLE<uint32_t>(&b[0]), 2u);
    EXPECT_EQ(LoadLE<int64_t>(&b[4]), 1000);
    EXPECT_EQ(LoadLE<uint32_t>(&b[20]), 77u);
    EXPECT_EQ(LoadLE<uint32_t>(&b[24]), 12u);
    TableCounters back = TableCounters::Decode(b);
    EXPECT_EQ(back.autoIncLast, c.autoIncLast);
    EXPECT_EQ(back.recordCount, 12u);
    b.pop_back();
    // Dropping the last byte of the record count makes Decode throw.
    EXPECT_THROW(TableCounters::Decode(b), EABSException);

    test::MemoryPageStore pages(4096);
    uint32_t first = c.Create(pages);
    c.recordCount = 13;
    // Write rewrites the file that Create started, so Read from the same first page sees the new
    // count.
    c.Write(pages, first);
    pages.Commit();
    EXPECT_EQ(pages.ReadPage(first)->Data()[9], 0);  // stored uncompressed
    EXPECT_EQ(TableCounters::Read(pages, first).recordCount, 13u);
}

}  // namespace
}  // namespace quorvane
