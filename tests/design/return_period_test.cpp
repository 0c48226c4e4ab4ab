/*
 * Checks that the return-period search inverts the unrounded storm-intensity formula. An intensity
 * is computed forward at a known period P and duration t, then fed to FindReturnPeriod, which must
 * recover P, say which side of the 0.25–100-year range it falls on, and flag the step where one
 * law hands over to the next. District and Find wrap the lookup and the search for every test.
 * Other cases cover observation units, extrapolation by the last law, the rise of each law with P,
 * refusals and the parsing of typed values.
 */
#include "return_period.h"

#include "interval_formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace tavrelon;
using design::PeriodSide;

// Dereferences FindDistrict's result twice without a check, so the name must be a district the
// table holds.
const design::District &District(std::string_view name)
{
    return **design::FindDistrict(name);
}

// A refused search is recorded as a test failure carrying its message. A default ReturnPeriod is
// returned, so the caller's field checks still run.
design::ReturnPeriod Find(std::string_view district, double t, double q, bool extrapolate = false)
{
    const auto found = design::FindReturnPeriod(District(district), t, q, extrapolate);
    EXPECT_TRUE(found) << found.message();
    return found ? *found : design::ReturnPeriod{};
}

// The interval calculator's own intensity: A1, b and n rounded first.
double CalculatorIntensity(const design::District &district, double P, double t)
{
    // When IntervalOfPeriod gives no interval, index 2 is used. That is the last law, which the
    // monotonicity test below runs over 10 to 100 years.
    const int interval = IntervalOfPeriod(P).value_or(2);
    return ComputeIntervalIntensity(*ComputeIntervalParameters(district.chosen, interval, P), t);
}

struct RoundTripCase {
    std::string_view district;
    double P;
    double t;
};

// The periods sit on and just inside the bounds 0.25, 1, 10 and 100, such as 0.999 and 9.999. The
// durations reach from 1 to 200 minutes, the widest t the search accepts.
constexpr RoundTripCase RoundTripCases[] = {
    {"越秀区", 0.25, 5},   {"越秀区", 0.3, 1},     {"天河区", 0.999, 60}, {"荔湾区", 1, 5},
    {"海珠区", 2.5, 200},  {"白云区", 9.999, 30},  {"南沙区", 10, 15},    {"越秀区", 47.3, 120},
    {"越秀区", 100, 200},  {"花都区", 0.26, 10},   {"花都区", 3.7, 45},   {"花都区", 20, 1},
    {"花都区", 100, 90},   {"从化区", 0.25, 200},  {"从化区", 5, 5},      {"从化区", 99.9, 60},
    {"番禺区", 0.25, 5},   {"番禺区", 12.5, 120},  {"黄埔区", 100, 1},    {"增城区", 0.8, 200},
    {"增城区", 33, 37.5},
};

TEST(ReturnPeriod, FindsThePeriodTheFormulaWasRunForwardAt)
{
    for (const auto &c : RoundTripCases) {
        SCOPED_TRACE(std::string(c.district) + " P=" + std::to_string(c.P) +
                     " t=" + std::to_string(c.t));
        const auto &district = District(c.district);
        // Forward step: q from the unrounded formula at the case's P. The search must give P back
        // within 1e-6 years, and that period must reproduce q within a relative 1e-9.
        const double q = design::UnroundedIntensity(district, c.P, c.t);
        const auto found = Find(c.district, c.t, q);
        EXPECT_EQ(found.side, PeriodSide::Within);
        EXPECT_TRUE(found.known);
        EXPECT_FALSE(found.extrapolated);
        EXPECT_NEAR(found.years, c.P, 1e-6);
        EXPECT_NEAR(design::UnroundedIntensity(district, found.years, c.t), q, 1e-9 * q);
        // Districts with published tables are answered by the interval laws, so the calculator's
        // rounded parameters must land near the same q.
        if (design::HasPublishedTables(district)) {
            EXPECT_EQ(found.method, design::Method::Interval);
            // Rounding A1, b and n moves q by at most about a quarter per cent.
            EXPECT_NEAR(CalculatorIntensity(district, found.years, c.t), q, 0.003 * q);
        } else {
            EXPECT_EQ(found.method, design::Method::General);
        }
    }
}

TEST(ReturnPeriod, EveryUnitOfTheObservationGivesTheSameYears)
{
    const auto &district = District("越秀区");
    const double t = 30;
    const double q = design::UnroundedIntensity(district, 20, t);
    // 1 L/(s·ha) is 1e-3 m³/s over 1e4 m², which is 1e-7 m/s or 0.36 mm/h. So all three units
    // below stand for the same rain.
    const double mmPerHour = q * 0.36;
    // The depth over t minutes is the hourly rate times t/60; at t = 30 it is half of mmPerHour.
    const double depth = mmPerHour * t / 60;
    for (const auto &[value, unit] :
         {std::pair{depth, design::ObservedUnit::Depth},
          std::pair{mmPerHour, design::ObservedUnit::MillimetresPerHour},
          std::pair{q, design::ObservedUnit::LitresPerSecondHectare}}) {
        const double observed = design::ObservedIntensity(value, unit, t);
        EXPECT_NEAR(observed, q, 1e-12 * q);
        // A period inside the range is written with two decimals, so 20 years reads "20.00".
        EXPECT_EQ(design::ReturnPeriodText(Find("越秀区", t, observed)), "20.00");
    }
}

struct BoundCase {
    std::string_view district;
    double P;       // where the formula is run forward
    double factor;  // and the observation scaled
    bool extrapolate;
    std::string_view text;
};

// A factor of 1 ± 1e-9 nudges q just past a bound. Without extrapolation that reads "<0.25" or
// ">100"; with it, the text begins "~" or, far above, ">500". Only the prefix is compared.
constexpr BoundCase BoundCases[] = {
    {"越秀区", 0.25, 1, false, "0.25"},
    {"越秀区", 0.25, 1 - 1e-9, false, "<0.25"},
    {"越秀区", 0.25, 0.5, true, "<0.25"}, // the first law is not carried below 0.25
    {"越秀区", 100, 1, false, "100.00"},
    {"越秀区", 100, 1 + 1e-9, false, ">100"},
    {"花都区", 100, 1.01, true, "~"},
    {"从化区", 100, 10, true, ">500"},
    {"番禺区", 0.25, 1 - 1e-9, false, "<0.25"},
    {"番禺区", 0.25, 0.9, true, "~0."},
    {"增城区", 100, 1 + 1e-9, false, ">100"},
    {"增城区", 100, 1.1, true, "~"},
    {"黄埔区", 100, 3, true, ">500"},
};

TEST(ReturnPeriod, SaysWhichSideOfThePublishedRangeAnObservationFalls)
{
    for (const auto &c : BoundCases) {
        SCOPED_TRACE(std::string(c.district) + " P=" + std::to_string(c.P) +
                     " ×" + std::to_string(c.factor));
        const auto &district = District(c.district);
        const double q = design::UnroundedIntensity(district, c.P, 60) * c.factor;
        const auto found = Find(c.district, 60, q, c.extrapolate);
        const std::string text = design::ReturnPeriodText(found);
        EXPECT_EQ(text.substr(0, c.text.size()), c.text) << text;
        if (found.extrapolated) {
            // An extrapolated period must report the side that its years put it on: above 100 or
            // below 0.25.
            EXPECT_EQ(found.side == PeriodSide::Above, found.years > 100);
            EXPECT_EQ(found.side == PeriodSide::Below, found.years < 0.25);
        }
    }
}

TEST(ReturnPeriod, ExtrapolatesAbove100ByTheLastLawContinued)
{
    // The general formula would put this 花都区 observation at about 33
    // years: it disagrees with the laws the range is answered by.
    const auto &district = District("花都区");
    // Five per cent above the 100-year intensity at t = 5 cannot be answered inside the range, so
    // only extrapolation finds it.
    const double q = design::UnroundedIntensity(district, 100, 5) * 1.05;
    const auto found = Find("花都区", 5, q, true);
    ASSERT_TRUE(found.extrapolated && found.known);
    EXPECT_GT(found.years, 100);
    const auto laws = *IntervalRow(district.chosen, 2);
    // Recomputes q as 167·A1/(t + b)^n, using interval 2's laws at the years found. A match shows
    // that extrapolation continues that law rather than the general formula.
    const double back = 167 * EvaluateLaw(laws.A1, found.years) /
                        std::pow(5 + EvaluateLaw(laws.b, found.years),
                                 EvaluateLaw(laws.n, found.years));
    EXPECT_NEAR(back, q, 1e-9 * q);
}

// Each law of A1, b and n unrounded: q rises with P within an interval, and
// the last law on to the extrapolation's cap; at P = 1 and P = 10 the next
// law starts above where the last one ended, but for 花都区 at 10, where it
// starts slightly below.
TEST(ReturnPeriod, TheUnroundedLawsRiseWithThePeriodSaveHuaduAt10)
{
    // Interval k runs from Bounds[k] to Bounds[k + 1]. Interval 2 is the 10–100-year law.
    constexpr double Bounds[] = {0.25, 1, 10, 100};
    for (const std::string_view name : {"越秀区", "花都区", "从化区"}) {
        const auto &district = District(name);
        for (int t = 1; t <= 200; ++t) {
            SCOPED_TRACE(std::string(name) + " t=" + std::to_string(t));
            for (int interval = 0; interval < 3; ++interval) {
                const auto laws = *IntervalRow(district.chosen, interval);
                const auto f = [&](double P) {
                    return 167 * EvaluateLaw(laws.A1, P) /
                           std::pow(t + EvaluateLaw(laws.b, P), EvaluateLaw(laws.n, P));
                };
                const double lo = Bounds[interval];
                const double hi = Bounds[interval + 1];
                // Samples each law at 1000 even steps across its interval and demands a strict
                // rise at every step.
                constexpr int Steps = 1000;
                double previous = f(lo);
                for (int k = 1; k <= Steps; ++k) {
                    const double now = f(lo + (hi - lo) * k / Steps);
                    ASSERT_GT(now, previous) << "interval " << interval << " step " << k;
                    previous = now;
                }
                if (interval == 2) {
                    // Extrapolation continues this law up to its cap.
                    double before = f(hi);
                    for (int k = 1; k <= Steps; ++k) {
                        // Steps from 100 up to LongestExtrapolatedPeriod, the cap the search
                        // extrapolates to.
                        const double P = hi + (design::LongestExtrapolatedPeriod - hi) * k / Steps;
                        const double now = f(P);
                        ASSERT_GT(now, before) << "extrapolated to " << P;
                        before = now;
                    }
                } else {
                    // The last law's value at its upper bound is compared with UnroundedIntensity
                    // at that bound, which is answered by the next law.
                    const double ended = f(hi);
                    const double next = design::UnroundedIntensity(district, hi, t);
                    if (name == "花都区" && hi == 10)
                        EXPECT_LT(next, ended);
                    else
                        EXPECT_GT(next, ended) << "at P = " << hi;
                }
            }
        }
    }
}

TEST(ReturnPeriod, AnObservationInTheStepBetweenTwoLawsIsThePeriodWhereTheStepIs)
{
    const auto &district = District("越秀区");
    const auto first = *IntervalRow(district.chosen, 0);
    // The first law evaluated at P = 1 is where that law ends. UnroundedIntensity at 1 is where
    // the next law starts, so their midpoint lies in the step between them.
    const double ended = 167 * EvaluateLaw(first.A1, 1) /
                         std::pow(5 + EvaluateLaw(first.b, 1), EvaluateLaw(first.n, 1));
    const double started = design::UnroundedIntensity(district, 1, 5);
    // No period yields this q, so the search reports the junction itself, exactly 1 year, with
    // atJunction set.
    const auto found = Find("越秀区", 5, (ended + started) / 2);
    EXPECT_EQ(found.years, 1);
    EXPECT_TRUE(found.atJunction);
}

TEST(ReturnPeriod, AtHuadusTenYearDropTheSmallestPeriodReachingTheObservationIsTaken)
{
    const auto &district = District("花都区");
    // 659.951 at P = 10 by the 10–100-year law, 660.085 just below by the other.
    const double at10 = design::UnroundedIntensity(district, 10, 5);
    EXPECT_NEAR(at10, 659.951, 5e-4);
    for (const double q : {at10, 660.0}) {
        const auto found = Find("花都区", 5, q);
        EXPECT_LT(found.years, 10);
        EXPECT_GT(found.years, 9.9);
        EXPECT_EQ(found.interval, 1);
        EXPECT_NEAR(design::UnroundedIntensity(district, found.years, 5), q, 1e-9 * q);
    }
}

TEST(ReturnPeriod, RefusesWhatNoFormulaAnswers)
{
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    // Refused inputs: t of 0 or below, above 200, or NaN; q negative, NaN or infinite.
    const std::pair<double, double> refused[] = {{0, 100},  {-5, 100}, {201, 100},
                                                 {NaN, 100}, {5, -1},   {5, NaN},
                                                 {5, std::numeric_limits<double>::infinity()}};
    for (const auto &[t, q] : refused) {
        const auto found = design::FindReturnPeriod(District("越秀区"), t, q);
        ASSERT_FALSE(found) << t << " " << q;
        // The message names the field at fault: with t inside (0, 200] the blame falls on the
        // observation, otherwise on t.
        EXPECT_TRUE(found.message().starts_with(t > 0 && t <= 200 ? "观测值：" : "降雨历时 t："))
            << found.message();
    }
    // No rain at all is as common as rain gets.
    EXPECT_EQ(design::ReturnPeriodText(Find("越秀区", 5, 0)), "<0.25");
}

// A value as typed: what stands alone as a number and is not below 0 is kept
// as it is; anything else is named by the field and the text typed.
TEST(ReturnPeriod, ReadsAnObservedValueAsTyped)
{
    const struct {
        std::string_view text;
        double value; // NaN: refused
        std::string_view message;
    } cases[] = {
        {"95.4", 95.4, ""},
        {" 0 ", 0, ""},
        {"-0.1", std::numeric_limits<double>::quiet_NaN(), "雨量（毫米）：应不小于 0，-0.1 不是。"},
        {"1mm", std::numeric_limits<double>::quiet_NaN(), "雨量（毫米）：“1mm”不是数字。"},
        {"", std::numeric_limits<double>::quiet_NaN(), "雨量（毫米）：“”不是数字。"},
    };
    for (const auto &c : cases) {
        // The label passed in is the field name that opens any refusal message, as in the expected
        // texts above.
        const auto value = design::ParseObservedValue(c.text, "雨量（毫米）");
        if (std::isnan(c.value)) {
            ASSERT_FALSE(value) << c.text;
            EXPECT_EQ(value.message(), c.message);
            EXPECT_EQ(value.field(), design::Field::Observation);
        } else {
            ASSERT_TRUE(value) << c.text << ": " << value.message();
            EXPECT_EQ(*value, c.value);
        }
    }
}

} // namespace
