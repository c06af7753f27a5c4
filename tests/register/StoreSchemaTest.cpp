/*
 * Pins the table layouts the store builds: field order, names, types and sizes; each index's
 * columns and flags; which tables each store file holds; and the assessed-type pick list.
 * ExpectFields compares a schema position by position against ExpectedField rows. Describe and
 * Indexes flatten every index into a name and one line of text, so a whole index list compares in
 * a single EXPECT_EQ. kRegisterFields is shared: the register test checks it as it stands and the
 * library test derives its layout from it. The last schema test walks every table of every store
 * file for rules that hold across all of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "register/StoreSchema.h"

namespace hadr {
namespace {

using quorvane::FieldType;
using quorvane::TableSchema;

// One expected field row; size holds the string width and is 0 for every other type, the rule
// EveryTableIsConsistent checks across all tables.
struct ExpectedField {
    std::string name;
    FieldType type;
    uint32_t size;
};

// Short aliases keep each expected layout to a few lines per table; they are only the FieldType
// enumerators renamed.
constexpr FieldType kStr = FieldType::kString;
constexpr FieldType kInt = FieldType::kInteger;
constexpr FieldType kDate = FieldType::kDate;
constexpr FieldType kBool = FieldType::kBoolean;
constexpr FieldType kMemo = FieldType::kMemo;
constexpr FieldType kAuto = FieldType::kAutoInc;

// An index as one line: columns separated by ",", a descending column followed by " DESC".
std::string Describe(const quorvane::IndexDef& index) {
    std::string text;
    for (const quorvane::IndexColumn& column : index.columns) {
        if (!text.empty()) text += ",";
        text += column.fieldName;
        if (column.descending) text += " DESC";
        // NOCASE follows any DESC on the same column; no expected text below contains it, so a
        // schema that marks a column case-insensitive fails these comparisons.
        if (column.caseInsensitive) text += " NOCASE";
    }
    // UNIQUE and PRIMARY describe the whole index, so they come after the last column: a unique
    // index on A then B descending would read "A,B DESC UNIQUE".
    if (index.unique) text += " UNIQUE";
    if (index.primary) text += " PRIMARY";
    return text;
}

// Keeps the schema's index order, so two lists with the same indexes in a different order compare
// unequal.
std::vector<std::pair<std::string, std::string>> Indexes(const TableSchema& schema) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const quorvane::IndexDef& index : schema.indexes) out.emplace_back(index.name, Describe(index));
    return out;
}

void ExpectFields(const TableSchema& schema, const std::vector<ExpectedField>& expected) {
    // ASSERT stops here on a count mismatch so the loop never indexes past either vector; inside a
    // void helper it returns only from the helper, and the calling test goes on.
    ASSERT_EQ(schema.fields.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Labels each failure with the expected field name, so a mismatch in a long table points
        // at its row.
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(schema.fields[i].name, expected[i].name);
        EXPECT_EQ(schema.fields[i].type, expected[i].type);
        EXPECT_EQ(schema.fields[i].size, expected[i].size);
    }
}

// Register layout in stored order, 22 rows to match kRegisterCount; the library test reuses it
// without the final DupMark row.
const std::vector<ExpectedField> kRegisterFields = {
    {"REFERRER", kStr, 50},     {"REFERRERID", kStr, 25}, {"REFERDATE", kDate, 0},     {"REFERSUB", kStr, 135},
    {"AddRefer", kBool, 0},     {"VITAL#", kStr, 40},     {"ASSESSED", kStr, 25},      {"DISPOS", kMemo, 0},
    {"DISPNOTIFI", kDate, 0},   {"RECNO", kAuto, 0},      {"ReferrerEmail", kStr, 65}, {"DEANotified", kBool, 0},
    {"DEACaseAgent", kStr, 65}, {"SIGNI", kBool, 0},      {"Source", kStr, 50},        {"DayChkNo", kInt, 0},
    {"DayChkSq", kStr, 20},     {"MemHold", kMemo, 0},    {"CheckThis", kBool, 0},     {"LibOut", kBool, 0},
    {"ImportIn", kBool, 0},     {"DupMark", kStr, 12},
};

TEST(StoreSchemaTest, RegisterFieldsInStoredOrder) {
    ExpectFields(LedgraRegisterSchema(), kRegisterFields);
}

TEST(StoreSchemaTest, RegisterFieldPositionsNameTheirFields) {
    const TableSchema schema = LedgraRegisterSchema();
    const std::vector<std::pair<int, std::string>> positions = {
        {LedgraField::REFERRER, "REFERRER"}, {LedgraField::REFERDATE, "REFERDATE"},
        {LedgraField::VITAL, "VITAL#"},      {LedgraField::DISPNOTIFI, "DISPNOTIFI"},
        {LedgraField::RECNO, "RECNO"},       {LedgraField::Source, "Source"},
        {LedgraField::DayChkNo, "DayChkNo"}, {LedgraField::DayChkSq, "DayChkSq"},
        {LedgraField::MemHold, "MemHold"},   {LedgraField::ImportIn, "ImportIn"},
        {LedgraField::DupMark, "DupMark"},
    };
    // at() makes a position constant beyond the field list throw, which gtest reports as a failure
    // instead of reading past the vector.
    for (const auto& [position, name] : positions)
        EXPECT_EQ(schema.fields.at(static_cast<size_t>(position)).name, name);
    // The library count is one lower because its layout stops before DupMark.
    EXPECT_EQ(LedgraField::kRegisterCount, 22);
    EXPECT_EQ(LedgraField::kLibraryCount, 21);
}

TEST(StoreSchemaTest, RegisterIndexesAsListed) {
    // Each value is Describe's text, so "REFERRER,REFERDATE DESC" is an index on REFERRER
    // ascending then REFERDATE descending; none of these is unique or primary.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Referrer", "REFERRER,REFERDATE DESC"},
        {"Subject", "REFERSUB"},
        {"NotifyDAte", "DISPNOTIFI DESC,REFERRER"},
        {"ReferrerEmail", "ReferrerEmail"},
        {"Assessment", "ASSESSED,REFERDATE DESC"},
        {"ReferDate", "REFERDATE DESC,DayChkSq DESC,Source"},
        {"RecSeq", "RECNO DESC"},
        {"RDate", "REFERDATE,DayChkSq,Source"},
        {"Source", "Source,DISPNOTIFI DESC"},
        {"Response", "VITAL#,REFERDATE DESC"},
        {"ImportIn", "ImportIn,REFERDATE DESC"},
        {"LibOut", "LibOut,REFERDATE DESC"},
        {"CheckThis", "CheckThis,REFERDATE"},
        {"NotifyDateR", "DISPNOTIFI,REFERRER"},
        {"DaySeq", "DayChkSq DESC,REFERDATE"},
    };
    EXPECT_EQ(Indexes(LedgraRegisterSchema()), expected);
}

TEST(StoreSchemaTest, LibraryLayoutNarrowsTwoFieldsAndDropsDupMark) {
    // end() - 1 drops DupMark, leaving 21 rows whose positions match the register's, so the
    // LedgraField constants still pick the right rows: VITAL# goes from 40 to 20 and DayChkSq from
    // 20 to 10.
    std::vector<ExpectedField> expected(kRegisterFields.begin(), kRegisterFields.end() - 1);
    expected[LedgraField::VITAL].size = 20;
    expected[LedgraField::DayChkSq].size = 10;
    ExpectFields(LedgraLibrarySchema(), expected);
}

TEST(StoreSchemaTest, LibraryIndexesAsListed) {
    // Same names as the register's first thirteen indexes, but several columns differ: Referrer
    // and Assessment sort REFERDATE ascending, RDate has one column, and NotifyDateR and DaySeq
    // are absent.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Referrer", "REFERRER,REFERDATE"},
        {"Subject", "REFERSUB,REFERDATE"},
        {"NotifyDAte", "DISPNOTIFI DESC,REFERRER"},
        {"ReferrerEmail", "ReferrerEmail"},
        {"Assessment", "ASSESSED,REFERDATE"},
        {"ReferDate", "REFERDATE DESC,REFERRER"},
        {"RecSeq", "RECNO DESC"},
        {"RDate", "REFERDATE"},
        {"Source", "Source,DISPNOTIFI DESC"},
        {"Response", "VITAL#,REFERDATE"},
        {"ImportIn", "ImportIn"},
        {"LibOut", "LibOut"},
        {"CheckThis", "CheckThis"},
    };
    EXPECT_EQ(Indexes(LedgraLibrarySchema()), expected);
}

TEST(StoreSchemaTest, SettingsRowFieldsAndNoIndex) {
    const TableSchema schema = AdminSchema();
    ExpectFields(
        schema,
        {
            {"adPassword", kStr, 65}, {"DaysReset", kInt, 0},    {"EDBLocation", kStr, 175}, {"EDBPassword", kStr, 175},
            {"FILTERCAT", kInt, 0},   {"ORDERREC", kInt, 0},     {"Misc1", kStr, 20},        {"Misc2", kStr, 60},
            {"AddRecDate", kDate, 0}, {"AddRecCount", kStr, 40}, {"DayChkSq", kStr, 20},     {"sQuestion", kStr, 125},
            {"RestoreSet", kStr, 10}, {"PW1", kStr, 65},         {"PW1D", kDate, 0},         {"PW2", kStr, 65},
            {"PW2D", kDate, 0},       {"PW0D", kDate, 0},        {"SHOWFIELDS", kStr, 75},
        });
    EXPECT_TRUE(schema.indexes.empty());
    // AdminField constants are positions into these 19 fields, checked at a middle entry and at
    // the last.
    EXPECT_EQ(schema.fields.at(AdminField::EDBLocation).name, "EDBLocation");
    EXPECT_EQ(schema.fields.at(AdminField::SHOWFIELDS).name, "SHOWFIELDS");
    EXPECT_EQ(AdminField::kCount, 19);
}

TEST(StoreSchemaTest, DictionaryAndCatalogueTables) {
    // The table name serves only to label failures through SCOPED_TRACE; each case pairs a schema
    // with its full field rows and Describe texts.
    struct Case {
        std::string table;
        TableSchema schema;
        std::vector<ExpectedField> fields;
        std::vector<std::pair<std::string, std::string>> indexes;
    };
    const std::vector<Case> cases = {
        {"LC",
         LibraryCatalogueSchema(),
         {{"Service", kStr, 175},
          {"UserName", kStr, 25},
          {"Password", kStr, 25},
          {"DateSet", kDate, 0},
          {"DateReset", kDate, 0},
          {"OldPassword", kStr, 25},
          {"NewPassword", kStr, 45},
          {"DateCycle", kDate, 0},
          {"Description", kMemo, 0},
          {"CAT", kStr, 20}},
         {{"ServiceI", "Service"},
          {"SetDate", "DateSet"},
          {"CycleDate", "CAT,UserName"},
          {"User", "UserName,Service"}}},
        {"EMail",
         EMailSchema(),
         {{"REFERRER", kStr, 50},
          {"ReferrerEmail", kStr, 65},
          {"LibOut", kBool, 0},
          {"ImportIn", kBool, 0},
          {"RECNO", kAuto, 0}},
         {{"Referrer", "REFERRER"},
          {"ReferrerEmail", "ReferrerEmail"},
          {"RecSeq", "RECNO"},
          {"ImportIn", "ImportIn"},
          {"LibOut", "LibOut"}}},
        {"PatScan",
         PatScanSchema(),
         {{"Item", kStr, 75},
          {"ReferDate", kDate, 0},
          {"Source", kStr, 50},
          {"RecNo", kInt, 0},
          {"RecNum", kAuto, 0},
          {"PatKeyName", kStr, 35},
          {"DayChkSq", kStr, 20}},
         {{"Item", "Item"},
          {"ReferDate", "ReferDate"},
          {"Source", "Source"},
          {"RecNo", "RecNo"},
          {"DayChkSq", "DayChkSq"},
          {"PatKeyName", "PatKeyName"}}},
        {"PatKey",
         PatKeySchema(),
         {{"PatName", kStr, 20}, {"PatChar", kStr, 75}, {"Selected", kBool, 0}},
         {{"PatName", "PatName"}}},
        {"WordList",
         WordListSchema(),
         {{"Word", kStr, 40},
          {"Position", kInt, 0},
          {"Source", kStr, 35},
          {"DocuCount", kInt, 0},
          {"TotalCount", kInt, 0},
          {"RecNo", kAuto, 0}},
         {{"Word", "Word"}, {"Source", "Source"}, {"Position", "Position"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        ExpectFields(c.schema, c.fields);
        EXPECT_EQ(Indexes(c.schema), c.indexes);
    }
}

TEST(StoreSchemaTest, StatsTotalChecksIndexIsKeyedByType) {
    const TableSchema schema = StatsSchema();
    // ASSERT first so the name loop below cannot index past a shorter field list.
    ASSERT_EQ(schema.fields.size(), 21u);
    const std::vector<std::string> names = {
        "StatTitle",   "TimeFrame",   "cTypeCheck",  "nTotalChecks", "nCompleted",  "cReferrers",  "nReferrers",
        "cProgram",    "nProgram",    "cNotified",   "cTypeCheck1",  "nTypeCheck1", "cTypeCheck2", "nTypeCheck2",
        "cTypeCheck3", "nTypeCheck3", "cTypeCheck4", "nTypeCheck4",  "cTypeCheck5", "nTypeCheck5", "nNotified"};
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(schema.fields[i].name, names[i]);
        // c... are strings of 15 (the title, time frame and referrers excepted), n... integers.
        EXPECT_EQ(schema.fields[i].type, names[i][0] == 'n' ? kInt : kStr) << names[i];
    }
    // Sizes are spot-checked by position: 0 is StatTitle, 1 TimeFrame, 5 cReferrers, and 2 is
    // cTypeCheck, standing for the 15-wide c... fields.
    EXPECT_EQ(schema.fields[0].size, 55u);
    EXPECT_EQ(schema.fields[1].size, 25u);
    EXPECT_EQ(schema.fields[5].size, 20u);
    EXPECT_EQ(schema.fields[2].size, 15u);
    // Both indexes have the single column cTypeCheck; the one named nTotalChecks is keyed by type,
    // not by the field its name matches.
    const std::vector<std::pair<std::string, std::string>> expected = {{"cTypeCheck", "cTypeCheck"},
                                                                       {"nTotalChecks", "cTypeCheck"}};
    EXPECT_EQ(Indexes(schema), expected);
}

std::string Lower(std::string text) {
    // The lambda takes unsigned char so bytes above 127 reach std::tolower as non-negative values;
    // a negative char would be undefined behaviour there.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

TEST(StoreSchemaTest, TablesOfEachStoreFile) {
    const std::vector<std::pair<StoreFile, std::vector<std::string>>> expected = {
        {StoreFile::kMain, {"Ledgra", "adminlc", "LC"}},
        {StoreFile::kDictionary, {"EMail", "PatScan", "PatKey", "STATS", "WordList", "WordListTEMP"}},
        {StoreFile::kLibraryTemplate, {"Ledgra"}},
    };
    // ASSERT that exactly three files exist, so the loop below covers each of them.
    ASSERT_EQ(AllStoreFiles().size(), expected.size());
    for (const auto& [file, names] : expected) {
        std::vector<std::string> actual;
        for (const StoreTable& table : StoreTables(file)) actual.push_back(table.name);
        EXPECT_EQ(actual, names) << StoreFileName(file);
    }
    EXPECT_STREQ(StoreFileName(StoreFile::kMain), "LedgroD.abs");
    EXPECT_STREQ(StoreFileName(StoreFile::kDictionary), "ExDict.abs");
    EXPECT_STREQ(StoreFileName(StoreFile::kLibraryTemplate), "LedgroDLIBRARY.abs");
    // The template holds the library layout, the main store the register layout.
    EXPECT_EQ(StoreTables(StoreFile::kLibraryTemplate)[0].schema.fields.size(), 21u);
    EXPECT_EQ(StoreTables(StoreFile::kMain)[0].schema.fields.size(), 22u);
}

// Every table of every store: field names unique without regard to case, string sizes set and
// other sizes zero, every index column names a field, index names unique.
TEST(StoreSchemaTest, EveryTableIsConsistent) {
    for (StoreFile file : AllStoreFiles()) {
        for (const StoreTable& table : StoreTables(file)) {
            SCOPED_TRACE(table.name);
            // Lower-cased names, filled before the indexes are checked so each index column is
            // looked up among its own table's fields regardless of case.
            std::set<std::string> fields;
            for (const quorvane::FieldDef& field : table.schema.fields) {
                // insert().second is false when a name differing only in case was already seen.
                EXPECT_TRUE(fields.insert(Lower(field.name)).second) << field.name;
                if (field.type == kStr)
                    EXPECT_GT(field.size, 0u) << field.name;
                else
                    EXPECT_EQ(field.size, 0u) << field.name;
            }
            std::set<std::string> indexes;
            for (const quorvane::IndexDef& index : table.schema.indexes) {
                EXPECT_TRUE(indexes.insert(Lower(index.name)).second) << index.name;
                EXPECT_FALSE(index.columns.empty()) << index.name;
                for (const quorvane::IndexColumn& column : index.columns) {
                    EXPECT_TRUE(fields.count(Lower(column.fieldName))) << index.name << ": " << column.fieldName;
                    // Every index column in every table caps its indexed size at 20.
                    EXPECT_EQ(column.maxIndexedSize, 20u);
                }
            }
        }
    }
}

TEST(StoreSchemaTest, TypeListInPickListOrder) {
    // Same order as the Detail panel's ASSESSED combo box lists.
    const std::vector<std::string> expected = {"Valkyrie",     "CRIMPAT", "Case Support", "NARCINT",
                                               "Surveillance", "DARTS",   "HIDTA",        "DEA"};
    EXPECT_EQ(AssessedTypes(), expected);
}

}  // namespace
}  // namespace hadr
