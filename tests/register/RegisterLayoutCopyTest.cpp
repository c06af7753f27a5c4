// The engine tests run the application's queries against a copy of the register's layout
// (tests/support/store/RegisterLayout.h); the copy must stay the layout the installation step creates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "register/StoreSchema.h"
#include "tests/support/store/RegisterLayout.h"

namespace hadr {
namespace {

// Every field as "name type size" and every index as "name: column[ DESC], ..." in order.
std::vector<std::string> Describe(const quorvane::TableSchema& schema) {
    std::vector<std::string> lines;
    for (const quorvane::FieldDef& field : schema.fields)
        lines.push_back(field.name + " " + quorvane::FieldTypeName(field.type) + " " + std::to_string(field.size));
    for (const quorvane::IndexDef& index : schema.indexes) {
        std::string line = index.name + ":";
        for (const quorvane::IndexColumn& column : index.columns)
            line += " " + column.fieldName + (column.descending ? " DESC" : "") + ",";
        lines.push_back(line);
    }
    return lines;
}

TEST(RegisterLayoutCopyTest, TheEngineTestsCopyIsTheRegistersLayout) {
    EXPECT_EQ(Describe(quorvane::test::RegisterLayoutSchema()), Describe(LedgraRegisterSchema()));
    EXPECT_STREQ(quorvane::test::kRegisterTable, kLedgraTable);
    EXPECT_EQ(int(quorvane::test::RegisterField::kRegisterCount), int(LedgraField::kRegisterCount));
    EXPECT_EQ(int(quorvane::test::RegisterField::DupMark), int(LedgraField::DupMark));
    EXPECT_EQ(int(quorvane::test::RegisterField::Source), int(LedgraField::Source));
}

}  // namespace
}  // namespace hadr
