// The records a CSV file holds for a table, one row at a time: the header row names the fields in any
// letter case (fields it leaves out are null), every later row becomes a record of the table's
// layout. Memory holds one row, whatever the size of the file.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "cli/Csv.h"
#include "store/file/Store.h"

namespace hadr::cli {

class CsvRecordReader {
public:
    // Reads the header row and maps its cells to the fields. Throws CsvError for a file without a
    // header row, a name the table does not have, a field named twice or one without a text form.
    CsvRecordReader(std::istream& in, const std::string& tableName, const quorvane::TableSchema& schema);

    // The next record into `record`; false at the end of the file. Throws CsvError naming the line and
    // column of a malformed row or of a cell that does not fit its field.
    bool Next(quorvane::Record& record);

private:
    CsvReader m_csv;
    const quorvane::TableSchema& m_schema;
    std::vector<int> m_fields;  // the field of each column
    CsvRow m_row;
};

}  // namespace hadr::cli
