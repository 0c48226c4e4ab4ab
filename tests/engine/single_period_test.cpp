/*
 * Tests the single-period calculator: the period choices each district position offers, the label
 * at a position, and q = A / (t + b)^n from a row's constants. Positions -1 through 5 behave as
 * the central group, with 11 choices, no 30 years and shared formulas. Positions 6 and 7 add 30
 * years for 12 choices. Intensities are compared with doubles computed in Python and with their
 * three-decimal text.
 */
#include "numeric_text.h"
#include "single_period.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string_view>

namespace tavrelon {
namespace {

TEST(SinglePeriodChoices, CentralGroupHasNoThirtyYears)
{
    struct Case {
        Position district;
        std::size_t count;
        bool hasThirtyYears;
    };
    // Position -1 gives the same list as 0 through 5.
    const Case cases[] = {
        {-1, 11, false}, {0, 11, false}, {5, 11, false}, {6, 12, true}, {7, 12, true},
    };
    for (const auto &c : cases) {
        const auto choices = SinglePeriodChoices(c.district);
        EXPECT_EQ(choices.size(), c.count) << c.district;
        EXPECT_EQ(std::count(choices.begin(), choices.end(), "30.0 年"), c.hasThirtyYears ? 1 : 0)
            << c.district;
        // Drawn from the fixed periods in their order.
        std::size_t next = 0;
        for (std::string_view choice : choices) {
            // The scan resumes where the last match stopped. A choice that is out of order or
            // absent from FixedPeriods runs next to the end and fails the check below.
            while (next < FixedPeriods.size() && FixedPeriods[next].choiceText != choice)
                ++next;
            EXPECT_LT(next, FixedPeriods.size()) << c.district << " " << choice;
        }
    }
}

TEST(SinglePeriodLabel, LabelAtThePositionOfTheGroupsList)
{
    struct Case {
        Position district;
        Position period;
        std::optional<std::string_view> label;
    };
    // The period position indexes the district's own list. Index 9 is 50 years centrally but 30
    // years for 6 and 7, where 30 is inserted. Index 11 lies past the 11-entry central list, and
    // 12 past the 12-entry one.
    const Case cases[] = {
        {0, 0, "0.25 年"},     {0, 3, "1 年"},        {0, 9, "50 年"},       {0, 10, "100 年"},
        {-1, 3, "1 年"},       {6, 9, "30 年"},       {7, 9, "30 年"},       {7, 11, "100 年"},
        {0, 11, std::nullopt}, {6, 12, std::nullopt}, {0, -1, std::nullopt}, {7, -1, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SinglePeriodLabel(c.district, c.period), c.label)
            << c.district << " " << c.period;
}

// Expected q: python3, A / (t + b)**n with the row's constants, e.g.
// 6976.425/(1+17.66)**0.972; the texts are the rounded decimals of
// format(q, '.15g'), none of them near a tie.
TEST(ComputeSinglePeriodIntensity, WorkedExamples)
{
    struct Case {
        Position district;
        Position period;
        std::int16_t minutes;
        double q;
        const char *text;
    };
    const Case cases[] = {
        {0, 0, 1, 405.79511645324305, "405.795"},    // 越秀区 0.25 年
        {0, 10, 200, 165.40252017548246, "165.403"}, // 越秀区 100 年
        {2, 3, 5, 456.53629275047456, "456.536"},    // 海珠区 1 年
        {6, 9, 1, 1017.0495225853674, "1017.050"},   // 花都区 30 年: the last 0 is written
        {7, 11, 1, 1169.557858958901, "1169.558"},   // 从化区 100 年
        // 从化区 30 年 60 分钟: the table gives 269.818 here.
        {7, 9, 60, 269.7699467423063, "269.770"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.district << " " << c.period << " " << c.minutes);
        const auto q = ComputeSinglePeriodIntensity(c.district, c.period, c.minutes);
        ASSERT_TRUE(q.has_value());
        // EXPECT_DOUBLE_EQ allows a difference of a few units in the last place, so small gaps
        // between this pow and Python's still pass.
        EXPECT_DOUBLE_EQ(*q, c.q);
        EXPECT_EQ(PlainIntensityText(*q), c.text);
    }
}

TEST(ComputeSinglePeriodIntensity, NoneWithoutARow)
{
    struct Case {
        Position district;
        Position period;
    };
    // A negative or too-large period position, or a district above 7, has no row.
    const Case cases[] = {
        {0, -1}, {0, 11}, {-1, 11}, {6, 12}, {7, -1}, {8, 0}, {10, 0},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(ComputeSinglePeriodIntensity(c.district, c.period, 10).has_value())
            << c.district << " " << c.period;
}

TEST(ComputeSinglePeriodIntensity, CentralDistrictsShareTheirFormulas)
{
    // Periods 0 to 10 cover all 11 central positions, so every central district must match
    // district 0 exactly.
    for (Position district = -1; district <= 5; ++district)
        for (Position period = 0; period <= 10; ++period)
            EXPECT_EQ(ComputeSinglePeriodIntensity(district, period, 30),
                      ComputeSinglePeriodIntensity(0, period, 30))
                << district << " " << period;
}

TEST(ComputeSinglePeriodIntensity, RisesStrictlyAlongEachPeriodList)
{
    for (Position district : {Position{0}, Position{6}, Position{7}}) {
        const auto count = static_cast<Position>(SinglePeriodChoices(district).size());
        for (std::int16_t t = 1; t <= 200; ++t) {
            // Starting at 0 only requires the first q to be positive. After that, each longer
            // period must give a strictly larger q at the same duration.
            double previous = 0;
            for (Position period = 0; period < count; ++period) {
                const auto q = ComputeSinglePeriodIntensity(district, period, t);
                ASSERT_TRUE(q.has_value()) << district << " " << period;
                EXPECT_GT(*q, previous) << district << " " << period << " " << t;
                previous = *q;
            }
        }
    }
}

} // namespace
} // namespace tavrelon
