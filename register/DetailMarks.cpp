/*
 * Writes the Detail tab's marks into the current record of RegisterTable and reads and writes the
 * sequence settings in lcAdminD. Each input is checked before the record goes into editing, so a
 * refused value leaves nothing half written.
 */
#include "register/DetailMarks.h"

#include "core/DateText.h"
#include "register/TextPieces.h"
#include "store/components/FieldText.h"
#include "store/platform/CaseMapping.h"

namespace hadr {

namespace {

// Turns a short-date text into the store's day value, or throws DateConversionError.
int32_t ShortDate(const std::string& text) {
    std::optional<int32_t> day = quorvane::ParseShortDate(text);
    if (!day) throw DateConversionError("'" + text + "' is not a valid date");
    return *day;
}

}  // namespace

std::string DispositionTag(const std::string& dateCode) {
    return "[CHECK " + quorvane::UpperCase(dateCode) + " NEGATIVE]";
}

DetailDefaults TodaysDetailDefaults(const Clock& clock, const std::string& todayDateCode) {
    return {quorvane::FormatShortDate(clock.Today()), DispositionTag(todayDateCode)};
}

// The date is parsed before Edit, so a bad end date throws with the record untouched. For example,
// the tag "[CHECK 24FEB08 NEGATIVE]" over the old disposition "x" gives "[CHECK 24FEB08
// NEGATIVE]\r\nx".
bool Mark(RegisterContext& context, const std::string& dispositionTag, const std::string& endDate) {
    if (!HasCurrentRecord(context)) return false;
    const int32_t day = ShortDate(endDate);
    quorvane::TABSTable& view = context.data.RegisterTable;
    view.Edit();
    view.FieldByName("DISPOS").SetAsString(dispositionTag + "\r\n" + view.FieldByName("DISPOS").AsString());
    view.FieldByName("DISPNOTIFI").SetAsDate(day);
    view.Post();
    return true;
}

bool Stamp(RegisterContext& context) {
    if (!HasCurrentRecord(context)) return false;
    quorvane::TABSTable& view = context.data.RegisterTable;
    view.Edit();
    view.FieldByName("DISPNOTIFI").SetAsDate(context.clock.Today());
    view.Post();
    return true;
}

// A null AddRecDate gives an empty date text; the count is returned as the text stored.
SequenceSettings ReadSequenceSettings(RegisterContext& context) {
    quorvane::TABSTable& row = context.data.lcAdminD;
    row.Open();
    const quorvane::TField& date = row.FieldByName("AddRecDate");
    return {date.IsNull() ? std::string() : quorvane::FormatShortDate(date.AsDate()),
            row.FieldByName("AddRecCount").AsString()};
}

// At most 9 digits keeps the count inside a 32-bit integer (999,999,999 is below 2,147,483,647).
// Both checks run before the row is opened or edited.
void SaveSequenceSettings(RegisterContext& context, const SequenceSettings& settings) {
    if (!AllDigits(settings.count) || settings.count.size() > 9)
        throw NumberConversionError("'" + settings.count + "' is not a valid integer value");
    const int32_t day = ShortDate(settings.date);
    quorvane::TABSTable& row = context.data.lcAdminD;
    row.Open();
    row.Edit();
    row.FieldByName("AddRecDate").SetAsDate(day);
    row.FieldByName("AddRecCount").SetAsString(settings.count);
    row.Post();
}

}  // namespace hadr
