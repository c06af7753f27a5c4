/*
 * Serializes a table's schema, its fields and then its indexes, together with the roots of its
 * record and blob page indexes into one little-endian byte string. Create stores that string
 * compressed as a transacted internal file, and Read loads and decodes it. Decode reads in the
 * same order Encode writes and refuses a non-zero constraint count or leftover bytes. All reads go
 * through ByteReader, so content that ends early throws kInvalidDatabaseFormat.
 */
#include "store/file/TableMetadata.h"

#include "store/file/InternalFile.h"
#include "store/file/TableBytes.h"

namespace quorvane {

namespace {

// A default value is written as its kind, a null flag and, when present, a length and bytes: the text
// of strings and bytes, the 8-byte integer or double of the other kinds.
void PutDefault(ByteWriter& w, const Value& v) {
    // The kind and the null flag are written even for a null, which then has no body.
    w.Put<uint8_t>(static_cast<uint8_t>(v.kind));
    w.Put<uint8_t>(v.IsNull() ? 1 : 0);
    if (v.IsNull()) return;
    // The body is built apart so its length can be written before it, e.g. an integer default
    // gives length 8 and then its 8 bytes.
    ByteWriter body;
    switch (v.kind) {
        case Value::Kind::kString:
        case Value::Kind::kBytes:
            body.PutBytes(v.s);
            break;
        case Value::Kind::kFloat:
            body.Put<double>(v.f);
            break;
        default:
            body.Put<int64_t>(v.i);
            break;
    }
    w.Put<uint32_t>(static_cast<uint32_t>(body.Bytes().size()));
    w.Bytes().insert(w.Bytes().end(), body.Bytes().begin(), body.Bytes().end());
}

Value GetDefault(ByteReader& r) {
    Value v;
    auto kind = static_cast<Value::Kind>(r.Get<uint8_t>());
    bool null = r.Get<uint8_t>() != 0;
    // A null comes back as a default-constructed Value; the stored kind is read only to keep the
    // reader in step.
    if (null) return v;
    v.kind = kind;
    // The body is taken whole by its length prefix and parsed by a second reader, so a numeric
    // body shorter than 8 bytes throws instead of reading into the next field.
    std::string body = r.GetBytes(r.Get<uint32_t>());
    std::vector<uint8_t> bytes(body.begin(), body.end());
    ByteReader b(bytes);
    switch (kind) {
        case Value::Kind::kString:
        case Value::Kind::kBytes:
            v.s = body;
            break;
        case Value::Kind::kFloat:
            v.f = b.Get<double>();
            break;
        default:
            v.i = b.Get<int64_t>();
            break;
    }
    return v;
}

void PutField(ByteWriter& w, const FieldDef& f) {
    w.PutShortString(f.name);
    w.Put<int32_t>(f.fieldNo);
    // Storage follows from the type; it is written so GetField can tell whether blob settings
    // follow and check it against the type.
    w.Put<uint8_t>(static_cast<uint8_t>(f.Storage()));
    w.Put<uint8_t>(static_cast<uint8_t>(f.type));
    w.Put<uint32_t>(f.size);
    // Blob settings are present only for blob storage, and GetField must test the same condition
    // to stay aligned with the bytes.
    if (IsBlobStorage(f.Storage())) {
        w.Put<uint8_t>(f.blobCompression);
        w.Put<uint8_t>(f.blobCompressionMode);
        w.Put<uint32_t>(f.blobBlockSize);
    }
    w.Put<int64_t>(f.autoIncrement);
    w.Put<int64_t>(f.autoInitial);
    w.Put<int64_t>(f.autoRestartValue);
    w.Put<int64_t>(f.autoMax);
    w.Put<uint8_t>(f.autoCycled ? 1 : 0);
    PutDefault(w, f.defaultValue);
}

FieldDef GetField(ByteReader& r) {
    FieldDef f;
    f.name = r.GetShortString();
    f.fieldNo = r.Get<int32_t>();
    auto storage = static_cast<StorageType>(r.Get<uint8_t>());
    f.type = static_cast<FieldType>(r.Get<uint8_t>());
    f.size = r.Get<uint32_t>();
    // The stored storage byte decides here, as it did when writing; the check after the default
    // catches a type that disagrees with it.
    if (IsBlobStorage(storage)) {
        f.blobCompression = r.Get<uint8_t>();
        f.blobCompressionMode = r.Get<uint8_t>();
        f.blobBlockSize = r.Get<uint32_t>();
    }
    f.autoIncrement = r.Get<int64_t>();
    f.autoInitial = r.Get<int64_t>();
    f.autoRestartValue = r.Get<int64_t>();
    f.autoMax = r.Get<int64_t>();
    f.autoCycled = r.Get<uint8_t>() != 0;
    f.defaultValue = GetDefault(r);
    // The declared type decides the storage; a file that disagrees is not one of ours.
    if (f.Storage() != storage) throw EABSException(native::kInvalidDatabaseFormat, "Invalid database format");
    return f;
}

void PutIndex(ByteWriter& w, const IndexDef& d) {
    w.PutShortString(d.name);
    w.Put<int32_t>(d.indexNo);
    // The kind byte is always written as 0, and GetIndex skips it.
    w.Put<uint8_t>(0);  // kind
    w.Put<uint8_t>(d.unique ? 1 : 0);
    w.Put<uint8_t>(d.primary ? 1 : 0);
    // The column count comes before the root page while the columns come after it, and GetIndex
    // reads them in this same order.
    w.Put<uint32_t>(static_cast<uint32_t>(d.columns.size()));
    w.Put<int32_t>(d.rootPage);
    for (const auto& c : d.columns) {
        w.PutShortString(c.fieldName);
        w.Put<uint8_t>(c.descending ? 1 : 0);
        w.Put<uint8_t>(c.caseInsensitive ? 1 : 0);
        w.Put<uint32_t>(c.maxIndexedSize);
    }
}

IndexDef GetIndex(ByteReader& r) {
    IndexDef d;
    d.name = r.GetShortString();
    d.indexNo = r.Get<int32_t>();
    r.Get<uint8_t>();  // kind
    d.unique = r.Get<uint8_t>() != 0;
    d.primary = r.Get<uint8_t>() != 0;
    uint32_t columns = r.Get<uint32_t>();
    d.rootPage = r.Get<int32_t>();
    for (uint32_t i = 0; i < columns; ++i) {
        IndexColumn c;
        c.fieldName = r.GetShortString();
        c.descending = r.Get<uint8_t>() != 0;
        c.caseInsensitive = r.Get<uint8_t>() != 0;
        c.maxIndexedSize = r.Get<uint32_t>();
        d.columns.push_back(c);
    }
    return d;
}

}  // namespace

std::vector<uint8_t> TableMetadata::Encode() const {
    ByteWriter w;
    w.Put<uint32_t>(static_cast<uint32_t>(schema.fields.size()));
    for (const auto& f : schema.fields) PutField(w, f);
    w.Put<uint32_t>(static_cast<uint32_t>(schema.indexes.size()));
    for (const auto& d : schema.indexes) PutIndex(w, d);
    // No constraints are stored, and Decode refuses any non-zero count here.
    w.Put<uint32_t>(0);  // constraints
    w.Put<uint32_t>(recordPageIndexRoot);
    w.Put<uint32_t>(blobPageIndexRoot);
    return std::move(w.Bytes());
}

TableMetadata TableMetadata::Decode(const std::vector<uint8_t>& bytes) {
    ByteReader r(bytes);
    TableMetadata m;
    uint32_t fields = r.Get<uint32_t>();
    for (uint32_t i = 0; i < fields; ++i) m.schema.fields.push_back(GetField(r));
    uint32_t indexes = r.Get<uint32_t>();
    for (uint32_t i = 0; i < indexes; ++i) m.schema.indexes.push_back(GetIndex(r));
    if (r.Get<uint32_t>() != 0) throw EABSException(native::kInvalidDatabaseFormat, "Invalid database format");
    m.recordPageIndexRoot = r.Get<uint32_t>();
    m.blobPageIndexRoot = r.Get<uint32_t>();
    if (!r.AtEnd()) throw EABSException(native::kInvalidDatabaseFormat, "Invalid database format");
    return m;
}

uint32_t TableMetadata::Create(PageStore& pages) const {
    // Unlike the counters and list files, metadata is created with compression settings.
    return TransactedFile::Create(pages, PageType::kTableMetaData, Encode(), kMetadataCompression,
                                  kMetadataCompressionMode);
}

TableMetadata TableMetadata::Read(PageStore& pages, uint32_t firstPage) {
    return Decode(TransactedFile::Read(pages, firstPage, PageType::kTableMetaData));
}

}  // namespace quorvane
