/*
 * Checks BuildStorm's design storms against the depth formula D(d), which Depth derives from
 * ComputeIntensity and which every depth check uses as its reference. Each case in StormCases is
 * built for both patterns, and the tests check the step grid, the total, the alternating-block
 * windows around the peak, the Chicago rise and fall, and the mirror symmetry when r becomes 1 −
 * r. A worked 12-step case pins exact per-step numbers, and two tables of bad inputs pin the
 * refusal messages and the field they blame. ExplainStorm and ParseStormPattern are checked last,
 * against the storms and pattern list built here.
 */
#include "storm.h"

#include "numeric_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

using namespace tavrelon;
using design::Method;
using design::StormPattern;

// Unwraps the lookup result twice without checking it, so every name passed in must be a known
// district.
const design::District &District(std::string_view name)
{
    return **design::FindDistrict(name);
}

// D(d) in mm from the formula the storm should rest on: q L/(s·ha) over
// d·60 s gives L/ha, and 1 mm of rain is 10 000 L/ha.
double Depth(std::string_view district, double P, double d, Method method)
{
    // Zero minutes holds no rain, so this answers directly instead of asking ComputeIntensity for
    // an intensity at t = 0.
    if (d == 0)
        return 0;
    // Example: q = 100 L/(s·ha) over d = 60 gives 100·60·60 / 10 000 = 36 mm. The result is
    // dereferenced unchecked, so the inputs must be ones the formula accepts.
    return design::ComputeIntensity(District(district), P, d, method)->value * d * 60 / 10'000;
}

// The tolerance scales with |expected|, so an expected value of exactly 0 demands exact equality.
void ExpectRelativelyNear(double actual, double expected, double relative)
{
    EXPECT_NEAR(actual, expected, relative * std::abs(expected));
}

// One storm input: the return period P in years, the duration T and step dt in minutes, and the
// peak coefficient r, plus the method the built storm must report.
struct StormCase {
    std::string_view district;
    double P;
    double T;
    double dt;
    double r;
    Method method; // the formula the storm rests on
};

// The cases span P from 0.2 to 150, steps from 1 to 60 minutes, r from 0.01 to 0.95, all three
// formulas, one single-step storm and one T/dt that floating point leaves just under a whole
// number.
constexpr StormCase StormCases[] = {
    {"越秀区", 2, 60, 5, 0.4, Method::Single},
    {"越秀区", 50, 180, 5, 0.4, Method::Single},
    {"越秀区", 30, 200, 1, 0.5, Method::Interval}, // the central group has no 30-year formula
    {"天河区", 2.5, 120, 10, 0.35, Method::Interval},
    {"花都区", 30, 90, 15, 0.3, Method::Single},
    {"从化区", 0.25, 200, 20, 0.45, Method::Single}, // n = 0.988, D nearly linear
    {"荔湾区", 10, 200, 50, 0.01, Method::Single},
    {"番禺区", 5, 150, 6, 0.6, Method::General},
    {"增城区", 100, 200, 8, 0.95, Method::General},
    {"黄埔区", 0.5, 30, 1.5, 0.05, Method::General},
    {"越秀区", 150, 60, 60, 0.4, Method::General},   // one step
    {"白云区", 0.2, 6.6, 2.2, 0.3, Method::General}, // 6.6 / 2.2 is 2.9999999999999996
};

constexpr StormPattern Patterns[] = {StormPattern::Chicago, StormPattern::AlternatingBlock};

// r is passed apart from the case so the mirror test can build the same case with 1 − r.
design::Storm Build(const StormCase &c, StormPattern pattern, double r)
{
    const auto storm = design::BuildStorm(District(c.district), {c.P, c.T, c.dt, r, pattern});
    EXPECT_TRUE(storm) << storm.message();
    return *storm;
}

std::string Trace(const StormCase &c, StormPattern pattern)
{
    return std::string(c.district) + " P=" + std::to_string(c.P) + " T=" + std::to_string(c.T) +
           " dt=" + std::to_string(c.dt) + " r=" + std::to_string(c.r) + " " +
           std::string(design::StormPatternName(pattern));
}

// Rounds rather than truncates, so 6.6 / 2.2 = 2.9999999999999996 counts as 3 steps, not 2.
std::size_t StepCount(const StormCase &c)
{
    return static_cast<std::size_t>(std::round(c.T / c.dt));
}

TEST(BuildStorm, TotalIsTheFormulaDepthOverTheWholeDurationForBothPatterns)
{
    for (const StormCase &c : StormCases) {
        for (StormPattern pattern : Patterns) {
            SCOPED_TRACE(Trace(c, pattern));
            const design::Storm storm = Build(c, pattern, c.r);
            EXPECT_EQ(storm.method, c.method);
            ASSERT_EQ(storm.steps.size(), StepCount(c));
            // DT uses the method the case names, which the line above has just confirmed is the
            // one the storm reports.
            const double DT = Depth(c.district, c.P, c.T, c.method);
            ExpectRelativelyNear(storm.totalDepth, DT, 1e-9);
            ExpectRelativelyNear(storm.steps.back().cumulative, DT, 1e-9);
            EXPECT_EQ(storm.steps.front().start, 0);
            EXPECT_EQ(storm.steps.back().end, c.T);
            for (std::size_t k = 0; k < storm.steps.size(); ++k) {
                const design::StormStep &step = storm.steps[k];
                EXPECT_TRUE(std::isfinite(step.depth) && step.depth >= 0) << k;
                // Steps are compared with T/N, not dt, because with T = 6.6 and N = 3 the grid
                // step is only close to 2.2.
                ExpectRelativelyNear(step.end - step.start, c.T / StepCount(c), 1e-12);
                if (k > 0) {
                    // Exact equality: each step must start on the very double where the previous
                    // one ends, leaving no gap or overlap.
                    EXPECT_EQ(step.start, storm.steps[k - 1].end) << k;
                }
            }
        }
    }
}

// Alternating blocks are increments D(kΔt) − D((k−1)Δt) placed by size around the peak, so the k
// largest form a contiguous window whose sum telescopes to D(kΔt).
TEST(BuildStorm, AlternatingBlockWindowOfKStepsAroundThePeakHoldsTheDepthOfKSteps)
{
    for (const StormCase &c : StormCases) {
        SCOPED_TRACE(Trace(c, StormPattern::AlternatingBlock));
        const design::Storm storm = Build(c, StormPattern::AlternatingBlock, c.r);
        const std::size_t N = storm.steps.size();
        // The peak is the step holding r·T.
        EXPECT_EQ(storm.peakStep, static_cast<std::size_t>(std::floor(c.r * c.T / c.dt)));
        // The second block goes right after the peak unless the peak is last.
        if (N > 1) {
            // Example: r = 0.95, T = 200, dt = 8 puts the peak at floor(190 / 8) = 23 of N = 25,
            // so the second block is step 24.
            const std::size_t second =
                storm.peakStep + 1 < N ? storm.peakStep + 1 : storm.peakStep - 1;
            for (std::size_t k = 0; k < N; ++k)
                if (k != storm.peakStep) {
                    EXPECT_LE(storm.steps[k].depth, storm.steps[second].depth) << k;
                }
        }
        // Step indices ranked by decreasing depth; std::sort leaves the order of equal depths
        // unspecified.
        std::vector<std::size_t> byDepth(N);
        std::iota(byDepth.begin(), byDepth.end(), 0);
        std::sort(byDepth.begin(), byDepth.end(), [&](std::size_t a, std::size_t b) {
            return storm.steps[a].depth > storm.steps[b].depth;
        });
        // The k deepest steps form one window around the peak holding D(kΔt).
        for (std::size_t k = 1; k <= N; ++k) {
            // The k deepest indices form one window exactly when their span, max − min + 1, equals
            // k.
            const auto [first, last] = std::minmax_element(byDepth.begin(), byDepth.begin() + k);
            ASSERT_EQ(*last - *first + 1, k) << "not one window at k=" << k;
            EXPECT_LE(*first, storm.peakStep);
            EXPECT_GE(*last, storm.peakStep);
            double window = 0;
            for (std::size_t s = *first; s <= *last; ++s)
                window += storm.steps[s].depth;
            // The window length is taken as k·T/N, the grid's own step, so the 6.6-minute case is
            // measured on its actual grid.
            ExpectRelativelyNear(window, Depth(c.district, c.P, k * c.T / N, c.method), 1e-9);
        }
    }
}

// Chicago steps are differences of a cumulative curve that rises steeply up to t_p = r·T and falls
// after it, so depths must not decrease before the peak step nor increase after it.
TEST(BuildStorm, ChicagoRisesToItsPeakNextToRTAndFallsAfterIt)
{
    for (const StormCase &c : StormCases) {
        SCOPED_TRACE(Trace(c, StormPattern::Chicago));
        const design::Storm storm = Build(c, StormPattern::Chicago, c.r);
        const auto &steps = storm.steps;
        const std::size_t peak = storm.peakStep;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            EXPECT_GE(steps[k].depth, 0) << k;
            EXPECT_LE(steps[k].depth, steps[peak].depth) << k;
            if (k < peak) {
                EXPECT_LE(steps[k].depth, steps[k + 1].depth) << k;
            }
            if (k > peak) {
                EXPECT_LE(steps[k].depth, steps[k - 1].depth) << k;
            }
        }
        // Largest where the instantaneous curve peaks, or next to it when
        // r·T lies near a step's edge.
        const double tp = c.r * c.T;
        EXPECT_LE(steps[peak].start, tp + c.dt);
        EXPECT_GE(steps[peak].end, tp - c.dt);
    }
}

// Only windows whose start lands on a grid point within 1e-9 are checked; the others split a step
// and have no exact expected depth.
TEST(BuildStorm, ChicagoWindowSplitByRHoldsTheDepthOfItsLength)
{
    // The window of k steps starting r·(N − k) steps in runs from
    // t_p − r·kΔt to t_p + (1 − r)·kΔt: where that lands on the grid it must
    // hold exactly D(kΔt).
    std::size_t inner = 0;
    for (const StormCase &c : StormCases) {
        SCOPED_TRACE(Trace(c, StormPattern::Chicago));
        const design::Storm storm = Build(c, StormPattern::Chicago, c.r);
        const std::size_t N = storm.steps.size();
        for (std::size_t k = 1; k <= N; ++k) {
            // Example: r = 0.4, N = 12, k = 2 gives start 0.4 · 10 = 4, so steps 4 and 5 (20 to 30
            // minutes) must hold D(10).
            const double start = c.r * static_cast<double>(N - k);
            if (std::abs(start - std::round(start)) > 1e-9)
                continue;
            const auto first = static_cast<std::size_t>(std::round(start));
            double window = 0;
            for (std::size_t s = first; s < first + k; ++s)
                window += storm.steps[s].depth;
            ExpectRelativelyNear(window, Depth(c.district, c.P, k * c.T / N, c.method), 1e-9);
            // k = N always starts at 0 and only repeats the total check, so only shorter windows
            // are counted toward the minimum below.
            inner += k < N;
        }
    }
    EXPECT_GE(inner, 10u); // not only the whole storm
}

// Swapping r for 1 − r reflects the cumulative curve about the storm's midpoint, so step k must
// match step N − 1 − k of the mirror.
TEST(BuildStorm, ChicagoWithOneMinusRIsTheMirrorImage)
{
    for (const StormCase &c : StormCases) {
        SCOPED_TRACE(Trace(c, StormPattern::Chicago));
        const design::Storm storm = Build(c, StormPattern::Chicago, c.r);
        const design::Storm mirror = Build(c, StormPattern::Chicago, 1 - c.r);
        const std::size_t N = storm.steps.size();
        ASSERT_EQ(mirror.steps.size(), N);
        // The tolerance is relative to the whole storm's depth, so tiny tail steps are compared in
        // absolute terms instead of demanding relative agreement on near-zero values.
        for (std::size_t k = 0; k < N; ++k)
            EXPECT_NEAR(storm.steps[k].depth, mirror.steps[N - 1 - k].depth,
                        1e-10 * storm.totalDepth)
                << k;
    }
}

struct WorkedStep {
    double depth;      // mm
    double mmPerHour;  // mm/h
    double intensity;  // 升/秒·公顷
    double cumulative; // mm
};

// 越秀区, P = 2 years (the single-period formula), T = 60, Δt = 5, r = 0.4,
// worked out apart from the program, with units taken from first principles
// rather than from 0.36 or 0.006:
//
//   A, b, n = 5920.317, 14.646, 0.815          # 越秀区, P = 2 years, single-period
//   T, dt, r = 60, 5, 0.4
//   q = lambda t: A / (t + b) ** n              # 升/秒·公顷
//   D = lambda d: q(d) * d * 60 / 10_000 if d > 0 else 0.0  # L/ha over d·60 s; 1 mm = 10 000 L/ha
//   tp = r * T
//   H = lambda t: r * (D(T) - D((tp - t) / r)) if t <= tp else r * D(T) + (1 - r) * D((t - tp) / (1
//   - r)) chicago = [H((k + 1) * dt) - H(k * dt) for k in range(12)] blocks = [D(k * dt) - D((k -
//   1) * dt) for k in range(1, 13)] block = [0.0] * 12 for k, s in enumerate([4, 5, 3, 6, 2, 7, 1,
//   8, 0, 9, 10, 11]):  # t_p = 24 in step 4
//       block[s] = blocks[k]
//   for depths in (chicago, block):
//       total = 0
//       for depth in depths:
//           total += depth
//           print("{%.12g, %.12g, %.12g, %.12g}," % (depth, depth * 60 / dt, depth * 10_000 / (dt *
//           60), total))
constexpr WorkedStep WorkedChicago[] = {
    {2.04931105861, 24.5917327033, 68.3103686203, 2.04931105861},
    {2.68504975221, 32.2205970265, 89.501658407, 4.73436081082},
    {3.83090979834, 45.9709175801, 127.696993278, 8.56527060916},
    {6.36814407149, 76.4177288579, 212.27146905, 14.9334146807},
    {14.0799272103, 168.959126524, 469.33090701, 29.0133418909},
    {11.9949852939, 143.939823526, 399.832843129, 41.0083271848},
    {6.97657187587, 83.7188625105, 232.552395862, 47.9848990607},
    {4.76320428639, 57.1584514366, 158.773476213, 52.7481033471},
    {3.5588046425, 42.70565571, 118.626821417, 56.3069079896},
    {2.81642890993, 33.7971469191, 93.8809636642, 59.1233368995},
    {2.31923155313, 27.8307786375, 77.3077184376, 61.4425684526},
    {1.96588075317, 23.5905690381, 65.5293584391, 63.4084492058},
};
// Blocks go deepest first into steps 4, 5, 3, 6, 2, 7, 1, 8, 0, then 9, 10 and 11 once the early
// side is full. Both worked tables end on the same total, 63.4084492058, since each sums to D(60).
constexpr WorkedStep WorkedAlternatingBlock[] = {
    {2.59033281778, 31.0839938133, 86.3444272592, 2.59033281778},
    {3.37280843583, 40.47370123, 112.426947861, 5.96314125361},
    {4.73885442952, 56.8662531542, 157.961814317, 10.7019956831},
    {7.57121573388, 90.8545888065, 252.373857796, 18.273211417},
    {15.6836734854, 188.204081825, 522.789116181, 33.9568849024},
    {10.3912390187, 124.694868225, 346.374633958, 44.3481239212},
    {5.86404465217, 70.3685358261, 195.468155072, 50.2121685733},
    {3.95071142319, 47.4085370783, 131.690380773, 54.1628799965},
    {2.93368040322, 35.2041648387, 97.7893467741, 57.0965603998},
    {2.31552066342, 27.786247961, 77.184022114, 59.4120810632},
    {2.0912326783, 25.0947921395, 69.7077559432, 61.5033137415},
    {1.90513546433, 22.8616255719, 63.5045154776, 63.4084492058},
};

// Both patterns must put their peak in step 4, 4.8 steps in at r·T = 24, and the grid edges must
// be exact multiples of 5.
TEST(BuildStorm, WorkedCaseStepByStep)
{
    // Pairs each pattern with its 12-entry expected table.
    const struct {
        StormPattern pattern;
        const WorkedStep *expected;
    } cases[] = {{StormPattern::Chicago, WorkedChicago},
                 {StormPattern::AlternatingBlock, WorkedAlternatingBlock}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(design::StormPatternName(c.pattern)));
        const auto storm = design::BuildStorm(District("越秀区"), {2, 60, 5, 0.4, c.pattern});
        ASSERT_TRUE(storm) << storm.message();
        EXPECT_EQ(storm->method, Method::Single);
        ASSERT_EQ(storm->steps.size(), 12u);
        for (std::size_t k = 0; k < 12; ++k) {
            SCOPED_TRACE(k);
            const design::StormStep &step = storm->steps[k];
            const WorkedStep &expected = c.expected[k];
            EXPECT_EQ(step.start, 5.0 * k);
            EXPECT_EQ(step.end, 5.0 * (k + 1));
            ExpectRelativelyNear(step.depth, expected.depth, 1e-10);
            ExpectRelativelyNear(step.millimetresPerHour, expected.mmPerHour, 1e-10);
            ExpectRelativelyNear(step.intensity, expected.intensity, 1e-10);
            ExpectRelativelyNear(step.cumulative, expected.cumulative, 1e-10);
        }
        EXPECT_EQ(storm->peakStep, 4u);
        ExpectRelativelyNear(storm->totalDepth, 63.4084492058, 1e-10);
    }
}

// One input that must be refused, with the start of the message and a phrase that must appear in
// it.
struct Refusal {
    std::string_view district;
    double P;
    double T;
    double dt;
    double r;
    std::string_view field; // the message starts with it
    std::string_view range; // and names the range with it
};

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Each field is probed at its bounds, with NaN, and with Inf where the field allows it. Note that
// a NaN duration is reported against the 200-minute bound, and a step of 0.5 fails the 1-minute
// bound before divisibility is checked.
constexpr Refusal Refusals[] = {
    {"越秀区", 2, 60, 5, 0, "雨峰系数 r：", "0 与 1 之间（不含两端）"},
    {"越秀区", 2, 60, 5, 1, "雨峰系数 r：", "0 与 1 之间（不含两端）"},
    {"越秀区", 2, 60, 5, -0.1, "雨峰系数 r：", "0 与 1 之间（不含两端）"},
    {"越秀区", 2, 60, 5, NaN, "雨峰系数 r：", "0 与 1 之间（不含两端）"},
    {"越秀区", 2, 60, 7, 0.4, "时间步长 Δt：", "Δt 的整数倍"},
    {"越秀区", 2, 60, 5.0001, 0.4, "时间步长 Δt：", "Δt 的整数倍"},
    {"越秀区", 2, 205, 5, 0.4, "降雨历时 T：", "不超过 200 分钟"},
    {"越秀区", 2, 5, 10, 0.4, "降雨历时 T：", "不小于时间步长 Δt"},
    {"越秀区", 2, NaN, 5, 0.4, "降雨历时 T：", "不超过 200 分钟"},
    {"越秀区", 2, 60, 0, 0.4, "时间步长 Δt：", "不小于 1 分钟"},
    {"越秀区", 2, 60, -5, 0.4, "时间步长 Δt：", "不小于 1 分钟"},
    {"越秀区", 2, 60, 0.5, 0.4, "时间步长 Δt：", "不小于 1 分钟"},
    {"越秀区", 2, 60, Inf, 0.4, "时间步长 Δt：", "不小于 1 分钟"},
    {"越秀区", 2, 60, NaN, 0.4, "时间步长 Δt：", "不小于 1 分钟"},
    {"越秀区", 0, 60, 5, 0.4, "重现期 P：", "大于 0"},
    {"越秀区", NaN, 60, 5, 0.4, "重现期 P：", "大于 0"},
    {"越秀区", Inf, 60, 5, 0.4, "重现期 P：", "大于 0"},
    {"花都区", 0.1, 60, 5, 0.4, "重现期 P：", "不大于 0"}, // 1 + 0.582·ln 0.1 < 0
};

TEST(BuildStorm, RefusesEachInputOutsideItsRangeNamingIt)
{
    for (const Refusal &c : Refusals) {
        for (StormPattern pattern : Patterns) {
            SCOPED_TRACE(std::string(c.district) + " P=" + std::to_string(c.P) +
                         " T=" + std::to_string(c.T) + " dt=" + std::to_string(c.dt) +
                         " r=" + std::to_string(c.r));
            const auto storm =
                design::BuildStorm(District(c.district), {c.P, c.T, c.dt, c.r, pattern});
            ASSERT_FALSE(storm);
            // rfind(field, 0) == 0 is a prefix test: the message must begin with the field's
            // label.
            EXPECT_EQ(storm.message().rfind(c.field, 0), 0u) << storm.message();
            EXPECT_NE(storm.message().find(c.range), std::string::npos) << storm.message();
        }
    }
}

// A duration and step that do not divide, with the exact message expected.
struct StepNotDividing {
    double T;
    double dt;
    std::string_view message;
};

// A Δt that does not divide T is Δt's fault, told with a quotient one can
// read and the whole-minute steps nearest to it.
constexpr StepNotDividing StepsNotDividing[] = {
    {120, 7,
     "时间步长 Δt：降雨历时 T 应为 Δt 的整数倍，120 分钟 ÷ 7 分钟 ≈ 17.14，不是整数；"
     "可取 6 分钟或 8 分钟。"},
    {60, 5.0001,
     "时间步长 Δt：降雨历时 T 应为 Δt 的整数倍，60 分钟 ÷ 5.0001 分钟 ≈ 11.9998，"
     "不是整数；可取 5 分钟或 6 分钟。"},
    {17, 2,
     "时间步长 Δt：降雨历时 T 应为 Δt 的整数倍，17 分钟 ÷ 2 分钟 = 8.5，不是整数；"
     "可取 1 分钟或 17 分钟。"},
    {200, 7.5,
     "时间步长 Δt：降雨历时 T 应为 Δt 的整数倍，200 分钟 ÷ 7.5 分钟 ≈ 26.67，不是整数；"
     "可取 5 分钟或 8 分钟。"},
    {6.6, 2, "时间步长 Δt：降雨历时 T 应为 Δt 的整数倍，6.6 分钟 ÷ 2 分钟 = 3.3，不是整数。"},
};

// The full message is compared, so the quotient's precision and the suggested steps are fixed. The
// 120 ÷ 7 case suggests 6 and 8, both divisors of 120, and 17 ÷ 2 can only offer 1 and 17. Exact
// quotients print with "=" and rounded ones with "≈"; 6.6 minutes gets no suggestion.
TEST(BuildStorm, StepNotDividingTheDurationIsTheStepsFault)
{
    for (const StepNotDividing &c : StepsNotDividing) {
        const auto storm =
            design::BuildStorm(District("越秀区"), {2, c.T, c.dt, 0.4, StormPattern::Chicago});
        ASSERT_FALSE(storm);
        EXPECT_EQ(storm.message(), c.message);
        EXPECT_EQ(storm.field(), design::Field::StormStep) << storm.message();
    }
}

TEST(ExplainStorm, NamesTheInputsTheFormulaTheTotalAndThePeak)
{
    // Cases 0, 3 and 7 cover the single, interval and general formulas in turn.
    for (const StormCase &c : {StormCases[0], StormCases[3], StormCases[7]}) {
        SCOPED_TRACE(Trace(c, StormPattern::Chicago));
        const design::Storm storm = Build(c, StormPattern::Chicago, c.r);
        const auto lines = design::ExplainStorm(storm);
        const auto formula = design::ExplainIntensity(District(c.district), c.P, c.T, c.method);
        // The intensity formula's explanation must appear as one contiguous run of lines, in
        // order, inside the storm's explanation.
        EXPECT_NE(std::search(lines.begin(), lines.end(), formula.begin(), formula.end()),
                  lines.end());
        EXPECT_NE(lines.front().find(std::string(c.district)), std::string::npos);
        EXPECT_NE(lines.front().find("r = " + NumberText(c.r)), std::string::npos);
        const auto has = [&](const std::string &text) {
            return std::any_of(lines.begin(), lines.end(), [&](const std::string &line) {
                return line.find(text) != std::string::npos;
            });
        };
        // The total and peak rate are matched in the three-decimal format ExplainStorm is expected
        // to use.
        EXPECT_TRUE(has("总雨量：" + FormatThreeDecimals(storm.totalDepth) + " 毫米"));
        EXPECT_TRUE(has(FormatThreeDecimals(storm.peak().millimetresPerHour) + " 毫米/小时"));
    }
}

TEST(ParseStormPattern, ReadsNamesAndLabelsAndRefusesOthers)
{
    // Every listed pattern must parse from both its name and its label, and an unknown name's
    // message must list the accepted names.
    for (const design::StormPatternInfo &info : design::StormPatterns) {
        EXPECT_EQ(*design::ParseStormPattern(info.name), info.pattern);
        EXPECT_EQ(*design::ParseStormPattern(info.label), info.pattern);
    }
    const auto refused = design::ParseStormPattern("scs");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.message().find("chicago、alternating-block"), std::string::npos);
}

} // namespace
