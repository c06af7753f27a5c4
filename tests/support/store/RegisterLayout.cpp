/*
 * Builds the register table's schema as plain data. A table of names, types and sizes becomes
 * FieldDef entries in that same order. Index definitions are built by a local helper from field
 * names, each with its own direction. The field order is what the RegisterField positions count,
 * e.g. RECNO is the tenth field, position 9.
 */
#include "tests/support/store/RegisterLayout.h"

namespace quorvane::test {

namespace {

// One index column. Leaving out descending means ascending, so {"REFERRER"} sorts ascending.
struct Column {
    const char* field;
    bool descending = false;
};

// Columns are appended in the order given, so the first one is the main sort key.
IndexDef Index(const char* name, std::initializer_list<Column> columns) {
    IndexDef index;
    index.name = name;
    for (const Column& column : columns) {
        IndexColumn c;
        c.fieldName = column.field;
        c.descending = column.descending;
        index.columns.push_back(c);
    }
    return index;
}

// Names the true flag so the index table below reads as a direction.
constexpr bool kDesc = true;

}  // namespace

TableSchema RegisterLayoutSchema() {
    // Size is 0 for types with no declared length: date, boolean, memo, autoinc and integer.
    const struct {
        const char* name;
        FieldType type;
        uint32_t size;
    } fields[] = {
        {"REFERRER", FieldType::kString, 50},      {"REFERRERID", FieldType::kString, 25},
        {"REFERDATE", FieldType::kDate, 0},        {"REFERSUB", FieldType::kString, 135},
        {"AddRefer", FieldType::kBoolean, 0},      {"VITAL#", FieldType::kString, 40},
        {"ASSESSED", FieldType::kString, 25},      {"DISPOS", FieldType::kMemo, 0},
        {"DISPNOTIFI", FieldType::kDate, 0},       {"RECNO", FieldType::kAutoInc, 0},
        {"ReferrerEmail", FieldType::kString, 65}, {"DEANotified", FieldType::kBoolean, 0},
        {"DEACaseAgent", FieldType::kString, 65},  {"SIGNI", FieldType::kBoolean, 0},
        {"Source", FieldType::kString, 50},        {"DayChkNo", FieldType::kInteger, 0},
        {"DayChkSq", FieldType::kString, 20},      {"MemHold", FieldType::kMemo, 0},
        {"CheckThis", FieldType::kBoolean, 0},     {"LibOut", FieldType::kBoolean, 0},
        {"ImportIn", FieldType::kBoolean, 0},      {"DupMark", FieldType::kString, 12},
    };
    TableSchema schema;
    for (const auto& f : fields) {
        FieldDef field;
        field.name = f.name;
        field.type = f.type;
        field.size = f.size;
        // Appended in array order, which becomes the stored field order.
        schema.fields.push_back(field);
    }
    // Directions mix within an index. ReferDate sorts REFERDATE newest first, then DayChkSq
    // descending, then Source ascending. RDate uses the same columns all ascending. RecSeq puts
    // the highest RECNO first.
    schema.indexes = {
        Index("Referrer", {{"REFERRER"}, {"REFERDATE", kDesc}}),
        Index("Subject", {{"REFERSUB"}}),
        Index("NotifyDAte", {{"DISPNOTIFI", kDesc}, {"REFERRER"}}),
        Index("ReferrerEmail", {{"ReferrerEmail"}}),
        Index("Assessment", {{"ASSESSED"}, {"REFERDATE", kDesc}}),
        Index("ReferDate", {{"REFERDATE", kDesc}, {"DayChkSq", kDesc}, {"Source"}}),
        Index("RecSeq", {{"RECNO", kDesc}}),
        Index("RDate", {{"REFERDATE"}, {"DayChkSq"}, {"Source"}}),
        Index("Source", {{"Source"}, {"DISPNOTIFI", kDesc}}),
        Index("Response", {{"VITAL#"}, {"REFERDATE", kDesc}}),
        Index("ImportIn", {{"ImportIn"}, {"REFERDATE", kDesc}}),
        Index("LibOut", {{"LibOut"}, {"REFERDATE", kDesc}}),
        Index("CheckThis", {{"CheckThis"}, {"REFERDATE"}}),
        Index("NotifyDateR", {{"DISPNOTIFI"}, {"REFERRER"}}),
        Index("DaySeq", {{"DayChkSq", kDesc}, {"REFERDATE"}}),
    };
    return schema;
}

}  // namespace quorvane::test
