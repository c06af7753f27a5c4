/*
 * Field readers fetch the stored value through the owning dataset's FieldValue and convert it with
 * the FieldConversion helpers, so each reads whatever record the dataset has in hand at that
 * moment. Every writer, Clear included, funnels into SetValue. SetValue first checks through the
 * dataset that writing is allowed, then converts the value to the field's type and size with
 * ToFieldValue, and hands the result to SetFieldValue.
 */
#include "store/components/TField.h"

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/components/FieldConversion.h"
#include "store/components/TDataSet.h"

namespace quorvane {

TField::TField(TDataSet& dataSet, std::string fieldName, TFieldType dataType, uint32_t size)
    : m_dataSet(dataSet), m_fieldName(std::move(fieldName)), m_dataType(dataType), m_size(size) {}

bool TField::IsBlob() const {
    return IsBlobType(m_dataType);
}

// Every reader goes through here, so none keeps a copy of the record between calls.
const quorvane::Value& TField::Stored() const {
    return m_dataSet.FieldValue(*this);
}

bool TField::IsNull() const {
    return Stored().IsNull();
}
quorvane::Value TField::Value() const {
    return Stored();
}
std::string TField::AsString() const {
    return ValueToText(Stored());
}
int32_t TField::AsInteger() const {
    return static_cast<int32_t>(ValueToInteger(Stored()));
}
int64_t TField::AsLargeInt() const {
    return ValueToInteger(Stored());
}
double TField::AsFloat() const {
    return ValueToFloat(Stored());
}
bool TField::AsBoolean() const {
    return ValueToBoolean(Stored());
}
int32_t TField::AsDate() const {
    return ValueToDate(Stored());
}
int64_t TField::AsDateTime() const {
    return ValueToDateTime(Stored());
}
CivilDate TField::AsCivilDate() const {
    // Built on AsDate, so a null field yields the civil date of day number 0.
    return CivilFromDayNumber(AsDate());
}

void TField::SetValue(const quorvane::Value& value) {
    // The writability check comes before conversion, so a write outside edit or insert reports
    // that state error even when the value could not be converted.
    m_dataSet.CheckFieldWritable();
    m_dataSet.SetFieldValue(*this, ToFieldValue(value, m_dataType, m_size, m_fieldName));
}

void TField::SetAsString(const std::string& text) {
    SetValue(quorvane::Value::String(text));
}
void TField::SetAsInteger(int32_t value) {
    SetValue(quorvane::Value::Integer(value));
}
void TField::SetAsLargeInt(int64_t value) {
    SetValue(quorvane::Value::Integer(value));
}
void TField::SetAsFloat(double value) {
    SetValue(quorvane::Value::Float(value));
}
void TField::SetAsBoolean(bool value) {
    SetValue(quorvane::Value::Boolean(value));
}
void TField::SetAsDate(int32_t dayNumber) {
    SetValue(quorvane::Value::Date(dayNumber));
}
void TField::SetAsDateTime(int64_t value) {
    SetValue(quorvane::Value::DateTime(value));
}
void TField::SetAsCivilDate(int year, int month, int day) {
    if (!IsValidCivilDate(year, month, day)) {
        // The state check runs first here too, as in SetValue. A non-editing dataset reports the
        // state error rather than the date error. The message puts month, day, then year, so (5,
        // 2, 30) reads '2/30/5'.
        m_dataSet.CheckFieldWritable();
        throw EDatabaseError("", Format("'%d/%d/%d' is not a valid date", month, day, year));
    }
    SetAsDate(DayNumberFromCivil(year, month, day));
}
void TField::Clear() {
    SetValue(quorvane::Value::Null());
}

}  // namespace quorvane
