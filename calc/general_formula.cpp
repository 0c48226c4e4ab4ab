/*
 * Chooses the general formula's parameters for a position in ElevenDistricts, evaluates the
 * formula with its group's logarithm, and checks typed P and t in a fixed order, computing q once.
 */
#include "general_formula.h"

#include <cmath>
#include <limits>

namespace tavrelon {

GeneralParameters SelectGeneralParameters(Position district)
{
    // Every position up to 5, including -1 and other negatives, takes the central row.
    if (InCentralGroup(district))
        return GeneralParameterTable[0];
    switch (district) {
    case 6: // 花都区
        return GeneralParameterTable[1];
    case 9: // 增城区
        return GeneralParameterTable[2];
    case 10: // 从化区
        return GeneralParameterTable[3];
    // Positions 7 and 8 land here, as does any position past 10.
    default: // 番禺区, 黄埔区
        return GeneralParameterTable[4];
    }
}

double ComputeGeneralIntensity(Position district, const GeneralParameters &parameters, double P,
                               double t)
{
    return InCentralGroup(district) ? GeneralFormula<true>(parameters, P, t)
                                    : GeneralFormula<false>(parameters, P, t);
}

GeneralEvaluation EvaluateGeneralFormula(Position district, const GeneralParameters &parameters,
                                         double P, double t)
{
    constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();
    // The negated test also sends a NaN P here, since NaN fails every comparison.
    if (!(P > 0))
        return {InputFault::PeriodNotPositive, NoValue};
    // After the test above, only +∞ is left to catch.
    if (std::isinf(P))
        return {InputFault::PeriodTooLarge, NoValue};
    if (!std::isfinite(t) || !(t + parameters.b > 0))
        return {InputFault::DurationOutsideFormula, NoValue};
    const double q = ComputeGeneralIntensity(district, parameters, P, t);
    if (!std::isfinite(q))
        return {InputFault::DurationOutsideFormula, q};
    return {InputFault::None, q};
}

InputFault CheckGeneralInputs(Position district, const GeneralParameters &parameters, double P,
                              double t)
{
    return EvaluateGeneralFormula(district, parameters, P, t).fault;
}

} // namespace tavrelon
