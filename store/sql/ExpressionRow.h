// What the expression language needs of the rows it reads, and nothing more: at compile time, a
// resolver that turns a (possibly table-qualified) field name into a slot and a type; at evaluation
// time, a row that hands out the current value of a slot. Datasets, the SELECT machinery and the
// command line adapt to these two interfaces.
//
// SchemaFieldResolver and RecordRow cover the common case of one stored table: the slot is the field's
// position in the schema and the row is a record read from the table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/common/Value.h"
#include "store/file/Schema.h"

namespace quorvane {

// The type of an expression's value. A value of an expression of type T is either null or of the
// Value kind of the same name (kString also holds memo text; kBytes blob and byte contents).
enum class ExpressionType : uint8_t { kNull, kBoolean, kInteger, kFloat, kString, kDate, kTime, kDateTime, kBytes };

// "LOGICAL", "INTEGER", "FLOAT", "STRING", "DATE", "TIME", "DATETIME", "BLOB", "NULL": the names the
// language's error texts use.
const char* ExpressionTypeName(ExpressionType type);
ExpressionType ExpressionTypeOf(const FieldDef& field);
ExpressionType ExpressionTypeOf(Value::Kind kind);

struct ExpressionField {
    int slot = -1;  // handed back to ExpressionRow::FieldValue
    ExpressionType type = ExpressionType::kString;
    bool isBlob = false;  // memo and blob fields: rows may read these lazily
};

struct ExpressionSyntax;

class ExpressionFieldResolver {
public:
    virtual ~ExpressionFieldResolver() = default;
    // Looks a field up without regard to letter case; `tableName` is empty for an unqualified name.
    // Nothing when no such field exists.
    virtual std::optional<ExpressionField> FindField(std::string_view tableName, std::string_view fieldName) const = 0;
    // The value of an aggregate call (COUNT, SUM, MIN, MAX, AVG) as a slot of the rows the expression
    // is evaluated on (a SELECT evaluates its select list, HAVING and ORDER BY on rows that stand for
    // groups). Where aggregates cannot stand this raises, by default "Aggregate function '%s' is not
    // allowed in a filter at line %d, column %d" (native 30138).
    virtual ExpressionField FindAggregate(const ExpressionSyntax& call) const;
};

// "Aggregate function '%s' is not allowed in <place> at line %d, column %d" (native 30138).
[[noreturn]] void ThrowAggregateNotAllowed(const ExpressionSyntax& call, const char* place);

class ExpressionRow {
public:
    virtual ~ExpressionRow() = default;
    // The current value of a field the resolver gave out. The reference stays valid while the row
    // stays on the same record.
    virtual const Value& FieldValue(int slot) const = 0;
};

// The fields of one table; a qualifier, when written, must name the table (without regard to case).
class SchemaFieldResolver : public ExpressionFieldResolver {
public:
    // Both must outlive the resolver.
    SchemaFieldResolver(const TableSchema& schema, const std::string& tableName);
    std::optional<ExpressionField> FindField(std::string_view tableName, std::string_view fieldName) const override;

private:
    const TableSchema& m_schema;
    const std::string& m_tableName;
};

// A record of a table whose schema a SchemaFieldResolver described.
class RecordRow : public ExpressionRow {
public:
    explicit RecordRow(const std::vector<Value>* record = nullptr) : m_record(record) {}
    void SetRecord(const std::vector<Value>* record) { m_record = record; }
    const Value& FieldValue(int slot) const override;

private:
    const std::vector<Value>* m_record;
};

}  // namespace quorvane
