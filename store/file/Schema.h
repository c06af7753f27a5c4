// The logical description of a table: fields with their declared and storage types,
// indexes with their columns. Stored in the table's metadata file.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "store/common/Value.h"

namespace quorvane {

// Declared (engine) field types. The code is written into the metadata file.
enum class FieldType : uint8_t {
    kString = 1,          // STRING: 8-bit, size = characters
    kFixedChar = 2,       // CHAR
    kWideString = 3,      // WIDESTRING
    kShortInt = 4,        // SHORTINT (8-bit signed)
    kSmallInt = 5,        // SMALLINT
    kInteger = 6,         // INTEGER
    kLargeInt = 7,        // LARGEINT
    kByte = 8,            // BYTE
    kWord = 9,            // WORD
    kCardinal = 10,       // CARDINAL
    kAutoInc = 11,        // AUTOINC (32-bit)
    kFloat = 12,          // FLOAT
    kCurrency = 13,       // CURRENCY
    kDate = 14,           // DATE
    kTime = 15,           // TIME
    kDateTime = 16,       // DATETIME
    kTimestamp = 17,      // TIMESTAMP
    kBoolean = 18,        // LOGICAL
    kBytes = 19,          // BYTES
    kVarBytes = 20,       // VARBYTES
    kBlob = 21,           // BLOB
    kGraphic = 22,        // GRAPHIC
    kMemo = 23,           // MEMO
    kFormattedMemo = 24,  // FORMATTEDMEMO
    kWideMemo = 25,       // WIDEMEMO
    kGuid = 26,           // GUID
};

// Storage type codes of the record layout.
enum class StorageType : uint8_t {
    kFixedString = 1,
    kFixedWideString = 2,
    kString = 3,
    kWideString = 4,
    kInt8 = 5,
    kInt16 = 6,
    kInt32 = 7,
    kInt64 = 8,
    kUInt8 = 9,
    kUInt16 = 10,
    kUInt32 = 11,
    kSingle = 12,
    kDouble = 13,
    kExtended = 14,
    kDate = 15,
    kTime = 16,
    kDateTime = 17,
    kBlob = 18,
    kMemo = 19,
    kWideMemo = 20,
    kBoolean = 21,
    kCurrency = 22,
    kBytes = 23,
    kVarBytes = 24,
};

StorageType StorageTypeOf(FieldType type);
// "STRING", "DATE", "LOGICAL", "MEMO", "INTEGER", "AUTOINC", ...
const char* FieldTypeName(FieldType type);
std::optional<FieldType> FieldTypeFromName(const std::string& name);  // any letter case
// Bytes a field of the type and size takes in a stored record (strings size + 1, ...).
uint32_t FieldWidth(FieldType type, uint32_t size);
bool IsBlobStorage(StorageType storage);

struct FieldDef {
    std::string name;
    FieldType type = FieldType::kString;
    uint32_t size = 0;    // characters for strings, bytes for byte fields, 0 otherwise
    int32_t fieldNo = 0;  // given by the store at creation (position from 1)
    // Blob and memo settings.
    uint8_t blobCompression = 0;
    uint8_t blobCompressionMode = 0;
    uint32_t blobBlockSize = 102400;
    // Auto-increment parameters.
    int64_t autoIncrement = 1;
    int64_t autoInitial = 0;
    int64_t autoRestartValue = 0;  // the value the counter restarts at when cycling
    int64_t autoMax = std::numeric_limits<int64_t>::max();
    bool autoCycled = false;
    // Default value; null means none.
    Value defaultValue;

    StorageType Storage() const { return StorageTypeOf(type); }
    uint32_t Width() const { return FieldWidth(type, size); }
};

struct IndexColumn {
    std::string fieldName;
    bool descending = false;
    bool caseInsensitive = false;
    uint32_t maxIndexedSize = 20;
};

struct IndexDef {
    std::string name;
    int32_t indexNo = 0;  // given by the store at creation
    bool unique = false;
    bool primary = false;
    int32_t rootPage = -1;  // first page of the index's B-tree, set by the store
    std::vector<IndexColumn> columns;
};

struct TableSchema {
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;

    // Case-insensitive look-ups; -1 when absent.
    int FieldIndex(const std::string& name) const;
    int IndexIndex(const std::string& name) const;
};

// Builds an index definition the way the dataset framework describes one: fields separated by ";",
// the descending and case-insensitive field lists, and the whole-index options.
IndexDef MakeIndexDef(const std::string& name, const std::string& fields, const std::string& descFields = {},
                      const std::string& caseInsFields = {}, bool unique = false, bool primary = false,
                      bool allDescending = false, bool allCaseInsensitive = false);

}  // namespace quorvane
