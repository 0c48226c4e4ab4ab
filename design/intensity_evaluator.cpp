#include "intensity_evaluator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrelon::design {
namespace {

// The general formula over a run of inputs in two passes: GeneralFormula,
// the engine's own operations, on every pair as if it were valid, then
// ComputeIntensityValue's checks with nothing to report, which replace a
// refused pair's value, whatever it was, by NaN. Apart, the first pass is
// the bare loop of log and pow, and the second, free of calls, can be
// vectorized. The steps are constants (0 repeats one value, 1 walks an
// array) so that both loops index plainly.
template <bool CentralGroup, std::size_t StepP, std::size_t StepT>
void FormulaPass(const GeneralParameters &parameters, const double *P, const double *t, double *q,
                 std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k)
        q[k] = GeneralFormula<CentralGroup>(parameters, P[k * StepP], t[k * StepT]);
}

// Written as a chain of selections, with no flag carried from element to
// element, so that the compiler vectorizes it; q overlaps neither input.
// (NaN fails every comparison; t > 0 and b > 0 leave the formula's base
// positive.)
template <std::size_t StepP, std::size_t StepT>
void CheckPass(const double *__restrict P, const double *__restrict t, double *__restrict q,
               std::size_t count)
{
    constexpr double Refused = std::numeric_limits<double>::quiet_NaN();
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < count; ++k) {
        const double period = P[k * StepP];
        const double duration = t[k * StepT];
        double value = q[k];
        value = period > 0 ? value : Refused;
        value = period < Infinity ? value : Refused;
        value = duration > 0 ? value : Refused;
        value = duration < Infinity ? value : Refused;
        value = value > 0 ? value : Refused;
        value = value < Infinity ? value : Refused;
        q[k] = value;
    }
}

// Blocks small enough that the check pass finds its inputs still in the
// first-level cache; a whole block's length is known when compiling, which
// lets the check pass be vectorized without a scalar remainder.
constexpr std::size_t BlockSize = 512;

template <bool CentralGroup, std::size_t StepP, std::size_t StepT>
std::size_t FillGeneral(const GeneralParameters &parameters, const double *P, const double *t,
                        double *q, std::size_t count)
{
    std::size_t firstRefused = count;
    for (std::size_t begin = 0; begin < count; begin += BlockSize) {
        const std::size_t size = std::min(BlockSize, count - begin);
        const double *blockP = P + begin * StepP;
        const double *blockT = t + begin * StepT;
        double *blockQ = q + begin;
        FormulaPass<CentralGroup, StepP, StepT>(parameters, blockP, blockT, blockQ, size);
        if (size == BlockSize)
            CheckPass<StepP, StepT>(blockP, blockT, blockQ, BlockSize);
        else
            CheckPass<StepP, StepT>(blockP, blockT, blockQ, size);
        // Every kept value is finite, so the first NaN is the first refusal.
        if (firstRefused == count) {
            const double *refused =
                std::find_if(blockQ, blockQ + size, [](double value) { return std::isnan(value); });
            if (refused != blockQ + size)
                firstRefused = std::size_t(refused - q);
        }
    }
    return firstRefused;
}

template <bool CentralGroup>
std::size_t FillGeneral(const GeneralParameters &parameters, const double *P, std::size_t stepP,
                        const double *t, std::size_t stepT, double *q, std::size_t count)
{
    if (stepP == 1 && stepT == 1)
        return FillGeneral<CentralGroup, 1, 1>(parameters, P, t, q, count);
    if (stepP == 1)
        return FillGeneral<CentralGroup, 1, 0>(parameters, P, t, q, count);
    if (stepT == 1)
        return FillGeneral<CentralGroup, 0, 1>(parameters, P, t, q, count);
    return FillGeneral<CentralGroup, 0, 0>(parameters, P, t, q, count);
}

} // namespace

IntensityEvaluator::IntensityEvaluator(const District &district, Method method)
    : district_(&district),
      method_(method == Method::Auto && !HasPublishedTables(district) ? Method::General : method),
      general_(SelectGeneralParameters(district.general))
{
}

std::size_t IntensityEvaluator::fill(const double *P, std::size_t stepP, const double *t,
                                     std::size_t stepT, double *q, std::size_t count) const
{
    if (method_ == Method::General) {
        if (InCentralGroup(district_->general))
            return FillGeneral<true>(general_, P, stepP, t, stepT, q, count);
        return FillGeneral<false>(general_, P, stepP, t, stepT, q, count);
    }
    std::size_t firstRefused = count;
    for (std::size_t k = 0; k < count; ++k) {
        const auto value = ComputeIntensityValue(*district_, P[k * stepP], t[k * stepT], method_);
        q[k] = value ? value->value : std::numeric_limits<double>::quiet_NaN();
        if (!value && firstRefused == count)
            firstRefused = k;
    }
    return firstRefused;
}

} // namespace tavrelon::design
