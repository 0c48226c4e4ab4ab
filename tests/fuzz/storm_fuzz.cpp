// Design storms from any inputs: a district and a pattern (a byte each),
// then P, T, Δt and r as raw doubles. A storm that is built has finite,
// non-negative depths that add up to D(T); inputs outside their ranges are
// refused with a message.
#include "fuzz_check.h"
#include "storm.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using namespace tavrelon::design;

constexpr double Relative = 1e-9;

// D(T) straight from the formula the storm rests on.
double DepthOverDuration(const Storm &storm)
{
    const auto q = ComputeIntensity(*storm.district, storm.inputs.P, storm.inputs.duration,
                                    StormMethod(*storm.district, storm.inputs.P));
    FUZZ_CHECK(q);
    return q->value * storm.inputs.duration * MillimetresPerHourPerUnit / 60;
}

void CheckStorm(const Storm &storm)
{
    const StormInputs &in = storm.inputs;
    FUZZ_CHECK(storm.steps.size() == static_cast<std::size_t>(std::round(in.duration / in.step)));
    FUZZ_CHECK(storm.peakStep < storm.steps.size());
    double sum = 0;
    double largest = 0;
    for (const StormStep &step : storm.steps) {
        FUZZ_CHECK(std::isfinite(step.depth) && step.depth >= 0);
        FUZZ_CHECK(std::isfinite(step.millimetresPerHour) && std::isfinite(step.intensity));
        FUZZ_CHECK(step.end > step.start);
        sum += step.depth;
        largest = std::max(largest, step.depth);
    }
    FUZZ_CHECK(storm.peak().depth == largest);
    FUZZ_CHECK(storm.steps.back().end == in.duration);
    const double D = DepthOverDuration(storm);
    FUZZ_CHECK(std::isfinite(D) && D > 0);
    FUZZ_CHECK(std::abs(storm.totalDepth - D) <= Relative * D);
    FUZZ_CHECK(std::abs(sum - D) <= Relative * D);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    double numbers[4];
    if (size < 2 + sizeof numbers)
        return 0;
    const District &district = Districts[data[0] % Districts.size()];
    const StormPattern pattern = StormPatterns[data[1] % StormPatterns.size()].pattern;
    std::memcpy(numbers, data + 2, sizeof numbers);
    const StormInputs inputs{numbers[0], numbers[1], numbers[2], numbers[3], pattern};

    const auto storm = BuildStorm(district, inputs);
    const bool inRange = inputs.peak > 0 && inputs.peak < 1 && inputs.step >= ShortestStepMinutes &&
                         inputs.duration >= inputs.step && inputs.duration <= LongestStormMinutes;
    if (!inRange)
        FUZZ_CHECK(!storm);
    if (!storm) {
        FUZZ_CHECK(!storm.message().empty());
        return 0;
    }
    CheckStorm(*storm);
    return 0;
}
