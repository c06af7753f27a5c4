// The arithmetic of progress reports: table shares, the reporting step and the rounded percentage.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "store/maintenance/ProgressSteps.h"

namespace quorvane {
namespace {

TEST(ProgressStepsTest, TablesShareTheRangeByIntegerDivision) {
    struct Case {
        int tableCount;
        std::vector<ProgressRange> ranges;
    };
    // The expected shares match from = i * 100 / count and to = (i + 1) * 100 / count in integer
    // division. For 7 tables, table 3 gets 300 / 7 = 42 to 400 / 7 = 57.
    const Case cases[] = {
        {1, {{0, 100}}},
        {3, {{0, 33}, {33, 66}, {66, 100}}},
        {7, {{0, 14}, {14, 28}, {28, 42}, {42, 57}, {57, 71}, {71, 85}, {85, 100}}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.tableCount; ++i) {
            EXPECT_EQ(TableProgressRange(i, c.tableCount), c.ranges[static_cast<size_t>(i)])
                << "table " << i << " of " << c.tableCount;
        }
    }
    // With more than 100 tables some get an empty share.
    EXPECT_EQ(TableProgressRange(0, 150), (ProgressRange{0, 0}));
    // The last of 150 tables starts at 14900 / 150 = 99, and the first ends at 100 / 150 = 0.
    EXPECT_EQ(TableProgressRange(149, 150), (ProgressRange{99, 100}));
}

TEST(ProgressStepsTest, StepIsCountDivPointsPlusOneOrOneForAnEmptyRange) {
    struct Case {
        int64_t records;
        ProgressRange range;
        int64_t step;
    };
    // Each step is records / (to - from) + 1: 250 / 33 + 1 = 8, 33 / 33 + 1 = 2, 32 / 33 + 1 = 1,
    // and 100000 / 100 + 1 = 1001. An empty range such as 50..50 gives 1 instead of dividing by
    // zero.
    const Case cases[] = {
        {250, {0, 33}, 8}, {33, {0, 33}, 2},    {32, {0, 33}, 1},
        {0, {0, 33}, 1},   {1000, {50, 50}, 1}, {100000, {0, 100}, 1001},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgressStep(c.records, c.range), c.step)
            << c.records << " over " << c.range.from << ".." << c.range.to;
    }
}

TEST(ProgressStepsTest, TwoHundredFiftyRecordsOverThirtyThreePointsReportAfterEveryEighth) {
    const ProgressRange range{0, 33};
    const int64_t step = ProgressStep(250, range);
    std::vector<int64_t> reportedAfter;
    for (int64_t record = 1; record <= 250; ++record)
        if (ProgressDue(record, step)) reportedAfter.push_back(record);
    // With step 8, reports come after records 1, 9, ..., 249, which is (249 - 1) / 8 + 1 = 32
    // reports; record 250 gets none.
    ASSERT_EQ(reportedAfter.size(), 32u);
    EXPECT_EQ(reportedAfter[0], 1);
    EXPECT_EQ(reportedAfter[1], 9);
    EXPECT_EQ(reportedAfter[2], 17);
    EXPECT_EQ(reportedAfter.back(), 249);
    for (int64_t record : reportedAfter) {
        const double exact = record * 33.0 / 250.0;
        // nearbyint follows the current rounding mode, by default to nearest with halves to even,
        // which the expected values assume.
        EXPECT_EQ(ProgressPercent(range, record, 250), static_cast<int>(std::nearbyint(exact))) << "after " << record;
    }
}

TEST(ProgressStepsTest, PercentRoundsHalvesToEven) {
    struct Case {
        ProgressRange range;
        int64_t copied;
        int64_t count;
        int percent;
    };
    // The expected percent is from + copied * (to - from) / count, rounded once. For example, 33 +
    // 16.5 = 49.5 rounds to 50, while rounding 16.5 first would give 49.
    const Case cases[] = {
        {{0, 33}, 1, 2, 16},    // 16.5
        {{33, 66}, 1, 2, 50},   // 49.5: the percentage rounds, not the share (16.5) added to 33
        {{66, 100}, 1, 2, 83},  // 83 exactly
        {{0, 5}, 1, 2, 2},      // 2.5
        {{0, 7}, 1, 2, 4},      // 3.5
        {{0, 100}, 1, 3, 33},   // 33.33
        {{0, 100}, 2, 3, 67},   // 66.67
        {{66, 100}, 250, 250, 100}, {{0, 33}, 1, 250, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgressPercent(c.range, c.copied, c.count), c.percent)
            << c.range.from << ".." << c.range.to << ", " << c.copied << " of " << c.count;
    }
}

}  // namespace
}  // namespace quorvane
