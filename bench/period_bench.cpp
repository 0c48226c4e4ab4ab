// One return period found against one intensity computed forward: what the
// root finder costs beside the formula it inverts. Google Benchmark; the
// ratio of the two per-call times is the figure the README gives.
#include "district.h"
#include "intensity.h"
#include "return_period.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

using namespace tavrelon;

struct Case {
    std::string_view district;
    double P; // years, run forward to give the observation
    double t; // minutes
};

// Each interval of each law group, and a general-formula district.
constexpr std::array<Case, 8> Cases = {{
    {"越秀区", 0.6, 5},
    {"越秀区", 4.2, 30},
    {"越秀区", 47, 120},
    {"花都区", 7.5, 60},
    {"花都区", 63, 10},
    {"从化区", 2.2, 90},
    {"番禺区", 12, 45},
    {"增城区", 0.4, 180},
}};

void Forward(benchmark::State &state)
{
    for (auto _ : state)
        for (const Case &c : Cases) {
            const auto &district = **design::FindDistrict(c.district);
            benchmark::DoNotOptimize(design::ComputeIntensityValue(
                district, c.P, c.t,
                design::HasPublishedTables(district) ? design::Method::Interval
                                                     : design::Method::General));
        }
    state.counters["per_call"] = benchmark::Counter(
        static_cast<double>(state.iterations() * Cases.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Inverse(benchmark::State &state)
{
    std::array<double, Cases.size()> observed{};
    for (std::size_t k = 0; k < Cases.size(); ++k)
        observed[k] = design::UnroundedIntensity(**design::FindDistrict(Cases[k].district),
                                                 Cases[k].P, Cases[k].t);
    for (auto _ : state)
        for (std::size_t k = 0; k < Cases.size(); ++k)
            benchmark::DoNotOptimize(design::FindReturnPeriod(
                **design::FindDistrict(Cases[k].district), Cases[k].t, observed[k]));
    state.counters["per_call"] = benchmark::Counter(
        static_cast<double>(state.iterations() * Cases.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(Forward);
BENCHMARK(Inverse);

} // namespace

BENCHMARK_MAIN();
