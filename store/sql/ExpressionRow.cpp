/*
 * Converts between expression types, stored value kinds and field definitions, and gives the
 * single-table pair of interfaces. A SchemaFieldResolver turns a field name into the field's
 * position in the schema. RecordRow then reads that position from the current record. Lookups
 * outside the record fall back to one shared null value.
 */
#include "store/sql/ExpressionRow.h"

#include <cctype>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/file/FieldTypeFacts.h"
#include "store/sql/ExpressionSyntax.h"

namespace quorvane {

namespace {

// The function-local static outlives every call, so FieldValue can return a reference to it for
// any missing slot.
const Value& NullValue() {
    static const Value null;
    return null;
}

// Table names match as the store matches them: ASCII letters without regard to case.
bool SameTableName(std::string_view a, std::string_view b) {
    // Different lengths can never match, so the loop below only compares equal-length names.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Each byte is cast to unsigned char because std::toupper is undefined for negative values
        // other than EOF.
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

const char* ExpressionTypeName(ExpressionType type) {
    switch (type) {
        case ExpressionType::kNull:
            return "NULL";
        case ExpressionType::kBoolean:
            return "LOGICAL";
        case ExpressionType::kInteger:
            return "INTEGER";
        case ExpressionType::kFloat:
            return "FLOAT";
        case ExpressionType::kString:
            return "STRING";
        case ExpressionType::kDate:
            return "DATE";
        case ExpressionType::kTime:
            return "TIME";
        case ExpressionType::kDateTime:
            return "DATETIME";
        case ExpressionType::kBytes:
            return "BLOB";
    }
    // Reached only for a value outside the enumerators; it is named like a null type.
    return "NULL";
}

ExpressionType ExpressionTypeOf(const FieldDef& field) {
    // A field maps through the Value kind its type stores, so both overloads agree on the same
    // field.
    return ExpressionTypeOf(FieldTypeFactsOf(field.type).kind);
}

ExpressionType ExpressionTypeOf(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::kNull:
            return ExpressionType::kNull;
        case Value::Kind::kInteger:
            return ExpressionType::kInteger;
        case Value::Kind::kFloat:
            return ExpressionType::kFloat;
        case Value::Kind::kString:
            return ExpressionType::kString;
        case Value::Kind::kBoolean:
            return ExpressionType::kBoolean;
        case Value::Kind::kDate:
            return ExpressionType::kDate;
        case Value::Kind::kTime:
            return ExpressionType::kTime;
        case Value::Kind::kDateTime:
            return ExpressionType::kDateTime;
        case Value::Kind::kBytes:
            return ExpressionType::kBytes;
    }
    return ExpressionType::kNull;
}

void ThrowAggregateNotAllowed(const ExpressionSyntax& call, const char* place) {
    throw EABSException(native::kSqlAggregateNotAllowed,
                        Format("Aggregate function '%s' is not allowed in %s at line %d, column %d", call.op.c_str(),
                               place, call.line, call.column));
}

ExpressionField ExpressionFieldResolver::FindAggregate(const ExpressionSyntax& call) const {
    // Needs no return statement, because the call always throws; a resolver that accepts
    // aggregates must override this.
    ThrowAggregateNotAllowed(call, "a filter");
}

SchemaFieldResolver::SchemaFieldResolver(const TableSchema& schema, const std::string& tableName)
    : m_schema(schema), m_tableName(tableName) {}

std::optional<ExpressionField> SchemaFieldResolver::FindField(std::string_view tableName,
                                                              std::string_view fieldName) const {
    // An empty qualifier matches this table; a written one must equal the stored name ignoring
    // case, e.g. "orders" matches "ORDERS".
    if (!tableName.empty() && !SameTableName(tableName, m_tableName)) return std::nullopt;
    const int index = m_schema.FieldIndex(std::string(fieldName));
    if (index < 0) return std::nullopt;
    const FieldDef& field = m_schema.fields[static_cast<size_t>(index)];
    // The slot is the schema position, which is exactly the index RecordRow::FieldValue reads from
    // the record.
    return ExpressionField{index, ExpressionTypeOf(field), IsBlobStorage(field.Storage())};
}

const Value& RecordRow::FieldValue(int slot) const {
    // With no record, or a slot such as 5 on a three-value record, the result is the shared null
    // rather than an out-of-range read.
    if (m_record == nullptr || slot < 0 || static_cast<size_t>(slot) >= m_record->size()) return NullValue();
    return (*m_record)[static_cast<size_t>(slot)];
}

}  // namespace quorvane
