// Keys of a table index and their order.
//
// A key holds, per column, a null byte (1 = null) and the column value at the field's width. A string
// column whose field is wider than the column's maximum indexed size keeps only that many characters
// (zero-terminated) and one more byte telling whether the value was cut: its width is the maximum
// indexed size + 3. Search keys built from fewer values than columns mark the remaining columns
// absent (null byte 2); an absent column compares below every value, so a search lands on the first
// entry that matches the given columns.
//
// Order, column by column, the first column that differs deciding: strings by CompareLocale
// (case-insensitive for a case-insensitive column); numbers, dates and booleans by value; null before
// every value; a descending column inverts its own result only. Two cut strings equal in their stored
// characters compare equal on the stored key ("tied"); the full order (CompareFull) then tells them
// apart by their full values. The index tree is ordered by the stored key and then by the record
// reference, so that every entry is unique and the tree never reads a record; the cursor puts tied
// entries into their full order (TableCursors.h).
//
// Nothing here allocates on the comparison path; nothing throws after construction. The constructor
// throws EABSException kFieldNotFound for a column naming no field and kInvalidFieldValue for a blob
// or memo column.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "store/file/BTree.h"
#include "store/file/FieldTypeFacts.h"
#include "store/file/RecordFormat.h"
#include "store/file/Schema.h"
#include "store/file/Store.h"

namespace quorvane {

constexpr uint16_t kRecordRefSize = 6;
void EncodeRecordRef(const RecordRef& ref, uint8_t* out);
RecordRef DecodeRecordRef(const uint8_t* in);

class IndexKey {
public:
    IndexKey(const RecordFormat& format, const IndexDef& index);

    uint16_t Length() const { return m_length; }
    size_t ColumnCount() const { return m_columns.size(); }
    // The field (position in the record) of a column.
    int ColumnField(size_t column) const { return m_columns[column].field; }
    // Whether the column keeps only part of long strings.
    bool ColumnCuts(size_t column) const { return m_columns[column].cuts; }
    bool AnyColumnCuts() const { return m_anyCuts; }

    // The key of a stored record (the record layout of `format`). With columnLimit below the column
    // count, the columns from columnLimit on are marked absent (a search key).
    void Build(const uint8_t* stored, uint8_t* out, size_t columnLimit = SIZE_MAX) const;

    // Marks the columns from `column` on absent, making a search key of the leading columns.
    void MarkAbsentFrom(uint8_t* key, size_t column) const;

    // Compares stored keys; tied cut strings compare equal.
    int Compare(const uint8_t* a, const uint8_t* b) const;
    // The first column whose value was cut, -1 when none.
    int FirstCutColumn(const uint8_t* key) const;
    // Whether the keys are equal through `column` (inclusive) and both cut at `column`: entries tied
    // there belong to one group, whose order the full values decide.
    bool TiedThrough(const uint8_t* a, const uint8_t* b, int column) const;
    // The full order: as Compare, but a tie between cut strings is decided by the full values
    // (`fullA`/`fullB` hold, per column, the field's full value; only cut columns are consulted).
    int CompareFull(const uint8_t* a, const Record& fullA, const uint8_t* b, const Record& fullB) const;

    // The bytes of a key that hold the column's value (its null byte first, a cut flag last).
    std::string_view ColumnBytes(const uint8_t* key, size_t column) const;
    // Whether two keys whose column bytes differ always hold different values, and equal bytes equal
    // values unless cut: false for floating-point columns (0 and -0) and wide strings.
    bool BytesTellValues(size_t column) const;
    bool IsCutAt(const uint8_t* key, size_t column) const { return IsCut(m_columns[column], key); }
    // The column's value as the key holds it (null for a null value), as the field would read back
    // from its record; false when the key cannot tell (a cut string, a column whose bytes do not tell
    // values apart). `scratch` is working space, reused between calls.
    bool ColumnValue(const uint8_t* key, size_t column, Value& value, std::vector<uint8_t>& scratch) const;

    // The tree's comparator: stored keys, then record references (a null reference is the smallest).
    BTreeComparator Comparator() const;

private:
    struct Column {
        int field = 0;
        KeyEncoding key = KeyEncoding::kText;
        uint32_t offset = 0;      // of the null byte within the key
        uint32_t valueWidth = 0;  // bytes after the null byte
        uint32_t chars = 0;       // characters kept (strings)
        uint32_t fieldWidth = 0;
        bool cuts = false;  // a "value was cut" byte follows the text
        bool descending = false;
        bool caseInsensitive = false;
    };
    // <0, 0, >0 for one column's values (null bytes already handled), before the descending flip.
    int CompareValues(const Column& c, const uint8_t* a, const uint8_t* b) const;
    // The column's result in `result`; true when a column is absent, which ends the comparison.
    bool CompareColumn(const Column& c, const uint8_t* a, const uint8_t* b, int& result) const;
    bool IsCut(const Column& c, const uint8_t* key) const;

    const RecordFormat& m_format;
    std::vector<Column> m_columns;
    uint16_t m_length = 0;
    bool m_anyCuts = false;
};

}  // namespace quorvane
