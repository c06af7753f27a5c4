/*
 * Maps the settings row's fields to and from AdminRecord by field name, reading and writing each
 * as text. ReadAdminRecord copies ten fields, PutEditableFields writes back only the editable
 * ones, and NonSecretSettings lists every other field for display without the password and
 * control-answer fields.
 */
#include "admin/AdminRecord.h"

#include "store/components/TABSTable.h"

namespace hadr {

namespace {

std::string Text(quorvane::TABSTable& row, const char* field) {
    return row.FieldByName(field).AsString();
}

// Compares exact field names; PW2 is left out here even though AdminRecord has no member for it.
bool IsSecret(const std::string& field) {
    for (const char* secret : {"adPassword", "PW1", "PW2", "EDBPassword"}) {
        if (field == secret) return true;
    }
    return false;
}

}  // namespace

AdminRecord ReadAdminRecord(quorvane::TABSTable& row) {
    AdminRecord record;
    record.programPassword = Text(row, "adPassword");
    record.dataPassword = Text(row, "PW1");
    record.daysReset = Text(row, "DaysReset");
    record.controlQuestion = Text(row, "sQuestion");
    record.controlAnswer = Text(row, "EDBPassword");
    record.location = Text(row, "EDBLocation");
    record.addChecksDate = Text(row, "AddRecDate");
    record.startChecksCount = Text(row, "AddRecCount");
    record.idCode = Text(row, "DayChkSq");
    record.machines = Text(row, "Misc2");
    return record;
}

// AddRecDate, AddRecCount and Misc2 are never written here, and EDBLocation takes the checked
// `location` argument rather than record.location.
void PutEditableFields(quorvane::TABSTable& row, const AdminRecord& record, const std::string& location) {
    row.FieldByName("adPassword").SetAsString(record.programPassword);
    row.FieldByName("PW1").SetAsString(record.dataPassword);
    row.FieldByName("DaysReset").SetAsString(record.daysReset);
    row.FieldByName("sQuestion").SetAsString(record.controlQuestion);
    row.FieldByName("EDBPassword").SetAsString(record.controlAnswer);
    row.FieldByName("EDBLocation").SetAsString(location);
    row.FieldByName("DayChkSq").SetAsString(record.idCode);
}

std::vector<std::pair<std::string, std::string>> NonSecretSettings(quorvane::TABSTable& row) {
    std::vector<std::pair<std::string, std::string>> settings;
    for (quorvane::TField* field : row.Fields()) {
        if (!IsSecret(field->FieldName())) settings.emplace_back(field->FieldName(), field->AsString());
    }
    return settings;
}

}  // namespace hadr
