// How report values read as text: dates, Booleans, the two display formats, and nulls.
#include <gtest/gtest.h>

#include "reports/ReportText.h"
#include "store/common/Dates.h"

namespace hadr {
namespace {

using quorvane::Value;

TEST(ReportTextTest, ValuesAndFormats) {
    const int32_t jan5 = quorvane::DayNumberFromCivil(2008, 1, 5);
    struct Case {
        Value value;
        std::string format;
        std::string text;
    };
    const std::vector<Case> cases = {
        {Value::Boolean(true), "", "True"},
        {Value::Boolean(false), "", "False"},
        {Value::Boolean(false), "No,Yes", "No"},
        {Value::Boolean(true), "No,Yes", "Yes"},
        {Value::Date(jan5), "", "1/5/2008"},
        {Value::Date(jan5), "mmmm dd, yyyy", "January 05, 2008"},
        {Value::Date(quorvane::DayNumberFromCivil(2008, 12, 25)), "mmm d, yy", "Dec 25, 08"},
        {Value::Integer(42), "", "42"},
        {Value::Float(2.5), "", "2.5"},
        {Value::String("O'Neil"), "", "O'Neil"},
        // A null prints empty, whatever its format; a null date is never 12/30/1899.
        {Value::Null(), "", ""},
        {Value::Null(), "mmmm dd, yyyy", ""},
        {Value::Null(), "No,Yes", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ReportValueText(c.value, c.format), c.text) << c.format << " " << c.text;
}

}  // namespace
}  // namespace hadr
