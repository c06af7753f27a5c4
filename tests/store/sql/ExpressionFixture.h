// A small table for expression tests and a builder of its records:
//   Name STRING(30), Age INTEGER, Born DATE, Active LOGICAL, Score FLOAT, Notes MEMO, Stamp DATETIME,
//   Alarm TIME, POSITION STRING(10), Other STRING(30), Picture BLOB
// Check() compiles a filter over the table and evaluates it on one record.
#pragma once

#include <string>
#include <vector>

#include "store/common/Dates.h"
#include "store/common/Value.h"
#include "store/file/Schema.h"
#include "store/sql/TABSExpression.h"

namespace quorvane::test {

// Builds the eleven fields in the same order as the PeopleField enumerators. Person stores its
// values by those enumerators, and FieldSlots results are compared with them, so a field added or
// moved here must be added or moved there as well.
inline TableSchema PeopleSchema() {
    TableSchema schema;
    // The lambda captures schema by reference and appends one field per call. Types without a
    // declared length keep size 0.
    const auto add = [&](const char* name, FieldType type, uint32_t size = 0) {
        FieldDef field;
        field.name = name;
        field.type = type;
        field.size = size;
        schema.fields.push_back(field);
    };
    add("Name", FieldType::kString, 30);
    add("Age", FieldType::kInteger);
    add("Born", FieldType::kDate);
    add("Active", FieldType::kBoolean);
    add("Score", FieldType::kFloat);
    add("Notes", FieldType::kMemo);
    add("Stamp", FieldType::kDateTime);
    add("Alarm", FieldType::kTime);
    add("POSITION", FieldType::kString, 10);
    add("Other", FieldType::kString, 30);
    add("Picture", FieldType::kBlob);
    return schema;
}

// The enumerators double as indexes into Person's value vector and as the slots the compiled
// expression reads. kFieldCount (11) sizes that vector.
enum PeopleField {
    kName,
    kAge,
    kBorn,
    kActive,
    kScore,
    kNotes,
    kStamp,
    kAlarm,
    kPosition,
    kOther,
    kPicture,
    kFieldCount
};

class Person {
public:
    // Every slot starts as a default Value. A slot never set is what the tests treat as a null
    // field, which is how Nobody() gets an all-null record.
    Person() : m_values(kFieldCount) {}
    // An empty name is stored as a default Value, not an empty string, which keeps it consistent
    // with '' meaning null in filters.
    Person& Name(const std::string& v) { return Set(kName, v.empty() ? Value() : Value::String(v)); }
    Person& Age(int64_t v) { return Set(kAge, Value::Integer(v)); }
    Person& Born(int y, int m, int d) { return Set(kBorn, Value::Date(DayNumberFromCivil(y, m, d))); }
    Person& Active(bool v) { return Set(kActive, Value::Boolean(v)); }
    Person& Score(double v) { return Set(kScore, Value::Float(v)); }
    Person& Notes(const std::string& v) { return Set(kNotes, Value::String(v)); }
    Person& Stamp(int y, int mo, int d, int h, int mi, int s) {
        // Date-times are milliseconds: the day number times 86,400,000 plus the time of day. The
        // day number is widened to int64_t before the multiply so the product cannot overflow int.
        // For example, 10:20:30 adds (36000 + 1200 + 30) * 1000 = 37,230,000.
        return Set(kStamp, Value::DateTime(int64_t{DayNumberFromCivil(y, mo, d)} * 86'400'000 + Ms(h, mi, s)));
    }
    // Times are milliseconds since midnight. The largest valid value, 23:59:59, is 86,399,000,
    // which fits int32_t.
    Person& Alarm(int h, int mi, int s) { return Set(kAlarm, Value::Time(static_cast<int32_t>(Ms(h, mi, s)))); }
    Person& Position(const std::string& v) { return Set(kPosition, Value::String(v)); }
    Person& Other(const std::string& v) { return Set(kOther, Value::String(v)); }
    Person& Picture(const std::string& v) { return Set(kPicture, Value::Bytes(v)); }
    const std::vector<Value>& Values() const { return m_values; }

private:
    static int64_t Ms(int h, int mi, int s) { return (h * 3600 + mi * 60 + s) * 1000LL; }
    // Overwrites any earlier value for the field and returns *this, so the setters can be chained.
    Person& Set(PeopleField field, Value value) {
        m_values[field] = std::move(value);
        return *this;
    }
    std::vector<Value> m_values;
};

// The defaults are a case-sensitive comparison with partial compare on, so a trailing star on the
// right of a comparison matches a prefix.
struct FilterOptions {
    bool caseInsensitive = false;
    bool partialCompare = true;
};

inline const std::string& PeopleTableName() {
    static const std::string name = "People";
    return name;
}

// Compiles the filter over the People table and tests it on the record.
inline Truth Check(const std::string& filter, const Person& person, FilterOptions options = {}) {
    // The schema is built once and reused by every call. A new resolver and expression are made
    // per call, so each filter is compiled afresh.
    static const TableSchema schema = PeopleSchema();
    const SchemaFieldResolver resolver(schema, PeopleTableName());
    // Compile errors propagate to the caller. ExpectCases turns them into a failure of the single
    // case.
    const TABSExpression expression = TABSExpression::CompileFilter(
        filter, resolver, ExpressionOptions{options.caseInsensitive, options.partialCompare});
    // The row holds the address of the person's values. It is used only within this call, while
    // person is alive.
    const RecordRow row(&person.Values());
    return expression.Test(row);
}

inline char TruthCode(Truth truth) {
    // Any truth that is neither kTrue nor kFalse prints as 'U'.
    return truth == Truth::kTrue ? 'T' : truth == Truth::kFalse ? 'F' : 'U';
}

}  // namespace quorvane::test
