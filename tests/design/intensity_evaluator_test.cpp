#include "intensity_evaluator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using tavrelon::design::ComputeIntensityValue;
using tavrelon::design::Districts;
using tavrelon::design::IntensityEvaluator;
using tavrelon::design::Method;

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Fixed periods and those between them, the edges of every method's domain,
// the general formula's no-rain periods (0.005 below the central group's
// 0.005211, 0.1 below 花都区's 0.1794) and what no formula takes.
constexpr double Periods[] = {1,   2,     0.25, 100,      3,         0.26,     99.9,     150,
                              500, 0.005, 0.1,  0.1794,   0.2,       1e-300,   1e308,    0,
                              -1,  -0.0,  NaN,  Infinity, -Infinity, 4.9e-324, 0.0052111};
constexpr double Durations[] = {5,  1,       200,      5.5, 0.5,  201,       120,      1e300, 0,
                                -1, -11.259, Infinity, NaN, 1e-9, -Infinity, 4.9e-324, 60};
constexpr Method AllMethods[] = {Method::Auto, Method::Table, Method::Single, Method::Interval,
                                 Method::General};

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every district, method, P and t: the evaluator's double is
// ComputeIntensityValue's to the bit, NaN exactly where it refuses, and the
// first refusal is the one it names.
TEST(IntensityEvaluator, GivesComputeIntensityValuesDoublesAndNaNWhereItRefuses)
{
    for (const auto &district : Districts)
        for (Method method : AllMethods) {
            const IntensityEvaluator evaluator(district, method);
            for (double P : Periods) {
                std::vector<double> q(std::size(Durations), -1);
                const std::size_t firstRefused =
                    evaluator.fill(&P, 0, Durations, 1, q.data(), q.size());
                std::size_t expectedFirst = q.size();
                for (std::size_t k = 0; k < q.size(); ++k) {
                    const double t = Durations[k];
                    const auto expected = ComputeIntensityValue(district, P, t, method);
                    SCOPED_TRACE(std::string(district.name) + " P=" + std::to_string(P) +
                                 " t=" + std::to_string(t) + " method " +
                                 std::to_string(static_cast<int>(method)));
                    if (expected) {
                        EXPECT_TRUE(SameBits(q[k], expected->value)) << q[k];
                    } else {
                        EXPECT_TRUE(std::isnan(q[k])) << q[k];
                        expectedFirst = std::min(expectedFirst, k);
                    }
                }
                EXPECT_EQ(firstRefused, expectedFirst) << district.name << " P=" << P;
            }
        }
}

// The steps walk each array or repeat one value, whichever side it is on.
TEST(IntensityEvaluator, StepsWalkOrRepeatEitherInput)
{
    const auto &district = Districts[6];
    const double P[] = {2, 30, 0.1, 7};
    const double t[] = {5, 10, 15, 200};
    struct Case {
        std::size_t stepP, stepT;
    };
    for (const Case c : {Case{1, 1}, Case{0, 1}, Case{1, 0}, Case{0, 0}})
        for (Method method : {Method::Auto, Method::General}) {
            double q[4];
            IntensityEvaluator(district, method).fill(P, c.stepP, t, c.stepT, q, 4);
            for (std::size_t k = 0; k < 4; ++k) {
                const auto expected =
                    ComputeIntensityValue(district, P[k * c.stepP], t[k * c.stepT], method);
                SCOPED_TRACE("steps " + std::to_string(c.stepP) + "," + std::to_string(c.stepT) +
                             " k=" + std::to_string(k));
                ASSERT_EQ(static_cast<bool>(expected), !std::isnan(q[k]));
                if (expected) {
                    EXPECT_TRUE(SameBits(q[k], expected->value));
                }
            }
        }
}

} // namespace

// Long runs, as arrays from Python come: the refusals lie anywhere in a run of
// thousands, alone or several, and every value and the first refusal still
// come out as element by element. The places include the run's ends and
// both sides of every power of two up to the run's length.
TEST(IntensityEvaluator, LongRunsKeepEveryValueAndTheFirstRefusal)
{
    constexpr std::size_t Length = 4099;
    std::vector<std::size_t> places = {0, Length - 1};
    for (std::size_t power = 1; power < Length; power *= 2)
        places.insert(places.end(), {power - 1, power, power + 1});
    struct Case {
        std::vector<std::size_t> refused;
    };
    std::vector<Case> cases = {{{}}, {{1000, 3}}, {{4000, 2049, 2047}}};
    for (std::size_t place : places)
        cases.push_back({{place}});
    const auto &district = Districts[0];
    const IntensityEvaluator evaluator(district, Method::General);
    for (const Case &c : cases) {
        std::vector<double> P(Length), t(Length);
        for (std::size_t k = 0; k < Length; ++k) {
            P[k] = 0.25 + double(k % 400) / 4;
            t[k] = 1 + double(k % 199);
        }
        for (std::size_t k : c.refused)
            (k % 2 ? P : t)[k] = -1;
        std::vector<double> q(Length, -1);
        const std::size_t firstRefused = evaluator.fill(P.data(), 1, t.data(), 1, q.data(), Length);
        std::size_t expectedFirst = Length;
        for (std::size_t k = 0; k < Length; ++k) {
            const auto expected = ComputeIntensityValue(district, P[k], t[k], Method::General);
            SCOPED_TRACE("k=" + std::to_string(k));
            if (expected) {
                ASSERT_TRUE(SameBits(q[k], expected->value)) << q[k];
            } else {
                ASSERT_TRUE(std::isnan(q[k]));
                expectedFirst = std::min(expectedFirst, k);
            }
        }
        EXPECT_EQ(firstRefused, expectedFirst)
            << "refused at " << ::testing::PrintToString(c.refused);
    }
}
