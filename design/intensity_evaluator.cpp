#include "intensity_evaluator.h"

#include <cmath>
#include <limits>

namespace tavrelon::design {
namespace {

// The general formula over a run of inputs: ComputeIntensityValue's checks
// with nothing to report, and GeneralFormula, the engine's own operations.
template <bool CentralGroup>
std::size_t FillGeneral(const GeneralParameters &parameters, const double *P, std::size_t stepP,
                        const double *t, std::size_t stepT, double *q, std::size_t count)
{
    std::size_t firstRefused = count;
    constexpr double Refused = std::numeric_limits<double>::quiet_NaN();
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < count; ++k) {
        const double period = P[k * stepP];
        const double duration = t[k * stepT];
        // The inputs are known at once; the formula's value is chosen after
        // without a branch to wait on. (NaN fails every comparison; t > 0
        // and b > 0 leave the formula's base positive.)
        bool given = (period > 0) & (period < Infinity) & (duration > 0) & (duration < Infinity);
        double value = Refused;
        if (given) {
            const double formula = GeneralFormula<CentralGroup>(parameters, period, duration);
            given = (formula > 0) & (formula < Infinity);
            value = given ? formula : Refused;
        }
        q[k] = value;
        if (!given && firstRefused == count)
            firstRefused = k;
    }
    return firstRefused;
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
