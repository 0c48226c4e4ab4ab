/*
 * Pins the tick arithmetic behind the charts' axes with tables of inputs and exact expected
 * results. Linear ranges are either widened to whole steps of 1, 2 or 5 times a power of ten
 * within a tick budget, or fitted to an exact step count so their gridlines meet another axis.
 * LinearTicks is used to count the ticks a scale yields. Logarithmic ranges get rounded bounds and
 * minor ticks, with a labelled subset. Tick values are turned into text with only the decimals
 * their step needs, and clock ticks are round times in seconds whose labels show the date only
 * where it changes.
 */
#include "ticks.h"

#include "timestamp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrelon::charts {
namespace {

// In 43.2..712.5 with 9 ticks the step is 100, widening the range to 0..800 (9 ticks); with 8
// allowed, 9 ticks would be too many, so the step becomes 200 and gives 5 ticks.
TEST(NiceLinearScale, WidensToWholeStepsOfOneTwoOrFive)
{
    struct Case {
        double min, max;
        int maxTicks;
        LinearScale expected;
    };
    const Case cases[] = {
        {0, 200, 6, {0, 200, 50}},         {0, 200, 11, {0, 200, 20}},
        {1, 200, 6, {0, 200, 50}},         {43.2, 712.5, 9, {0, 800, 100}},
        {43.2, 712.5, 8, {0, 800, 200}},   {-3.2, 7.9, 6, {-5, 10, 5}},
        {0.013, 0.087, 5, {0, 0.1, 0.05}}, {0.013, 0.087, 10, {0.01, 0.09, 0.01}},
        {5, 5, 5, {4.5, 5.5, 0.5}}, // a single value gets room either side
        {0, 1e6, 1, {0, 1e6, 1e6}}, // fewer than two ticks is never asked
    };
    for (const Case &c : cases) {
        const LinearScale scale = NiceLinearScale(c.min, c.max, c.maxTicks);
        EXPECT_DOUBLE_EQ(scale.min, c.expected.min) << c.min << ".." << c.max << " /" << c.maxTicks;
        EXPECT_DOUBLE_EQ(scale.max, c.expected.max) << c.min << ".." << c.max << " /" << c.maxTicks;
        EXPECT_DOUBLE_EQ(scale.step, c.expected.step)
            << c.min << ".." << c.max << " /" << c.maxTicks;
        // The budget is raised to 2 because the 0..1e6 case with budget 1 still has both of its
        // ends as ticks.
        EXPECT_LE(LinearTicks(scale).size(), static_cast<std::size_t>(std::max(c.maxTicks, 2)));
    }
}

// The step count is exact, giving steps + 1 ticks: 171.786 / 7 ≈ 24.5 is raised to 25 and gives
// 0..175, while with 4 steps ≈ 42.9 becomes 50 and gives 0..200. For 0..201 in 4 steps, 50 is too
// small and the next accepted step is 100, so the range becomes 0..400.
TEST(LinearScaleOfSteps, TakesExactlyTheStepsAskedSoTicksMeetTheOtherAxis)
{
    struct Case {
        double min, max;
        int steps;
        LinearScale expected;
    };
    const Case cases[] = {
        {0, 171.786, 7, {0, 175, 25}}, // the storm's depth beside seven intensity steps
        {0, 171.786, 4, {0, 200, 50}}, {0, 200, 4, {0, 200, 50}},
        {0, 201, 4, {0, 400, 100}},    {0, 0.9, 3, {0, 1.5, 0.5}},
        {12, 95, 5, {0, 100, 20}},    {0, 0, 2, {0, 1, 0.5}},
    };
    for (const Case &c : cases) {
        const LinearScale scale = LinearScaleOfSteps(c.min, c.max, c.steps);
        EXPECT_DOUBLE_EQ(scale.min, c.expected.min) << c.min << ".." << c.max << " /" << c.steps;
        EXPECT_DOUBLE_EQ(scale.max, c.expected.max) << c.min << ".." << c.max << " /" << c.steps;
        EXPECT_DOUBLE_EQ(scale.step, c.expected.step) << c.min << ".." << c.max << " /" << c.steps;
        EXPECT_EQ(LinearTicks(scale).size(), static_cast<std::size_t>(c.steps + 1));
    }
}

TEST(NiceLogRange, BoundsAreOneTwoOrFiveTimesAPowerOfTen)
{
    struct Case {
        double min, max;
        LogRange expected;
    };
    const Case cases[] = {
        {1, 200, {1, 200}},           {43.2, 712.5, {20, 1000}}, {0.25, 100, {0.2, 100}},
        {0.003, 0.04, {0.002, 0.05}}, {7, 7, {5, 10}},
    };
    for (const Case &c : cases) {
        const LogRange range = NiceLogRange(c.min, c.max);
        EXPECT_DOUBLE_EQ(range.min, c.expected.min) << c.min;
        EXPECT_DOUBLE_EQ(range.max, c.expected.max) << c.max;
    }
}

std::vector<double> Labelled(const std::vector<LogTick> &ticks)
{
    // Keeps only the labelled values, in order, so the cases compare labels separately from the
    // unlabelled ticks.
    std::vector<double> values;
    for (const LogTick &tick : ticks) {
        if (tick.labelled)
            values.push_back(tick.value);
    }
    return values;
}

// The tick count includes unlabelled ticks: 1..200 has 1 to 9, 10 to 90, then 100 and 200, which
// is 20. Its eight 1-2-5 labels fit a budget of 10, but with a budget of 5 only the decades 1, 10
// and 100 are labelled.
TEST(LogTicks, LabelsOneTwoFiveWhereThereIsRoomElseDecades)
{
    struct Case {
        double min, max;
        int maxLabels;
        std::size_t ticks;
        std::vector<double> labelled;
    };
    const Case cases[] = {
        {1, 200, 10, 20, {1, 2, 5, 10, 20, 50, 100, 200}}, {1, 200, 5, 20, {1, 10, 100}},
        {20, 1000, 12, 18, {20, 50, 100, 200, 500, 1000}}, {0.2, 100, 3, 27, {1, 10, 100}},
        {1e-3, 1e6, 4, 82, {1e-3, 1, 1e3, 1e6}},  // every third decade
        {30, 80, 2, 6, {30, 40, 50, 60, 70, 80}}, // no decade and one nice value: all
    };
    for (const Case &c : cases) {
        const std::vector<LogTick> ticks = LogTicks(c.min, c.max, c.maxLabels);
        EXPECT_EQ(ticks.size(), c.ticks) << c.min << ".." << c.max;
        const std::vector<double> labelled = Labelled(ticks);
        ASSERT_EQ(labelled.size(), c.labelled.size()) << c.min << ".." << c.max;
        for (std::size_t i = 0; i < labelled.size(); ++i)
            EXPECT_DOUBLE_EQ(labelled[i], c.labelled[i]) << c.min << ".." << c.max;
    }
}

TEST(TickText, DecimalsFollowTheStepAndRoundingNoiseIsGone)
{
    struct Case {
        double value, step;
        std::string text;
    };
    // 0.1 + 0.2 is not exactly 0.3 as a double, and -1e-17 must print as 0.0 without a sign; the
    // step decides the number of decimals, one for 0.1 and none for 50.
    const Case cases[] = {
        {0.1 + 0.2, 0.1, "0.3"}, {-1e-17, 0.1, "0.0"}, {200, 50, "200"},        {1500, 500, "1500"},
        {2.5, 0.5, "2.5"},       {0.02, 0.02, "0.02"}, {0.001, 0.001, "0.001"}, {-5, 5, "-5"},
        {1e6, 1e6, "1000000"},   {0.2, 0.2, "0.2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TickText(c.value, c.step), c.text) << c.value << " step " << c.step;
}

// Every tick falls on a whole minute. The date goes on the first label and on each label where the
// day changes; spans of weeks are labelled with dates only, giving the year on the first label and
// where the year changes.
TEST(ClockTicks, RoundClockTimesWithTheDateWhereTheDayChanges)
{
    struct Case {
        const char *from, *to;
        int maxLabels;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"2026-06-01 13:31", "2026-06-01 16:49", 8,
         {"14:00", "14:30", "15:00", "15:30", "16:00", "16:30"}},
        {"2026-06-01 08:00", "2026-06-01 08:07", 3, {"08:00", "08:05"}},
        {"2026-06-01 21:10", "2026-06-02 03:00", 6,
         {"06-01 22:00", "23:00", "06-02 00:00", "01:00", "02:00", "03:00"}},
        {"2026-05-28 18:00", "2026-09-08 00:00", 6,
         {"2026-06-16", "07-06", "07-26", "08-15", "09-04"}},
        {"2026-12-20 00:00", "2027-01-15 00:00", 4, {"2026-12-23", "2027-01-02", "01-12"}},
    };
    // Turns the case's text into the seconds count that ClockTicks takes.
    const auto seconds = [](const char *text) { return design::ParseTimestamp(text)->seconds; };
    for (const Case &c : cases) {
        std::vector<std::string> texts;
        for (const ClockTick &tick : ClockTicks(seconds(c.from), seconds(c.to), c.maxLabels)) {
            EXPECT_EQ(tick.seconds % 60, 0) << tick.text;
            texts.push_back(tick.text);
        }
        EXPECT_EQ(texts, c.expected) << c.from << " .. " << c.to << " /" << c.maxLabels;
    }
}

} // namespace
} // namespace tavrelon::charts
