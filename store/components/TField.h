// A field object of a dataset: reads and writes one field of the dataset's current record.
//
// Owned by its dataset. Dynamic fields live while the dataset is open; fields added with
// TDataSet::AddField persist across Close/Open. Reading converts the stored value ("as" another type,
// FieldConversion.h); writing is allowed only while the dataset edits or inserts (native 10007
// "Dataset not in edit or insert mode" otherwise) and converts the value to the field's type:
// strings are cut to the field size and the empty string becomes null.
#pragma once

#include <cstdint>
#include <string>

#include "store/common/Dates.h"
#include "store/common/Value.h"
#include "store/components/FieldTypes.h"

namespace quorvane {

class TDataSet;

class TField {
public:
    TField(TDataSet& dataSet, std::string fieldName, TFieldType dataType, uint32_t size);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    const std::string& FieldName() const { return m_fieldName; }
    TFieldType DataType() const { return m_dataType; }
    uint32_t Size() const { return m_size; }
    // Position of the field in the record, from 1; 0 while the dataset is closed.
    int FieldNo() const { return m_recordIndex + 1; }
    TDataSet& DataSet() const { return m_dataSet; }
    bool IsBlob() const;

    bool IsNull() const;
    quorvane::Value Value() const;
    std::string AsString() const;
    int32_t AsInteger() const;
    int64_t AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    int32_t AsDate() const;         // engine day number (0 when null)
    int64_t AsDateTime() const;     // day number * 86400000 + milliseconds
    CivilDate AsCivilDate() const;  // year/month/day of AsDate

    void SetValue(const quorvane::Value& value);
    void SetAsString(const std::string& text);
    void SetAsInteger(int32_t value);
    void SetAsLargeInt(int64_t value);
    void SetAsFloat(double value);
    void SetAsBoolean(bool value);
    void SetAsDate(int32_t dayNumber);
    void SetAsDateTime(int64_t value);
    void SetAsCivilDate(int year, int month, int day);
    void Clear();

private:
    friend class TDataSet;
    const quorvane::Value& Stored() const;

    TDataSet& m_dataSet;
    std::string m_fieldName;
    TFieldType m_dataType;
    uint32_t m_size;
    int m_recordIndex = -1;  // set by the dataset when it binds the field to its record layout
};

}  // namespace quorvane
