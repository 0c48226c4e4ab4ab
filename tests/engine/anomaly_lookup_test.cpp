/*
 * Tests LookupAnomalyIntensity, which returns an entry of one of four published series by district
 * position, period position and duration position (minutes − 1), or nothing when there is no such
 * series or entry. Rows are checked against printed values, each series must fall strictly with
 * duration and stay within 1 of its single-period formula, and district positions −1 to 5 share
 * the central series. AnomalyPeriodChoices and AnomalyPeriodLabel give the texts offered and
 * reported for those series.
 */
#include "anomaly_lookup.h"
#include "numeric_text.h"
#include "single_period.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace tavrelon {
namespace {

// The four series, by the lookup's district and period positions, with the
// single-period formula that each supplements.
struct Series {
    Position district;
    Position period;
    // The position of the same return period in the single-period list, used to compare against
    // ComputeSinglePeriodIntensity.
    Position singlePeriod; // the same return period in the single-period list
    const char *name;
};

const Series AllSeries[] = {
    {0, 0, 3, "central, 1 year"},
    {0, 1, 7, "central, 10 years"},
    {6, 0, 9, "花都区, 30 years"},
    {7, 0, 9, "从化区, 30 years"},
};

// Rows of the published calculation tables.
TEST(LookupAnomalyIntensity, PublishedRows)
{
    struct Case {
        // Position 0 is 1 minute and 199 is 200 minutes.
        Position duration; // minutes - 1
        double values[4];  // in the order of AllSeries
    };
    const Case cases[] = {
        {0, {546.967, 820.548, 1017.91, 987.22}},   {1, {520.914, 776.859, 949.019, 920.939}},
        {4, {456.609, 673.469, 798.611, 775.736}},  {9, {380.31, 557.673, 646.686, 628.472}},
        {29, {233.062, 348.633, 401.546, 389.959}}, {59, {151.319, 236.222, 278.265, 269.818}},
        {119, {91.664, 152.689, 187.193, 181.117}}, {199, {61.518, 108.625, 138.203, 133.468}},
    };
    for (const auto &c : cases)
        for (std::size_t s = 0; s < 4; ++s)
            EXPECT_EQ(
                LookupAnomalyIntensity(AllSeries[s].district, AllSeries[s].period, c.duration),
                c.values[s])
                << AllSeries[s].name << ", " << c.duration + 1 << " min";
    // District 3 reads the shared central series: the 10-year value at 3 minutes.
    EXPECT_EQ(LookupAnomalyIntensity(3, 1, 2), 738.356); // central 10 years, 3 min
}

TEST(LookupAnomalyIntensity, SeriesFallAndStayNearTheFormula)
{
    double smallest = 1e9;
    double largest = 0;
    for (const auto &series : AllSeries) {
        SCOPED_TRACE(series.name);
        double previous = 1e9;
        for (Position k = 0; k < 200; ++k) {
            const auto value = LookupAnomalyIntensity(series.district, series.period, k);
            ASSERT_TRUE(value.has_value()) << k;
            // Strictly decreasing, starting from a sentinel of 1e9 above every entry.
            EXPECT_LT(*value, previous) << k;
            const auto formula = ComputeSinglePeriodIntensity(series.district, series.singlePeriod,
                                                              static_cast<std::int16_t>(k + 1));
            ASSERT_TRUE(formula.has_value());
            // Each entry must lie within 1 L/(s·ha) of the formula at the same minute.
            EXPECT_LT(std::fabs(*value - *formula), 1.0) << k;
            // At most three decimals: the plain path shows the entry unrounded.
            EXPECT_EQ(ParseNumber(PlainIntensityText(*value)), *value) << k;
            previous = *value;
            smallest = std::min(smallest, *value);
            largest = std::max(largest, *value);
        }
    }
    // The extremes are the central 1-year value at 200 minutes and the 30-year value for district
    // 6 at 1 minute, as in PublishedRows.
    EXPECT_EQ(smallest, 61.518);
    EXPECT_EQ(largest, 1017.91);
}

TEST(LookupAnomalyIntensity, CentralDistrictsShareTheirSeries)
{
    // Positions −1 through 5 must all read the central series.
    for (Position district = -1; district <= 5; ++district)
        for (Position period = 0; period <= 1; ++period)
            for (Position k : {Position{0}, Position{57}, Position{199}})
                EXPECT_EQ(LookupAnomalyIntensity(district, period, k),
                          LookupAnomalyIntensity(0, period, k))
                    << district << " " << period << " " << k;
}

TEST(LookupAnomalyIntensity, NoneWithoutASeriesOrEntry)
{
    struct Case {
        Position district;
        Position period;
        Position duration;
    };
    // Out of range: periods 2 and −1, period 1 for the 30-year-only districts 6 and 7, district 8,
    // and durations −1 and 200 outside 0 to 199.
    const Case cases[] = {
        {0, 2, 0}, {0, -1, 0}, {-1, -1, 0}, {6, 1, 0},   {7, 1, 0},  {7, -1, 0},
        {8, 0, 0}, {0, 0, -1}, {0, 0, 200}, {6, 0, 200}, {7, 0, -1},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(LookupAnomalyIntensity(c.district, c.period, c.duration).has_value())
            << c.district << " " << c.period << " " << c.duration;
}

TEST(AnomalyPeriodChoices, PeriodsOfTheDistrictsSeries)
{
    struct Case {
        Position district;
        std::vector<std::string_view> choices;
    };
    // Choice texts show three significant figures ("1.00", "10.0", "30.0"), unlike the plain
    // labels tested below.
    const Case cases[] = {
        {-1, {"1.00 年", "10.0 年"}},
        {0, {"1.00 年", "10.0 年"}},
        {5, {"1.00 年", "10.0 年"}},
        {6, {"30.0 年"}},
        {7, {"30.0 年"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AnomalyPeriodChoices(c.district), c.choices) << c.district;
}

TEST(AnomalyPeriodLabel, LabelOrNone)
{
    struct Case {
        Position district;
        Position period;
        std::optional<std::string_view> label;
    };
    const Case cases[] = {
        {0, 0, "1 年"},        {0, 1, "10 年"},      {-1, 1, "10 年"},
        {6, 0, "30 年"},       {7, 0, "30 年"},      {0, 2, std::nullopt},
        {0, -1, std::nullopt}, {6, 1, std::nullopt}, {7, -1, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AnomalyPeriodLabel(c.district, c.period), c.label)
            << c.district << " " << c.period;
}

} // namespace
} // namespace tavrelon
