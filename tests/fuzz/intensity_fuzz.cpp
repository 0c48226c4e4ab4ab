// Intensities over a run of inputs: a district byte, a method byte, a byte
// whose two low bits say whether P and t walk their arrays or repeat their
// first value, then (P, t) pairs as raw doubles. The library's tight loop
// gives ComputeIntensityValue's double bit for bit, and NaN exactly where it
// refuses, naming the first such element; every value given is finite and
// above 0.
#include "fuzz_check.h"
#include "intensity_evaluator.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace tavrelon::design;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    constexpr std::size_t Head = 3;
    if (size < Head + 2 * sizeof(double))
        return 0;
    const District &district = Districts[data[0] % Districts.size()];
    const Method method = Methods[data[1] % Methods.size()].method;
    const std::size_t stepP = data[2] & 1;
    const std::size_t stepT = (data[2] >> 1) & 1;
    const std::size_t count = (size - Head) / (2 * sizeof(double));
    std::vector<double> P(count);
    std::vector<double> t(count);
    for (std::size_t k = 0; k < count; ++k) {
        std::memcpy(&P[k], data + Head + 2 * k * sizeof(double), sizeof(double));
        std::memcpy(&t[k], data + Head + (2 * k + 1) * sizeof(double), sizeof(double));
    }
    std::vector<double> q(count);
    const std::size_t firstRefused = IntensityEvaluator(district, method)
                                         .fill(P.data(), stepP, t.data(), stepT, q.data(), count);
    std::size_t expectedFirst = count;
    for (std::size_t k = 0; k < count; ++k) {
        const auto expected = ComputeIntensityValue(district, P[k * stepP], t[k * stepT], method);
        if (!expected) {
            FUZZ_CHECK(std::isnan(q[k]));
            FUZZ_CHECK(!expected.message().empty());
            if (expectedFirst == count)
                expectedFirst = k;
            continue;
        }
        FUZZ_CHECK(std::isfinite(expected->value) && expected->value > 0);
        FUZZ_CHECK(tavrelon::fuzz::SameDouble(q[k], expected->value));
    }
    FUZZ_CHECK(firstRefused == expectedFirst);
    return 0;
}
