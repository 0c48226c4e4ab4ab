/*
 * Maps a district in EightDistricts and an interval to its coefficient row, turns P into A1, b and
 * n through the row's laws, and applies them to t. ClassifyIntervalPeriod decides whether a typed
 * P belongs here and in which interval.
 */
#include "interval_formula.h"

#include "numeric_text.h"
#include "single_period.h"

#include <algorithm>
#include <cmath>

namespace tavrelon {

std::optional<IntervalCoefficientRow> IntervalRow(Position district, Position interval)
{
    if (interval < 0 || interval > 2)
        return std::nullopt;
    // In EightDistricts, position 6 is 花都区 and 7 is 从化区; other non-central positions have no rows.
    // 花都区 in interval 2 reads row 1·3 + 2 = 5.
    std::size_t group = 0;
    if (InCentralGroup(district))
        group = 0;
    else if (district == 6) // 花都区
        group = 1;
    else if (district == 7) // 从化区
        group = 2;
    else
        return std::nullopt;
    return IntervalCoefficients[group * 3 + static_cast<std::size_t>(interval)];
}

double EvaluateLaw(const LogLaw &law, double P)
{
    const double logarithm = std::log(P - law.shift);
    const double product = law.slope * logarithm;
    return law.base - product;
}

std::optional<Position> IntervalOfPeriod(double P)
{
    if (P < 1)
        return 0;
    if (P < 10)
        return 1;
    if (P < 100)
        return 2;
    return std::nullopt;
}

PeriodCheck ClassifyIntervalPeriod(std::string_view text, Position district)
{
    using Outcome = PeriodCheck::Outcome;
    if (text.empty())
        return {Outcome::EmptyText};
    // Text with no leading number parses as 0 and so falls out of range.
    const double P = ParseNumber(text);
    if (P < 0.25 || P > 100)
        return {Outcome::OutOfRange};
    const auto fixed = SinglePeriodList(district);
    // The match is exact: if the list holds 1 year, "1.00" matches it, while "1.001" is accepted
    // in interval 1.
    if (std::any_of(fixed.begin(), fixed.end(), [P](const FixedPeriod *f) { return f->years == P; }))
        return {Outcome::FixedPeriod};
    // Every P in [0.25, 100) that is not fixed has an interval; 100 is fixed.
    return {Outcome::Accepted, IntervalOfPeriod(P).value_or(-1)};
}

std::optional<IntervalParameters> ComputeIntervalParameters(Position district, Position interval,
                                                            double P)
{
    const auto row = IntervalRow(district, interval);
    // Each shift must lie below P so that every logarithm is defined, and a NaN P fails the test
    // too. For central interval 0 and P = 0.5: A1 = 37.844 − 1.142·ln 0.282 ≈ 39.2896, rounded to
    // 39.290.
    if (!row || !(P > row->A1.shift && P > row->b.shift && P > row->n.shift))
        return std::nullopt;
    return IntervalParameters{
        RoundThreeDecimals(EvaluateLaw(row->A1, P)),
        RoundThreeDecimals(EvaluateLaw(row->b, P)),
        RoundThreeDecimals(EvaluateLaw(row->n, P)),
    };
}

double ComputeIntervalIntensity(const IntervalParameters &parameters, double t)
{
    const double numerator = 167 * parameters.A1;
    const double denominator = std::pow(t + parameters.b, parameters.n);
    return numerator / denominator;
}

InputFault CheckIntervalDuration(const IntervalParameters &parameters, double t)
{
    if (!std::isfinite(t) || !(t + parameters.b > 0) ||
        !std::isfinite(ComputeIntervalIntensity(parameters, t)))
        return InputFault::DurationOutsideFormula;
    return InputFault::None;
}

bool IntervalNoteApplies(Position district, Position interval)
{
    return InCentralGroup(district) && interval == 0;
}

} // namespace tavrelon
