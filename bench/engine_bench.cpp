// The engine's cost: one calculation of each calculator with its result text,
// and a sweep of every choice the windows offer. Each sweep reports its time
// per sweep and, as the counter per_calc, its time per calculation.
#include "anomaly_lookup.h"
#include "choices.h"
#include "general_formula.h"
#include "interval_formula.h"
#include "numeric_text.h"
#include "single_period.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tavrelon;

// The general formula is swept over the fixed periods of the published
// tables; the interval formulas over the midpoints between consecutive fixed
// periods, which those windows accept (the fixed ones they refuse).
constexpr std::array<double, 12> FixedGrid = {0.25, 0.33, 0.5, 1, 2, 3, 5, 10, 20, 30, 50, 100};
constexpr std::array<double, 11> IntervalGrid = {0.29, 0.415, 0.75, 1.5, 2.5, 4,
                                                 7.5,  15,    25,   40,  75};

void KeepText(const std::string &text)
{
    benchmark::DoNotOptimize(text.data());
    benchmark::ClobberMemory();
}

void ReportPerCalculation(benchmark::State &state, std::int64_t calculations)
{
    state.SetItemsProcessed(state.iterations() * calculations);
    state.counters["calcs"] = double(calculations);
    state.counters["per_calc"] = benchmark::Counter(
        double(calculations), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 越秀区, P = 2 years, t = 5 minutes, as the general-formula window computes it.
void GeneralOne(benchmark::State &state)
{
    Position district = 0;
    double P = 2;
    double t = 5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(district);
        benchmark::DoNotOptimize(P);
        benchmark::DoNotOptimize(t);
        const GeneralParameters parameters = SelectGeneralParameters(district);
        KeepText(IntensityText(ComputeGeneralIntensity(district, parameters, P, t)));
    }
}
BENCHMARK(GeneralOne);

// 越秀区, 2 years, 5 minutes; the chosen-input windows write the value through
// its 15-digit text.
void SinglePeriodOne(benchmark::State &state)
{
    Position district = 0;
    Position period = 4;
    std::int16_t minutes = 5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(district);
        benchmark::DoNotOptimize(period);
        benchmark::DoNotOptimize(minutes);
        const double q = *ComputeSinglePeriodIntensity(district, period, minutes);
        KeepText(PlainIntensityText(q));
    }
}
BENCHMARK(SinglePeriodOne);

// 越秀区, P = 2.5 years (second interval), t = 5 minutes.
void IntervalOne(benchmark::State &state)
{
    Position district = 0;
    double P = 2.5;
    double t = 5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(district);
        benchmark::DoNotOptimize(P);
        benchmark::DoNotOptimize(t);
        const auto parameters = ComputeIntervalParameters(district, *IntervalOfPeriod(P), P);
        KeepText(IntensityText(ComputeIntervalIntensity(*parameters, t)));
    }
}
BENCHMARK(IntervalOne);

// 越秀区, 1 year, 5 minutes from the table.
void AnomalyOne(benchmark::State &state)
{
    Position district = 0;
    Position period = 0;
    Position duration = 4;
    for (auto _ : state) {
        benchmark::DoNotOptimize(district);
        benchmark::DoNotOptimize(period);
        benchmark::DoNotOptimize(duration);
        const double q = *LookupAnomalyIntensity(district, period, duration);
        KeepText(PlainIntensityText(q));
    }
}
BENCHMARK(AnomalyOne);

// All eleven districts x the fixed periods x 1 ... 200 minutes.
void GeneralSweep(benchmark::State &state)
{
    std::int64_t calculations = 0;
    for (auto _ : state) {
        calculations = 0;
        for (Position district = 0; district < Position(ElevenDistricts.size()); ++district) {
            const GeneralParameters parameters = SelectGeneralParameters(district);
            for (const double P : FixedGrid) {
                for (int minutes = 1; minutes <= DurationChoiceCount; ++minutes) {
                    KeepText(IntensityText(ComputeGeneralIntensity(district, parameters, P, minutes)));
                    ++calculations;
                }
            }
        }
    }
    ReportPerCalculation(state, calculations);
}
BENCHMARK(GeneralSweep)->Unit(benchmark::kMillisecond);

// All eight districts x the interval grid x 1 ... 200 minutes; the
// parameters are worked out once per period, as the window does per press.
void IntervalSweep(benchmark::State &state)
{
    std::int64_t calculations = 0;
    for (auto _ : state) {
        calculations = 0;
        for (Position district = 0; district < Position(EightDistricts.size()); ++district) {
            for (const double P : IntervalGrid) {
                const auto parameters = ComputeIntervalParameters(district, *IntervalOfPeriod(P), P);
                if (!parameters) {
                    state.SkipWithError("a grid period has no interval parameters");
                    return;
                }
                for (int minutes = 1; minutes <= DurationChoiceCount; ++minutes) {
                    KeepText(IntensityText(ComputeIntervalIntensity(*parameters, minutes)));
                    ++calculations;
                }
            }
        }
    }
    ReportPerCalculation(state, calculations);
}
BENCHMARK(IntervalSweep)->Unit(benchmark::kMillisecond);

// All eight districts x every period each offers x every duration, through
// the engine calls of a chosen-input window; for the lookup that is every
// table entry, the central ones once per central district.
using PeriodChoicesOf = std::vector<std::string_view> (*)(Position district);
using IntensityAt = std::optional<double> (*)(Position district, Position period, Position duration);

void ChosenInputsSweep(benchmark::State &state, PeriodChoicesOf periodChoices, IntensityAt intensityAt)
{
    std::int64_t calculations = 0;
    for (auto _ : state) {
        calculations = 0;
        for (Position district = 0; district < Position(EightDistricts.size()); ++district) {
            const auto periods = Position(periodChoices(district).size());
            for (Position period = 0; period < periods; ++period) {
                for (Position duration = 0; duration < DurationChoiceCount; ++duration) {
                    KeepText(PlainIntensityText(*intensityAt(district, period, duration)));
                    ++calculations;
                }
            }
        }
    }
    ReportPerCalculation(state, calculations);
}

// The formula takes whole minutes, the duration box positions.
std::optional<double> SinglePeriodAt(Position district, Position period, Position duration)
{
    return ComputeSinglePeriodIntensity(district, period, std::int16_t(duration + 1));
}

BENCHMARK_CAPTURE(ChosenInputsSweep, SinglePeriod, SinglePeriodChoices, SinglePeriodAt)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ChosenInputsSweep, Anomaly, AnomalyPeriodChoices, LookupAnomalyIntensity)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
