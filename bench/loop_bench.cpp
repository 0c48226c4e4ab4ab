// The floor of the Python module's array loop: 10⁶ random (P, t) pairs of
// 越秀区 through the library's IntensityEvaluator (one thread) beside the
// same general formula as a bare loop of glibc's log and pow, which give the
// same doubles. Run by hand: build/default/bench/loop_bench. Each reports
// its time per element as the counter per_element. The two run once more on
// two cores, each core on half of the pairs, as the module splits them: the
// bare loop's wall time of 10⁶ is then the floor the module can reach there.
#include "intensity_evaluator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace tavrelon;

constexpr std::size_t Pairs = 1'000'000;

struct Inputs {
    std::vector<double> P = std::vector<double>(Pairs);
    std::vector<double> t = std::vector<double>(Pairs);
    std::vector<double> q = std::vector<double>(Pairs);

    Inputs()
    {
        std::mt19937_64 random(20240501);
        std::uniform_real_distribution<double> periods(0.25, 100);
        std::uniform_real_distribution<double> durations(1, 200);
        for (std::size_t k = 0; k < Pairs; ++k) {
            P[k] = periods(random);
            t[k] = durations(random);
        }
    }
};

void ReportPerElement(benchmark::State &state)
{
    state.counters["per_element"] = benchmark::Counter(
        double(Pairs), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BareGlibcLoop(benchmark::State &state)
{
    static Inputs inputs;
    const GeneralParameters parameters = GeneralParameterTable[0];
    for (auto _ : state) {
        for (std::size_t k = 0; k < Pairs; ++k)
            inputs.q[k] = GeneralFormula<true>(parameters, inputs.P[k], inputs.t[k]);
        benchmark::DoNotOptimize(inputs.q.data());
        benchmark::ClobberMemory();
    }
    ReportPerElement(state);
}
BENCHMARK(BareGlibcLoop)->Unit(benchmark::kMillisecond);

void EvaluatorLoop(benchmark::State &state)
{
    static Inputs inputs;
    const design::IntensityEvaluator evaluator(design::Districts[0], design::Method::General);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            evaluator.fill(inputs.P.data(), 1, inputs.t.data(), 1, inputs.q.data(), Pairs));
        benchmark::ClobberMemory();
    }
    ReportPerElement(state);
}
BENCHMARK(EvaluatorLoop)->Unit(benchmark::kMillisecond);

// The pairs in two halves, the second on a thread started for it, as the
// module splits a call over the cores; timed by the wall clock.
template <class Loop> void OnTwoCores(benchmark::State &state, Loop loop)
{
    for (auto _ : state) {
        std::thread second([&] { loop(Pairs / 2, Pairs); });
        loop(0, Pairs / 2);
        second.join();
        benchmark::ClobberMemory();
    }
    ReportPerElement(state);
}

void BareGlibcLoopOnTwoCores(benchmark::State &state)
{
    static Inputs inputs;
    const GeneralParameters parameters = GeneralParameterTable[0];
    OnTwoCores(state, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k)
            inputs.q[k] = GeneralFormula<true>(parameters, inputs.P[k], inputs.t[k]);
        benchmark::DoNotOptimize(inputs.q.data());
    });
}
BENCHMARK(BareGlibcLoopOnTwoCores)->UseRealTime()->Unit(benchmark::kMillisecond);

void EvaluatorLoopOnTwoCores(benchmark::State &state)
{
    static Inputs inputs;
    const design::IntensityEvaluator evaluator(design::Districts[0], design::Method::General);
    OnTwoCores(state, [&](std::size_t begin, std::size_t end) {
        benchmark::DoNotOptimize(evaluator.fill(inputs.P.data() + begin, 1, inputs.t.data() + begin,
                                                1, inputs.q.data() + begin, end - begin));
    });
}
BENCHMARK(EvaluatorLoopOnTwoCores)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
