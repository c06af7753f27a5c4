/*
 * Checks a generator of sample register records built from a record count and a "today" day
 * number, reading each record through At(i) and comparing it with the register schema. The same
 * inputs must give identical records, and moving today moves every date by the same amount. A
 * fixture builds 3000 records for each of its tests to check value kinds and sizes, date order,
 * the numbering of each day's stamps and the spread of drawn names and sources. The last tests
 * call the referrer pool and the stamp and date-code formatters directly.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "register/SampleRecords.h"
#include "register/StoreSchema.h"
#include "store/common/Dates.h"

namespace hadr {
namespace {

using quorvane::Record;
using quorvane::Value;
namespace F = LedgraField;

// A fixed today keeps every run reproducible; all the date bounds below are measured from it.
const int32_t kToday = quorvane::DayNumberFromCivil(2026, 3, 14);

// Reads the text member of a field's value, with the field number used as an index into the
// record; only called on text fields.
std::string Str(const Record& r, int field) {
    return r[static_cast<size_t>(field)].s;
}
bool IsNull(const Record& r, int field) {
    return r[static_cast<size_t>(field)].IsNull();
}

// Two generators with the same inputs must agree record by record; ASSERT stops at the first
// difference so one mismatch does not flood the output.
TEST(SampleRecordsTest, SameInputsGiveSameRecords) {
    const SampleRecords a(500, kToday);
    const SampleRecords b(500, kToday);
    ASSERT_EQ(a.Count(), 500);
    for (int i = 0; i < a.Count(); ++i) ASSERT_EQ(a.At(i), b.At(i)) << i;
    // Random access gives what a walk gives.
    EXPECT_EQ(a.At(321), SampleRecords(500, kToday).At(321));
}

// Shifting today by 10 days shifts FirstDay and each REFERDATE by 10, while non-date fields such
// as REFERRER stay equal, so the draws do not depend on today.
TEST(SampleRecordsTest, AnotherTodayMovesTheDates) {
    const SampleRecords a(200, kToday);
    const SampleRecords b(200, kToday + 10);
    EXPECT_EQ(b.FirstDay(), a.FirstDay() + 10);
    EXPECT_EQ(b.At(7)[F::REFERDATE].i, a.At(7)[F::REFERDATE].i + 10);
    EXPECT_EQ(b.At(7)[F::REFERRER], a.At(7)[F::REFERRER]);
}

// A count of zero gives no records, and an index equal to Count is one past the end, so At must
// throw std::out_of_range.
TEST(SampleRecordsTest, EmptyAndOutOfRange) {
    EXPECT_EQ(SampleRecords(0, kToday).Count(), 0);
    EXPECT_THROW(SampleRecords(3, kToday).At(3), std::out_of_range);
}

// Over a few thousand records: every value has the kind and size its field allows, and the stamps
// number the checks of each day as record entry does.
class SampleRecordsWellFormed : public ::testing::Test {
protected:
    // 3000 records is large enough for the proportions of ended records and continuations asserted
    // below to hold.
    static constexpr int kCount = 3000;
    SampleRecords samples{kCount, kToday};
    quorvane::TableSchema schema = LedgraRegisterSchema();
};

TEST_F(SampleRecordsWellFormed, ValuesFitTheirFields) {
    for (int i = 0; i < kCount; ++i) {
        const Record r = samples.At(i);
        ASSERT_EQ(r.size(), schema.fields.size());
        // RECNO and DupMark are left null in every sample record.
        EXPECT_TRUE(IsNull(r, F::RECNO)) << i;
        EXPECT_TRUE(IsNull(r, F::DupMark)) << i;
        for (size_t f = 0; f < r.size(); ++f) {
            const quorvane::FieldDef& field = schema.fields[f];
            const Value& v = r[f];
            if (v.IsNull()) continue;
            SCOPED_TRACE(field.name + " of record " + std::to_string(i));
            switch (field.type) {
                case quorvane::FieldType::kString:
                    ASSERT_EQ(v.kind, Value::Kind::kString);
                    EXPECT_FALSE(v.s.empty());  // the store keeps empty texts as null
                    EXPECT_LE(v.s.size(), field.size);
                    break;
                case quorvane::FieldType::kMemo:
                    ASSERT_EQ(v.kind, Value::Kind::kString);
                    EXPECT_FALSE(v.s.empty());
                    break;
                case quorvane::FieldType::kDate:
                    EXPECT_EQ(v.kind, Value::Kind::kDate);
                    break;
                case quorvane::FieldType::kBoolean:
                    EXPECT_EQ(v.kind, Value::Kind::kBoolean);
                    break;
                case quorvane::FieldType::kInteger:
                    EXPECT_EQ(v.kind, Value::Kind::kInteger);
                    break;
                default:
                    ADD_FAILURE() << "unexpected field type";
            }
        }
        // None of these fields may be null in any record.
        for (int required : {F::REFERRER, F::REFERRERID, F::REFERDATE, F::REFERSUB, F::ASSESSED, F::Source, F::DayChkNo,
                             F::DayChkSq, F::MemHold, F::AddRefer, F::SIGNI, F::DEANotified}) {
            EXPECT_FALSE(IsNull(r, required)) << "field " << required << " of record " << i;
        }
        // The MemHold raw data runs from 60 to 1500 characters.
        const size_t raw = Str(r, F::MemHold).size();
        EXPECT_GE(raw, 60u);
        EXPECT_LE(raw, 1500u);
    }
}

TEST_F(SampleRecordsWellFormed, DatesRunForwardBeforeToday) {
    int32_t previous = 0;
    int ended = 0;
    for (int i = 0; i < kCount; ++i) {
        const Record r = samples.At(i);
        // REFERDATE never goes backwards from one record to the next, lies before today and is at
        // most 1461 days earlier.
        const int32_t start = static_cast<int32_t>(r[F::REFERDATE].i);
        EXPECT_GE(start, previous) << i;
        EXPECT_LT(start, kToday);
        EXPECT_GE(start, kToday - 1461);
        previous = start;
        // A record with DISPNOTIFI set counts as ended: that date falls between the record's own
        // date and today, and DISPOS then starts with "[CHECK ".
        if (!IsNull(r, F::DISPNOTIFI)) {
            ++ended;
            EXPECT_GE(r[F::DISPNOTIFI].i, start) << i;
            EXPECT_LT(r[F::DISPNOTIFI].i, kToday) << i;
            EXPECT_EQ(Str(r, F::DISPOS).rfind("[CHECK ", 0), 0u) << i;
        }
    }
    // More than a third of the records are ended, but not all of them.
    EXPECT_GT(ended, kCount / 3);
    EXPECT_LT(ended, kCount);
    // Because dates never go backwards, FirstDay must be the first record's REFERDATE.
    EXPECT_EQ(samples.FirstDay(), static_cast<int32_t>(samples.At(0)[F::REFERDATE].i));
}

TEST_F(SampleRecordsWellFormed, StampsNumberTheChecksOfEachDay) {
    // Group 1 is the number of at least five digits, group 2 the kind, group 3 the count of at
    // least two digits, which must match DayChkNo.
    const std::regex stampPattern(R"((\d{5,})-(PRIM|SEC)-(\d{2,}))");
    std::string primaryNumber;
    int32_t previousDay = -1;
    int previousCount = 0;  // C of the previous stamp
    int dayCounter = 1;     // the settings row's next count
    int continuations = 0;
    for (int i = 0; i < kCount; ++i) {
        const Record r = samples.At(i);
        const std::string stamp = Str(r, F::DayChkSq);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(stamp, m, stampPattern)) << stamp;
        const int count = std::stoi(m[3]);
        EXPECT_EQ(r[F::DayChkNo].i, count) << stamp;
        const int32_t day = static_cast<int32_t>(r[F::REFERDATE].i);
        if (m[2] == "PRIM") {
            // RECNO of record i is i + 1; the stamp carries RECNO + 1.
            EXPECT_EQ(std::stoi(m[1]), i + 2) << stamp;
            // A primary on a new day restarts the count at 1; on the same day it takes the running
            // counter. For example, a primary with count 04 sets the counter to 5, so the next
            // primary that day must read 05.
            EXPECT_EQ(count, day != previousDay ? 1 : dayCounter) << "record " << i << " " << stamp;
            dayCounter = count + 1;
            primaryNumber = m[1];
            EXPECT_EQ(Str(r, F::MemHold).find("CONTINUED"), std::string::npos);
        } else {
            // A continuation stays on its series' day, reuses the last primary's number and sets
            // the counter to its own count rather than count plus one, so a following primary
            // takes the same count.
            ++continuations;
            ASSERT_EQ(day, previousDay) << "a continuation follows its series on the same day";
            EXPECT_EQ(m[1].str(), primaryNumber) << stamp;
            // The previous stamp's last two digits plus one, which also becomes the day counter.
            EXPECT_EQ(count, previousCount % 100 + 1) << stamp;
            dayCounter = count;
            EXPECT_EQ(Str(r, F::MemHold).rfind("[" + stamp + "]  * CONTINUED from primary: ", 0), 0u);
            EXPECT_TRUE(r[F::CheckThis].AsBool());
            EXPECT_FALSE(r[F::AddRefer].AsBool());
        }
        previousDay = day;
        previousCount = count;
    }
    // Continuations make up more than 5% and less than 25% of the records.
    EXPECT_GT(continuations, kCount / 20);
    EXPECT_LT(continuations, kCount / 4);
}

TEST_F(SampleRecordsWellFormed, DrawsOnVariedPools) {
    std::set<std::string> referrers, sources, types;
    std::map<std::string, std::set<std::string>> idsOfReferrer;
    int nonAscii = 0, distributed = 0;
    // A referrer is written as two parts separated by one comma and a space, with no other comma.
    const std::regex namePattern(R"([^,]+, [^,]+)");
    for (int i = 0; i < kCount; ++i) {
        const Record r = samples.At(i);
        referrers.insert(Str(r, F::REFERRER));
        sources.insert(Str(r, F::Source));
        types.insert(Str(r, F::ASSESSED));
        idsOfReferrer[Str(r, F::REFERRER)].insert(Str(r, F::REFERRERID));
        EXPECT_TRUE(std::regex_match(Str(r, F::REFERRER), namePattern)) << Str(r, F::REFERRER);
        if (!IsNull(r, F::ReferrerEmail)) {
            EXPECT_NE(Str(r, F::ReferrerEmail).find('@'), std::string::npos);
        }
        for (int f : {F::REFERRER, F::REFERSUB, F::MemHold}) {
            // Counts bytes of 0x80 and above in the name, subject and raw data; at least one must
            // appear so that non-ASCII text is exercised.
            for (unsigned char c : Str(r, f)) nonAscii += c >= 0x80;
        }
        distributed += r[F::DEANotified].AsBool();
        // A record marked DEANotified must also name a DEACaseAgent.
        if (r[F::DEANotified].AsBool()) {
            EXPECT_FALSE(IsNull(r, F::DEACaseAgent));
        }
    }
    EXPECT_GE(referrers.size(), 150u);
    EXPECT_LE(referrers.size(), static_cast<size_t>(SampleRecords::ReferrerCount()));
    EXPECT_GE(sources.size(), 30u);
    for (const std::string& type : AssessedTypes()) EXPECT_TRUE(types.count(type)) << type;
    // Every referrer name maps to exactly one REFERRERID across all records.
    for (const auto& [name, ids] : idsOfReferrer) EXPECT_EQ(ids.size(), 1u) << "one id per referrer: " << name;
    EXPECT_GT(nonAscii, 0);
    EXPECT_GT(distributed, 0);
}

TEST(SampleRecordsTest, ReferrerNamesAreDistinct) {
    std::set<std::string> names;
    // Walking the whole pool must give ReferrerCount distinct names, so no name repeats.
    for (int k = 0; k < SampleRecords::ReferrerCount(); ++k) names.insert(SampleRecords::ReferrerName(k));
    EXPECT_EQ(names.size(), static_cast<size_t>(SampleRecords::ReferrerCount()));
}

TEST(SampleRecordsTest, StampAndDateCodeTexts) {
    // SequenceStamp pads the number to five digits and the count to two but never cuts longer
    // ones, as 123456 and 100 show; DateCode gives a two-digit day, a three-letter month and a
    // two-digit year.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {SequenceStamp(123, true, 7), "00123-PRIM-07"},
        {SequenceStamp(123, false, 8), "00123-SEC-08"},
        {SequenceStamp(2, true, 1), "00002-PRIM-01"},
        {SequenceStamp(123456, true, 100), "123456-PRIM-100"},
        {DateCode(quorvane::DayNumberFromCivil(2008, 2, 24)), "24Feb08"},
        {DateCode(quorvane::DayNumberFromCivil(2008, 12, 11)), "11Dec08"},
        {DateCode(quorvane::DayNumberFromCivil(2010, 1, 5)), "05Jan10"},
    };
    for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace hadr
