// SELECT DISTINCT of one field may be answered from an index led by that field (the first record of
// each value, found from the entries). Its result must be exactly the scan's: the same rows in the same
// order, whatever the values (long strings the keys cut, letter case that a case-insensitive column
// ignores, trailing blanks, characters that sort as nothing, nulls) and whatever the ORDER BY (the field,
// descending, a field not selected, none). A WHERE that holds for every record makes the same query take
// the scan. Values that compare equal but differ in their bytes ("Tip", "Ti\xADp", "Tip\x01") share
// their place in the index and interleave there by record; enough records make the walk cross leaves.
#include <gtest/gtest.h>

#include <random>

#include "store/sql/RecordHash.h"
#include "store/sql/SelectQuery.h"
#include "tests/store/sql/SelectTestSupport.h"

namespace quorvane::test {
namespace {

using Rows = std::vector<Record>;

class SelectDistinctIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::mt19937 random(5);
        auto pick = [&](const std::vector<std::string>& pool) {
            const std::string& s = pool[random() % pool.size()];
            return SelectStore::Text(s);
        };
        const std::vector<std::string> names = {"Doe, Jane",
                                                "doe, jane",
                                                "DOE, JANE",
                                                "Adams, Al",
                                                "Adams, Al ",
                                                "",
                                                "Zed, Zoe",
                                                "Montgomery-Fitzgerald, Alexandra",
                                                "Montgomery-Fitzgerald, Alexander",
                                                "Montgomery-Fitzgerald, A",
                                                "Doe,\x01 Jane",
                                                "\xAD"
                                                "Doe, Jane"};
        const std::vector<std::string> emails = {"jane@doe.org",
                                                 "JANE@doe.org",
                                                 "",
                                                 "al@x.org",
                                                 "a.very.long.address.one@agency.example.gov",
                                                 "a.very.long.address.two@agency.example.gov"};
        const std::vector<std::string> sources = {"Tip",
                                                  "tip",
                                                  "Ti\xADp",
                                                  "Tip\x01",
                                                  "TIP\xAD",
                                                  "Call",
                                                  "",
                                                  "Walk-in",
                                                  "Detective Bureau North",
                                                  "Detective Bureau South"};
        for (int i = 0; i < 3000; ++i) {
            const int day = static_cast<int>(random() % 12);
            m_store.Add({{LF::REFERRER, pick(names)},
                         {LF::ReferrerEmail, pick(emails)},
                         {LF::Source, pick(sources)},
                         {LF::ASSESSED, pick({"DEA", "dea", "", "HIDTA",
                                              "D\x01"
                                              "EA"})},
                         {LF::REFERDATE, day == 0 ? Value() : Value::Date(739000 + day)},
                         {LF::DISPNOTIFI, day % 3 == 0 ? Value() : Value::Date(739100 - day)}});
        }
    }

    Rows Query(const std::string& text) {
        Rows rows;
        ForEachResultRecord(OpenSelect(m_store.GetStore(), text, {}, false),
                            [&rows](const Record& record) { rows.push_back(record); });
        return rows;
    }

    SelectStore m_store;
};

TEST_F(SelectDistinctIndexTest, TheRowsAreTheScansWhateverTheValuesAndTheOrder) {
    const char* fields[] = {"Referrer", "ReferrerEmail", "Source", "Assessed", "REFERDATE", "DISPNOTIFI", "RECNO"};
    const char* orders[] = {" ORDER BY {f}", " ORDER BY {f} DESC", "", " ORDER BY Referrer",
                            " ORDER BY REFERDATE DESC"};
    for (const char* field : fields) {
        for (const char* order : orders) {
            std::string tail = order;
            if (size_t at = tail.find("{f}"); at != std::string::npos) tail.replace(at, 3, field);
            const std::string indexed = std::string("SELECT DISTINCT ") + field + " FROM Ledgra" + tail;
            const std::string scanned = std::string("SELECT DISTINCT ") + field + " FROM Ledgra WHERE RECNO > 0" + tail;
            const Rows expected = Query(scanned);
            EXPECT_EQ(Query(indexed), expected) << indexed;
            EXPECT_GT(expected.size(), 1u) << indexed;
        }
    }
}

// The engine's answer for each index on its own: the first record of each exact value, as a scan in
// physical order finds them (or nothing, for an index whose entries cannot tell values apart).
TEST_F(SelectDistinctIndexTest, EachIndexFindsTheFirstRecordOfEveryValue) {
    StoredTable& table = m_store.Ledgra();
    const TableSchema& schema = table.Schema();
    int answered = 0;
    for (size_t i = 0; i < schema.indexes.size(); ++i) {
        const int field = schema.FieldIndex(schema.indexes[i].columns.front().fieldName);
        const auto firsts = table.FirstRecordOfEachLeadingValue(static_cast<int>(i), SIZE_MAX);
        if (!firsts) continue;
        ++answered;
        std::vector<RecordRef> expected;
        SeenRows seen;
        table.ScanFields({field}, [&](const RecordRef& ref, const Record& record) {
            if (seen.Add(Record{record[static_cast<size_t>(field)]})) expected.push_back(ref);
            return true;
        });
        EXPECT_EQ(*firsts, expected) << schema.indexes[i].name;
    }
    EXPECT_GE(answered, 4);
}

TEST_F(SelectDistinctIndexTest, ChangesAreSeenAtTheNextOpening) {
    const std::string text = "SELECT DISTINCT Source FROM Ledgra ORDER BY Source";
    const size_t before = Query(text).size();
    RecordRef added = m_store.Add({{LF::Source, Value::String("Brand new source")}});
    EXPECT_EQ(Query(text).size(), before + 1);
    m_store.Ledgra().Delete(added);
    EXPECT_EQ(Query(text).size(), before);
}

}  // namespace
}  // namespace quorvane::test
