// The fields of the Admin tab: the settings row of the configuration store as the tab shows and edits
// it. Texts are Windows-1252 bytes, as the row holds them; dates in short-date form.
//
// The program and data passwords and the control answer are secrets: NonSecretSettings leaves them
// (and the previous password PW2) out, and nothing here logs or prints them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quorvane {
class TABSTable;
}  // namespace quorvane

namespace hadr {

struct AdminRecord {
    std::string programPassword;   // adPassword
    std::string dataPassword;      // PW1
    std::string daysReset;         // DaysReset, as typed (the row's conversion checks it)
    std::string controlQuestion;   // sQuestion
    std::string controlAnswer;     // EDBPassword
    std::string location;          // EDBLocation
    std::string addChecksDate;     // AddRecDate, shown only: Save sets it
    std::string startChecksCount;  // AddRecCount, shown only: Save sets it
    std::string idCode;            // DayChkSq of the row, at most 20 characters
    std::string machines;          // Misc2, shown only
};

// The current row of the active settings table.
AdminRecord ReadAdminRecord(quorvane::TABSTable& settingsRow);

// Puts the editable fields into the row, which must be in edit state: both passwords, DaysReset, the
// control question and answer, the ID code, and `location` as EDBLocation. Throws the row's conversion
// error for a DaysReset that is not a whole number.
void PutEditableFields(quorvane::TABSTable& settingsRow, const AdminRecord& record, const std::string& location);

// Every field of the row but the secret ones (adPassword, PW1, PW2, EDBPassword), in stored order, as
// (field name, text).
std::vector<std::pair<std::string, std::string>> NonSecretSettings(quorvane::TABSTable& settingsRow);

}  // namespace hadr
