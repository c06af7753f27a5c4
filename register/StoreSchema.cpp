/*
 * Builds engine TableSchema values from compact literal lists. Each schema function hands
 * FieldSpec and IndexSpec lists to MakeSchema, which copies them in order. StoreTables groups the
 * schemas by store file, StoreFileName names each file, and AllStoreFiles lists the files. The
 * register and settings field lists must stay in LedgraField and AdminField order, since other
 * code reads fields by those positions.
 */
#include "register/StoreSchema.h"

#include <utility>

namespace hadr {

using quorvane::FieldType;
using quorvane::TableSchema;

namespace {

// One field as written in the lists: stored name, engine type and size. Only string fields get a
// nonzero size here; every other type is given 0.
struct FieldSpec {
    const char* name;
    FieldType type;
    uint32_t size;
};

// A column written as just a name sorts ascending, since descending defaults to false.
struct ColumnSpec {
    const char* field;
    bool descending = false;
};

// An index name with its key columns, most significant first.
struct IndexSpec {
    const char* name;
    std::vector<ColumnSpec> columns;
};

// Short names that keep each field or index entry on one line; kDesc is written as a ColumnSpec's
// second member to make that column descend.
constexpr bool kDesc = true;
constexpr FieldType kStr = FieldType::kString;
constexpr FieldType kInt = FieldType::kInteger;
constexpr FieldType kDate = FieldType::kDate;
constexpr FieldType kBool = FieldType::kBoolean;
constexpr FieldType kMemo = FieldType::kMemo;
constexpr FieldType kAuto = FieldType::kAutoInc;

// List order becomes stored field order and key column order; index columns are not checked
// against the field names here.
TableSchema MakeSchema(const std::vector<FieldSpec>& fields, const std::vector<IndexSpec>& indexes) {
    TableSchema schema;
    for (const FieldSpec& entry : fields) {
        quorvane::FieldDef field;
        field.name = entry.name;
        field.type = entry.type;
        field.size = entry.size;
        schema.fields.push_back(std::move(field));
    }
    for (const IndexSpec& entry : indexes) {
        quorvane::IndexDef index;
        index.name = entry.name;
        for (const ColumnSpec& column : entry.columns) {
            quorvane::IndexColumn c;
            c.fieldName = column.field;
            c.descending = column.descending;
            index.columns.push_back(std::move(c));
        }
        schema.indexes.push_back(std::move(index));
    }
    return schema;
}

// The register's fields; the library layout narrows VITAL# and DayChkSq and drops DupMark.
std::vector<FieldSpec> LedgraFields(bool library) {
    // VITAL# is 40 characters in the register layout and 20 in the library one; DayChkSq is 20 and
    // 10. The order is LedgraField's: REFERRER is 0, RECNO 9, ImportIn 20.
    return {
        {"REFERRER", kStr, 50},
        {"REFERRERID", kStr, 25},
        {"REFERDATE", kDate, 0},
        {"REFERSUB", kStr, 135},
        {"AddRefer", kBool, 0},
        {"VITAL#", kStr, library ? 20u : 40u},
        {"ASSESSED", kStr, 25},
        {"DISPOS", kMemo, 0},
        {"DISPNOTIFI", kDate, 0},
        {"RECNO", kAuto, 0},
        {"ReferrerEmail", kStr, 65},
        {"DEANotified", kBool, 0},
        {"DEACaseAgent", kStr, 65},
        {"SIGNI", kBool, 0},
        {"Source", kStr, 50},
        {"DayChkNo", kInt, 0},
        {"DayChkSq", kStr, library ? 10u : 20u},
        {"MemHold", kMemo, 0},
        {"CheckThis", kBool, 0},
        {"LibOut", kBool, 0},
        {"ImportIn", kBool, 0},
    };
}

}  // namespace

TableSchema LedgraRegisterSchema() {
    std::vector<FieldSpec> fields = LedgraFields(false);
    // Appended after the shared fields so DupMark takes position 21, which is LedgraField::DupMark
    // and kLibraryCount; the 21 shared fields keep the same positions in both layouts.
    fields.push_back({"DupMark", kStr, 12});
    // Fifteen indexes. RDate orders by REFERDATE, DayChkSq, Source, all ascending; ReferDate has
    // the same first two keys descending. NotifyDateR and DaySeq exist only in this layout.
    return MakeSchema(fields, {
                                  {"Referrer", {{"REFERRER"}, {"REFERDATE", kDesc}}},
                                  {"Subject", {{"REFERSUB"}}},
                                  {"NotifyDAte", {{"DISPNOTIFI", kDesc}, {"REFERRER"}}},
                                  {"ReferrerEmail", {{"ReferrerEmail"}}},
                                  {"Assessment", {{"ASSESSED"}, {"REFERDATE", kDesc}}},
                                  {"ReferDate", {{"REFERDATE", kDesc}, {"DayChkSq", kDesc}, {"Source"}}},
                                  {"RecSeq", {{"RECNO", kDesc}}},
                                  {"RDate", {{"REFERDATE"}, {"DayChkSq"}, {"Source"}}},
                                  {"Source", {{"Source"}, {"DISPNOTIFI", kDesc}}},
                                  {"Response", {{"VITAL#"}, {"REFERDATE", kDesc}}},
                                  {"ImportIn", {{"ImportIn"}, {"REFERDATE", kDesc}}},
                                  {"LibOut", {{"LibOut"}, {"REFERDATE", kDesc}}},
                                  {"CheckThis", {{"CheckThis"}, {"REFERDATE"}}},
                                  {"NotifyDateR", {{"DISPNOTIFI"}, {"REFERRER"}}},
                                  {"DaySeq", {{"DayChkSq", kDesc}, {"REFERDATE"}}},
                              });
}

TableSchema LedgraLibrarySchema() {
    // Thirteen indexes with the register's names but often shorter or ascending keys: RDate is
    // REFERDATE alone, and ImportIn, LibOut and CheckThis have one column.
    return MakeSchema(LedgraFields(true), {
                                              {"Referrer", {{"REFERRER"}, {"REFERDATE"}}},
                                              {"Subject", {{"REFERSUB"}, {"REFERDATE"}}},
                                              {"NotifyDAte", {{"DISPNOTIFI", kDesc}, {"REFERRER"}}},
                                              {"ReferrerEmail", {{"ReferrerEmail"}}},
                                              {"Assessment", {{"ASSESSED"}, {"REFERDATE"}}},
                                              {"ReferDate", {{"REFERDATE", kDesc}, {"REFERRER"}}},
                                              {"RecSeq", {{"RECNO", kDesc}}},
                                              {"RDate", {{"REFERDATE"}}},
                                              {"Source", {{"Source"}, {"DISPNOTIFI", kDesc}}},
                                              {"Response", {{"VITAL#"}, {"REFERDATE"}}},
                                              {"ImportIn", {{"ImportIn"}}},
                                              {"LibOut", {{"LibOut"}}},
                                              {"CheckThis", {{"CheckThis"}}},
                                          });
}

TableSchema AdminSchema() {
    // No indexes. The fields follow AdminField's order, adPassword 0 to SHOWFIELDS 18, so
    // inserting a field anywhere but the end shifts the positions that enum gives.
    return MakeSchema(
        {
            {"adPassword", kStr, 65}, {"DaysReset", kInt, 0},    {"EDBLocation", kStr, 175}, {"EDBPassword", kStr, 175},
            {"FILTERCAT", kInt, 0},   {"ORDERREC", kInt, 0},     {"Misc1", kStr, 20},        {"Misc2", kStr, 60},
            {"AddRecDate", kDate, 0}, {"AddRecCount", kStr, 40}, {"DayChkSq", kStr, 20},     {"sQuestion", kStr, 125},
            {"RestoreSet", kStr, 10}, {"PW1", kStr, 65},         {"PW1D", kDate, 0},         {"PW2", kStr, 65},
            {"PW2D", kDate, 0},       {"PW0D", kDate, 0},        {"SHOWFIELDS", kStr, 75},
        },
        {});
}

// CycleDate keys on CAT then UserName, not on DateCycle.
TableSchema LibraryCatalogueSchema() {
    return MakeSchema(
        {
            {"Service", kStr, 175},
            {"UserName", kStr, 25},
            {"Password", kStr, 25},
            {"DateSet", kDate, 0},
            {"DateReset", kDate, 0},
            {"OldPassword", kStr, 25},
            {"NewPassword", kStr, 45},
            {"DateCycle", kDate, 0},
            {"Description", kMemo, 0},
            {"CAT", kStr, 20},
        },
        {
            {"ServiceI", {{"Service"}}},
            {"SetDate", {{"DateSet"}}},
            {"CycleDate", {{"CAT"}, {"UserName"}}},
            {"User", {{"UserName"}, {"Service"}}},
        });
}

// RecSeq here sorts RECNO ascending, unlike the register's descending RecSeq.
TableSchema EMailSchema() {
    return MakeSchema(
        {
            {"REFERRER", kStr, 50},
            {"ReferrerEmail", kStr, 65},
            {"LibOut", kBool, 0},
            {"ImportIn", kBool, 0},
            {"RECNO", kAuto, 0},
        },
        {
            {"Referrer", {{"REFERRER"}}},
            {"ReferrerEmail", {{"ReferrerEmail"}}},
            {"RecSeq", {{"RECNO"}}},
            {"ImportIn", {{"ImportIn"}}},
            {"LibOut", {{"LibOut"}}},
        });
}

// RecNo is a plain integer and RecNum the autoincrement field; only RecNo is indexed.
TableSchema PatScanSchema() {
    return MakeSchema(
        {
            {"Item", kStr, 75},
            {"ReferDate", kDate, 0},
            {"Source", kStr, 50},
            {"RecNo", kInt, 0},
            {"RecNum", kAuto, 0},
            {"PatKeyName", kStr, 35},
            {"DayChkSq", kStr, 20},
        },
        {
            {"Item", {{"Item"}}},
            {"ReferDate", {{"ReferDate"}}},
            {"Source", {{"Source"}}},
            {"RecNo", {{"RecNo"}}},
            {"DayChkSq", {{"DayChkSq"}}},
            {"PatKeyName", {{"PatKeyName"}}},
        });
}

TableSchema PatKeySchema() {
    return MakeSchema(
        {
            {"PatName", kStr, 20},
            {"PatChar", kStr, 75},
            {"Selected", kBool, 0},
        },
        {{"PatName", {{"PatName"}}}});
}

// Each cTypeCheckN text field is followed by its nTypeCheckN count.
TableSchema StatsSchema() {
    return MakeSchema(
        {
            {"StatTitle", kStr, 55},   {"TimeFrame", kStr, 25},  {"cTypeCheck", kStr, 15},  {"nTotalChecks", kInt, 0},
            {"nCompleted", kInt, 0},   {"cReferrers", kStr, 20}, {"nReferrers", kInt, 0},   {"cProgram", kStr, 15},
            {"nProgram", kInt, 0},     {"cNotified", kStr, 15},  {"cTypeCheck1", kStr, 15}, {"nTypeCheck1", kInt, 0},
            {"cTypeCheck2", kStr, 15}, {"nTypeCheck2", kInt, 0}, {"cTypeCheck3", kStr, 15}, {"nTypeCheck3", kInt, 0},
            {"cTypeCheck4", kStr, 15}, {"nTypeCheck4", kInt, 0}, {"cTypeCheck5", kStr, 15}, {"nTypeCheck5", kInt, 0},
            {"nNotified", kInt, 0},
        },
        {
            {"cTypeCheck", {{"cTypeCheck"}}},
            // Keyed by the type name, not by the total: reports list the types alphabetically under it.
            {"nTotalChecks", {{"cTypeCheck"}}},
        });
}

// Serves both WordList and WordListTEMP; the autoincrement RecNo is not indexed.
TableSchema WordListSchema() {
    return MakeSchema(
        {
            {"Word", kStr, 40},
            {"Position", kInt, 0},
            {"Source", kStr, 35},
            {"DocuCount", kInt, 0},
            {"TotalCount", kInt, 0},
            {"RecNo", kAuto, 0},
        },
        {
            {"Word", {{"Word"}}},
            {"Source", {{"Source"}}},
            {"Position", {{"Position"}}},
        });
}

const char* StoreFileName(StoreFile file) {
    switch (file) {
        case StoreFile::kMain:
            return "LedgroD.abs";
        case StoreFile::kDictionary:
            return "ExDict.abs";
        case StoreFile::kLibraryTemplate:
            return "LedgroDLIBRARY.abs";
    }
    // Reached only for a value outside the three enumerators, such as one made by a cast.
    return "";
}

// Built once on the first call, under C++'s rule for function-local statics; the returned
// reference stays valid for the rest of the program.
const std::vector<StoreFile>& AllStoreFiles() {
    static const std::vector<StoreFile> kFiles = {StoreFile::kMain, StoreFile::kDictionary,
                                                  StoreFile::kLibraryTemplate};
    return kFiles;
}

// Every call builds new schemas; nothing is cached between calls.
std::vector<StoreTable> StoreTables(StoreFile file) {
    switch (file) {
        case StoreFile::kMain:
            return {
                {kLedgraTable, LedgraRegisterSchema()},
                {kAdminTable, AdminSchema()},
                {kLibraryCatalogueTable, LibraryCatalogueSchema()},
            };
        case StoreFile::kDictionary:
            return {
                {kEMailTable, EMailSchema()},       {kPatScanTable, PatScanSchema()},
                {kPatKeyTable, PatKeySchema()},     {kStatsTable, StatsSchema()},
                {kWordListTable, WordListSchema()}, {kWordListTempTable, WordListSchema()},
            };
        case StoreFile::kLibraryTemplate:
            return {{kLedgraTable, LedgraLibrarySchema()}};
    }
    // As in StoreFileName, only a value outside the enumerators reaches this, and it gets no
    // tables.
    return {};
}

// Built once, like AllStoreFiles' list; the order here is the pick list's order.
const std::vector<std::string>& AssessedTypes() {
    static const std::vector<std::string> kTypes = {"Valkyrie",     "CRIMPAT", "Case Support", "NARCINT",
                                                    "Surveillance", "DARTS",   "HIDTA",        "DEA"};
    return kTypes;
}

}  // namespace hadr
