/*
 * Tests the interval formulas of the return period. ClassifyIntervalPeriod reads the period text
 * for a district and gives an interval. ComputeIntervalParameters takes that interval with the
 * parsed period and gives A1, b and n from the interval's law. ComputeIntervalIntensity combines
 * those with the parsed duration into q, which IntensityText formats and CheckIntervalDuration
 * vets. The fixed periods are classified apart here, and are cross-checked against the
 * single-period table instead.
 */
#include "interval_formula.h"
#include "numeric_text.h"
#include "single_period.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace tavrelon {
namespace {

using Outcome = PeriodCheck::Outcome;

constexpr double Infinity = std::numeric_limits<double>::infinity();

TEST(IntervalOfPeriod, HalfOpenIntervals)
{
    struct Case {
        double P;
        std::optional<Position> interval;
    };
    // The boundaries pin the half-open ends: 1 and 10 already belong to the next interval, and 100
    // or more gets no interval at all.
    const Case cases[] = {
        {0.25, 0}, {0.99, 0}, {1, 1},    {1.01, 1},           {9.99, 1},
        {10, 2},   {10.5, 2}, {99.9, 2}, {100, std::nullopt}, {1e9, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IntervalOfPeriod(c.P), c.interval) << c.P;
}

// Outcomes that are the same for every district.
TEST(ClassifyIntervalPeriod, SameForEveryDistrict)
{
    struct Case {
        const char *text;
        Outcome outcome;
        Position interval;
    };
    // The interval of -1 is never checked, because only Accepted outcomes compare it. "0.330" is
    // fixed because the text is read as a number, so its trailing zero changes nothing. "7.5abc"
    // is accepted because only the leading number counts.
    const Case cases[] = {
        {"", Outcome::EmptyText, -1},        {"abc", Outcome::OutOfRange, -1},
        {"   ", Outcome::OutOfRange, -1}, // blanks are not empty; they read as 0
        {"-5", Outcome::OutOfRange, -1},     {"0.24", Outcome::OutOfRange, -1},
        {"101", Outcome::OutOfRange, -1},    {"100.001", Outcome::OutOfRange, -1},
        {"0.25", Outcome::FixedPeriod, -1},  {"0.33", Outcome::FixedPeriod, -1},
        {"0.330", Outcome::FixedPeriod, -1}, {" 2", Outcome::FixedPeriod, -1},
        {"1", Outcome::FixedPeriod, -1},     {"10", Outcome::FixedPeriod, -1},
        {"50年", Outcome::FixedPeriod, -1},  {"100", Outcome::FixedPeriod, -1},
        {"0.34", Outcome::Accepted, 0},      {"0.99", Outcome::Accepted, 0},
        {"1.01", Outcome::Accepted, 1},      {"7.5abc", Outcome::Accepted, 1},
        {"9.99", Outcome::Accepted, 1},      {"10.5", Outcome::Accepted, 2},
        {"99.9", Outcome::Accepted, 2},
    };
    // Every case must hold for each position from -1 (no selection) through 7, so none of these
    // outcomes may depend on the district.
    for (Position district = -1; district <= 7; ++district) {
        for (const auto &c : cases) {
            const PeriodCheck check = ClassifyIntervalPeriod(c.text, district);
            EXPECT_EQ(check.outcome, c.outcome) << '"' << c.text << "\" district " << district;
            if (c.outcome == Outcome::Accepted) {
                EXPECT_EQ(check.interval, c.interval) << c.text << " district " << district;
            }
        }
    }
}

TEST(ClassifyIntervalPeriod, ThirtyYearsIsFixedOnlyOutsideTheCentre)
{
    for (Position district = -1; district <= 7; ++district) {
        const PeriodCheck check = ClassifyIntervalPeriod("30", district);
        // Positions up to 5, including -1, accept 30 into interval 2; positions 6 and 7 treat it
        // as a fixed period.
        if (district <= 5) {
            EXPECT_EQ(check.outcome, Outcome::Accepted) << district;
            EXPECT_EQ(check.interval, 2) << district;
        } else {
            EXPECT_EQ(check.outcome, Outcome::FixedPeriod) << district;
        }
    }
}

// Evaluated at the fixed periods, the interval laws give back the b and n of
// the single-period rows; 167·A1 gives back A for the central group and
// within A1's rounding step elsewhere. Interval 0 serves 0.25 to 1, 1 serves
// 2 to 10, 2 serves 20 to 100.
TEST(ComputeIntervalParameters, ReproducesTheSinglePeriodRowsAtFixedPeriods)
{
    for (Position district : {Position{0}, Position{6}, Position{7}}) {
        const auto periods = SinglePeriodList(district);
        // The central rows come first (11), then 花都区 (12), then 从化区.
        const std::size_t first = district == 0 ? 0 : (district == 6 ? 11 : 23);
        for (std::size_t i = 0; i < periods.size(); ++i) {
            const double P = periods[i]->years;
            // Unlike IntervalOfPeriod, the upper ends are closed here: P = 1 goes to interval 0
            // and P = 10 to interval 1, since those fixed periods belong to the lower interval's
            // law.
            const Position interval = P <= 1 ? 0 : (P <= 10 ? 1 : 2);
            SCOPED_TRACE(testing::Message() << "district " << district << " P " << P);
            const auto parameters = ComputeIntervalParameters(district, interval, P);
            ASSERT_TRUE(parameters.has_value());
            // The row is found by offset plus list position, which relies on SinglePeriodList
            // keeping the table's order within each district.
            const SinglePeriodRow &row = SinglePeriodParameters[first + i];
            EXPECT_EQ(parameters->b, row.b);
            EXPECT_EQ(parameters->n, row.n);
            // The product is one rounding away from the constant at most.
            const double tolerance = district == 0 ? 1e-9 : 167 * 0.0005;
            EXPECT_NEAR(167 * parameters->A1, row.A, tolerance);
        }
    }
}

TEST(ComputeIntervalParameters, NoneOutsideTheLaws)
{
    struct Case {
        Position district;
        Position interval;
        double P;
    };
    // The intervals -1 and 3 do not exist. District 8 gets nothing even for periods inside
    // intervals 0 and 2. The other cases pass a period that lies outside the given interval, such
    // as 5 or 8.666 with interval 2, 0.1 below 0.25, or 0.25 with interval 1.
    const Case cases[] = {
        {0, -1, 5},    {0, 3, 5}, {8, 0, 0.5}, {8, 2, 50},
        {0, 2, 8.666}, {0, 2, 5}, {6, 0, 0.1}, {7, 1, 0.25},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(ComputeIntervalParameters(c.district, c.interval, c.P).has_value())
            << c.district << " " << c.interval << " " << c.P;
}

// Expected values: python3, each law as base - slope*math.log(P - shift),
// rounded by Decimal(format(x, '.15g')).quantize(Decimal('0.001'),
// ROUND_HALF_UP), then q = (167*A1)/((t+b)**n); none is near a tie.
TEST(ComputeIntervalIntensity, WorkedExamples)
{
    struct Case {
        Position district;
        const char *period;
        const char *duration;
        IntervalParameters parameters;
        double q;
        const char *text;
        bool note;
    };
    const Case cases[] = {
        {0, "0.8", "15", {38.462, 16.379, 0.878}, 311.6730174389358, "311.673", true},
        {0, "0.8", "abc", {38.462, 16.379, 0.878}, 551.5742872793837, "551.574", true}, // t = 0
        {3, "99", "5", {19.751, 4.969, 0.562}, 905.864756156397, "905.865", false},
        {-1, "7.5abc", "10", {31.132, 12.13, 0.734}, 535.435466791016, "535.435", false},
        {5, "30", "5", {23.343, 7.371, 0.627}, 805.2585176052304, "805.259", false},
        {6, "1.5", "15", {36.464, 15.374, 0.837}, 349.7249481975925, "349.725", false},
        {6, "0.7", "15", {38.802, 16.622, 0.891}, 298.5933185811488, "298.593", false},
        {7, "60", "5", {20.557, 6.054, 0.586}, 839.79600307489, "839.796", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "district " << c.district << " P " << c.period);
        // P comes from ParseNumber on the same text that was classified, so "7.5abc" gives the
        // interval of 7.5 and also P = 7.5.
        const PeriodCheck check = ClassifyIntervalPeriod(c.period, c.district);
        ASSERT_EQ(check.outcome, Outcome::Accepted);
        const auto parameters =
            ComputeIntervalParameters(c.district, check.interval, ParseNumber(c.period));
        ASSERT_TRUE(parameters.has_value());
        EXPECT_EQ(parameters->A1, c.parameters.A1);
        EXPECT_EQ(parameters->b, c.parameters.b);
        EXPECT_EQ(parameters->n, c.parameters.n);
        const double q = ComputeIntervalIntensity(*parameters, ParseNumber(c.duration));
        // q may differ by a few ulps from the Python figure, while A1, b and n must match bit for
        // bit.
        EXPECT_DOUBLE_EQ(q, c.q);
        EXPECT_EQ(IntensityText(q), c.text);
        EXPECT_EQ(IntervalNoteApplies(c.district, check.interval), c.note);
        EXPECT_EQ(CheckIntervalDuration(*parameters, ParseNumber(c.duration)), InputFault::None);
    }
}

TEST(IntervalNoteApplies, OnlyCentralGroupInTheFirstInterval)
{
    // The note is expected exactly for positions up to 5, including -1, in interval 0.
    for (Position district = -1; district <= 7; ++district)
        for (Position interval = 0; interval <= 2; ++interval)
            EXPECT_EQ(IntervalNoteApplies(district, interval), district <= 5 && interval == 0)
                << district << " " << interval;
}

TEST(CheckIntervalDuration, FaultsOutsideTheFormula)
{
    const IntervalParameters yuexiu{38.462, 16.379, 0.878};
    // Made up: q overflows for a tiny t + b, which the real laws never allow.
    const IntervalParameters huge{1e300, 0, 0.9};
    struct Case {
        IntervalParameters parameters;
        double t;
        InputFault fault;
    };
    const Case cases[] = {
        {yuexiu, 15, InputFault::None},
        {yuexiu, 0, InputFault::None},
        {yuexiu, 1e6, InputFault::None},
        {yuexiu, -16.379, InputFault::DurationOutsideFormula}, // t + b = 0
        {yuexiu, -20, InputFault::DurationOutsideFormula},
        {yuexiu, Infinity, InputFault::DurationOutsideFormula},
        {yuexiu, -Infinity, InputFault::DurationOutsideFormula},
        {yuexiu, std::nan(""), InputFault::DurationOutsideFormula},
        {huge, 1e-40, InputFault::DurationOutsideFormula},
        {huge, 1, InputFault::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckIntervalDuration(c.parameters, c.t), c.fault) << c.t;
}

} // namespace
} // namespace tavrelon
