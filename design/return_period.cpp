/*
 * Finds the return period P at which a district's storm formula gives an observed intensity, and
 * explains the result as text. Districts with published tables use three interval laws, whose
 * coefficients A1, b and n vary with P, searched by bisection. Other districts solve the general
 * formula for P in closed form. Depths and mm/h values are converted to litres per second per
 * hectare first. Results outside 0.25 to 100 years come back as bounds unless extrapolation is
 * asked for, and even then they are capped at LongestExtrapolatedPeriod.
 */
#include "return_period.h"

#include "general_formula.h"
#include "interval_formula.h"
#include "number_list.h"
#include "numeric_text.h"
#include "sources.h"
#include "storm.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace tavrelon::design {
namespace {

// The bounds of the three interval laws: [0.25, 1), [1, 10), [10, 100].
constexpr std::array<double, 4> IntervalBounds = {ShortestReturnPeriod, 1, 10, LongestReturnPeriod};

IntervalCoefficientRow LawsOf(const District &district, int interval)
{
    // Expects a row for this interval and dereferences it as it stands. Every caller here reaches
    // it for a district with published tables and an interval from 0 to 2.
    return *IntervalRow(district.chosen, interval);
}

// One law of A1, b and n, unrounded, at P.
double LawIntensity(const IntervalCoefficientRow &row, double P, double t)
{
    const double A1 = EvaluateLaw(row.A1, P);
    const double b = EvaluateLaw(row.b, P);
    const double n = EvaluateLaw(row.n, P);
    // Each coefficient follows its own law in P and is evaluated before the division, so q moves
    // continuously with P within one law.
    return 167 * A1 / std::pow(t + b, n);
}

double GeneralIntensity(const District &district, double P, double t)
{
    return ComputeGeneralIntensity(district.general, SelectGeneralParameters(district.general), P,
                                   t);
}

// The smallest P in [lo, hi] with f(P) >= target, for f rising on it with
// f(lo) < target <= f(hi): halving until lo and hi are neighbouring
// doubles, about sixty evaluations.
template <class F> double Bisect(const F &f, double lo, double hi, double target)
{
    // Keeps f(lo) < target <= f(hi) throughout, since hi only ever moves to points that reach the
    // target. When no double lies strictly between lo and hi, hi is the smallest P found.
    for (;;) {
        const double middle = lo + (hi - lo) / 2;
        if (middle <= lo || middle >= hi)
            return hi;
        (f(middle) >= target ? hi : lo) = middle;
    }
}

// The general formula solved for P: the formula is linear in L(P).
double GeneralPeriod(const District &district, double observed, double t)
{
    const GeneralParameters p = SelectGeneralParameters(district.general);
    // Inverts q = A(1 + C·L)/(t + b)^n for L. For example, if q(t + b)^n/A is 1.5 and C is 0.5,
    // then L is 1, so P is 10 in the central group and e (about 2.72) otherwise.
    const double L = (observed * std::pow(t + p.b, p.n) / p.A - 1) / p.C;
    return InCentralGroup(district.general) ? std::pow(10.0, L) : std::exp(L);
}

ReturnPeriod Beyond(PeriodSide side, double bound, Method method, double observed)
{
    ReturnPeriod period;
    period.side = side;
    period.years = bound;
    period.known = false;
    period.method = method;
    period.observed = observed;
    return period;
}

ReturnPeriod FromGeneralFormula(const District &district, double t, double observed,
                                bool extrapolate)
{
    const auto beyond = [&](PeriodSide side, double bound) {
        return Beyond(side, bound, Method::General, observed);
    };
    ReturnPeriod period;
    period.method = Method::General;
    period.observed = observed;
    // The side is Below when even the shortest period gives more than the observation, and Above
    // when even the longest gives less.
    if (observed < GeneralIntensity(district, ShortestReturnPeriod, t))
        period.side = PeriodSide::Below;
    else if (observed > GeneralIntensity(district, LongestReturnPeriod, t))
        period.side = PeriodSide::Above;
    if (period.side != PeriodSide::Within && !extrapolate)
        return beyond(period.side, period.side == PeriodSide::Below ? ShortestReturnPeriod
                                                                    : LongestReturnPeriod);
    // Without extrapolation only an in-range observation reaches here. With extrapolation, a
    // result below the range keeps its value; only the upper end is capped.
    period.years = GeneralPeriod(district, observed, t);
    if (period.side == PeriodSide::Within) {
        // The closed form can land a last bit outside the range at its ends.
        period.years = std::clamp(period.years, ShortestReturnPeriod, LongestReturnPeriod);
        return period;
    }
    // The negated test also sends a NaN result to the upper bound.
    if (!(period.years <= LongestExtrapolatedPeriod))
        return beyond(PeriodSide::Above, LongestExtrapolatedPeriod);
    period.extrapolated = true;
    return period;
}

ReturnPeriod FromIntervalLaws(const District &district, double t, double observed, bool extrapolate)
{
    ReturnPeriod period;
    period.method = Method::Interval;
    period.observed = observed;
    // An observation below the first law at the shortest period gets no extrapolation, even when
    // it is asked for.
    const auto first = LawsOf(district, 0);
    if (observed < LawIntensity(first, ShortestReturnPeriod, t))
        return Beyond(PeriodSide::Below, ShortestReturnPeriod, Method::Interval, observed);
    for (int interval = 0; interval < 3; ++interval) {
        const auto laws = LawsOf(district, interval);
        const auto f = [&](double P) { return LawIntensity(laws, P, t); };
        const double lo = IntervalBounds[static_cast<std::size_t>(interval)];
        const double hi = IntervalBounds[static_cast<std::size_t>(interval) + 1];
        period.interval = interval;
        // If the law reaches the observation at its lower bound, P is that bound. atJunction marks
        // a jump between laws: if the previous law gives 150 at P = 1 and this one gives 155, an
        // observation of 152 gets P = 1 with atJunction set.
        if (f(lo) >= observed) {
            // Reached at the bound itself: the law below ends short of it.
            period.years = lo;
            period.atJunction =
                interval > 0 && LawIntensity(LawsOf(district, interval - 1), lo, t) < observed;
            return period;
        }
        const double top = f(hi);
        // The tops of intervals 0 and 1 belong to the next interval, so equality there moves on;
        // only the last interval is closed at 100 years. Reaching Bisect means f(lo) < observed <=
        // f(hi), as it requires.
        if (observed < top || (interval == 2 && observed == top)) {
            period.years = Bisect(f, lo, hi, observed);
            return period;
        }
    }
    // Past the loop, the observation exceeds the last law at 100 years.
    if (!extrapolate)
        return Beyond(PeriodSide::Above, LongestReturnPeriod, Method::Interval, observed);
    const auto last = LawsOf(district, 2);
    const auto f = [&](double P) { return LawIntensity(last, P, t); };
    // The negated test also refuses a law that gives NaN at the extrapolation limit.
    if (!(observed <= f(LongestExtrapolatedPeriod)))
        return Beyond(PeriodSide::Above, LongestExtrapolatedPeriod, Method::Interval, observed);
    period.side = PeriodSide::Above;
    period.extrapolated = true;
    period.interval = 2;
    period.years = Bisect(f, LongestReturnPeriod, LongestExtrapolatedPeriod, observed);
    return period;
}

// {fmt} rather than to_chars: not every standard library formats doubles.
std::string Fixed(double x, int decimals) { return fmt::format("{:.{}f}", x, decimals); }

std::string LawText(std::string_view name, const LogLaw &law)
{
    return std::string(name) + " = " + NumberText(law.base) + " − " + NumberText(law.slope) +
           "·ln(P − " + NumberText(law.shift) + ")";
}

} // namespace

double ObservedIntensity(double value, ObservedUnit unit, double t)
{
    switch (unit) {
    case ObservedUnit::Depth:
        // D mm over t minutes: D / t · 60 mm/h.
        return value / t * 60 / MillimetresPerHourPerUnit;
    case ObservedUnit::MillimetresPerHour:
        return value / MillimetresPerHourPerUnit;
    case ObservedUnit::LitresPerSecondHectare:
        break;
    }
    // Litres per second per hectare is already the formula's unit and passes through unchanged.
    return value;
}

Outcome<double> ParseObservedValue(std::string_view text, std::string_view field)
{
    // A parse failure passes through as it is; only a parsed negative value is refused here, with
    // the field's name in the message.
    const auto value = ParseStrictNumber(text, field, Field::Observation);
    if (value && *value < 0)
        return Failure{std::string(field) + "：应不小于 0，" + std::string(text) + " 不是。",
                       Field::Observation};
    return value;
}

Method ReturnPeriodMethod(const District &district)
{
    return HasPublishedTables(district) ? Method::Interval : Method::General;
}

double UnroundedIntensity(const District &district, double P, double t)
{
    if (!HasPublishedTables(district))
        return GeneralIntensity(district, P, t);
    // When IntervalOfPeriod finds no interval for P, the last law is used, as for periods
    // extrapolated past 100 years.
    return LawIntensity(LawsOf(district, IntervalOfPeriod(P).value_or(2)), P, t);
}

Outcome<ReturnPeriod> FindReturnPeriod(const District &district, double t, double observed,
                                       bool extrapolate)
{
    // The negated tests also refuse a NaN t. An infinite observation passes the first check and
    // fails the second.
    if (!(t > 0 && t <= LongestStormMinutes))
        return Failure{"降雨历时 t：暴雨公式适用于 200 分钟以内，应大于 0 且不大于 200（分钟），" +
                           NumberText(t) + " 不是。",
                       Field::Duration};
    if (!(observed >= 0) || !std::isfinite(observed))
        return Failure{"观测值：应为不小于 0 的有限数，" + NumberText(observed) + " 不是。",
                       Field::Observation};
    return HasPublishedTables(district) ? FromIntervalLaws(district, t, observed, extrapolate)
                                        : FromGeneralFormula(district, t, observed, extrapolate);
}

std::string ReturnPeriodText(const ReturnPeriod &period)
{
    // A bound prints as "<" or ">" before its value. A found P prints with two decimals and a
    // leading "~" when extrapolated, so 150 becomes "~150.00".
    if (!period.known)
        return (period.side == PeriodSide::Below ? "<" : ">") + NumberText(period.years);
    return (period.extrapolated ? "~" : "") + Fixed(period.years, 2);
}

std::vector<std::string> ExplainReturnPeriod(const District &district, double t,
                                             const ReturnPeriod &period)
{
    std::vector<std::string> lines;
    const std::string name(district.name);
    // Gives the observation in all three units; the depth is the mm/h rate times t/60.
    lines.push_back(
        "观测：" + name + "，历时 " + NumberText(t) + " 分钟，平均雨强 " +
        FormatThreeDecimals(period.observed) + " 升/秒·公顷（" +
        FormatThreeDecimals(period.observed * MillimetresPerHourPerUnit) + " 毫米/小时，雨量 " +
        FormatThreeDecimals(period.observed * MillimetresPerHourPerUnit * t / 60) + " 毫米）。");
    if (period.method == Method::General) {
        const GeneralParameters p = SelectGeneralParameters(district.general);
        lines.push_back("公式：" + std::string(MethodLabel(Method::General)) +
                        " q = A(1 + C·ln P)/(t + b)^n，A = " + NumberText(p.A) +
                        "，C = " + NumberText(p.C) + "，b = " + NumberText(p.b) +
                        "，n = " + NumberText(p.n) + "；对 P 直接求解。");
    } else {
        lines.push_back("公式：" + std::string(MethodLabel(Method::Interval)) +
                        " q = 167·A1/(t + b)^n，A1、b、n 按所在区间的对数律随 P 连续变化，"
                        "不修约（计算窗口修约至三位小数，使 q 随 P 呈细小锯齿，无法唯一反求）；"
                        "用二分法求 P。");
        // A negative interval gets no line naming the laws.
        if (period.interval >= 0) {
            const auto laws = LawsOf(district, period.interval);
            lines.push_back(
                "所用区间：" +
                std::string(IntervalChoices[static_cast<std::size_t>(period.interval)]) +
                (period.extrapolated ? "（外推）" : "") + "，" + LawText("A1", laws.A1) + "，" +
                LawText("b", laws.b) + "，" + LawText("n", laws.n) + "。");
        }
    }
    // Every intensity quoted comes from the unrounded formula, so it matches what the search
    // compared against.
    const auto atBound = [&](double P) {
        return FormatThreeDecimals(UnroundedIntensity(district, P, t));
    };
    if (!period.known) {
        if (period.side == PeriodSide::Below)
            lines.push_back(
                "结果：小于 0.25 年：观测雨强低于 P = 0.25 年的 " + atBound(ShortestReturnPeriod) +
                " 升/秒·公顷" +
                (period.method == Method::Interval
                     ? "；区间公式不向 0.25 年以下外推（第一区间的对数律在 0.21～0.24 年"
                       "之间即折回，总公式又与区间公式不符）。"
                     : "。"));
        else
            lines.push_back("结果：大于 " + NumberText(period.years) +
                            " 年：观测雨强高于 P = " + NumberText(period.years) + " 年的 " +
                            atBound(period.years) + " 升/秒·公顷。");
    } else {
        lines.push_back("结果：P = " + Fixed(period.years, 2) + " 年" +
                        (period.extrapolated ? "（超出 0.25～100 年，外推）" : "") +
                        "；该 P 下公式（不修约）的雨强为 " + atBound(period.years) +
                        " 升/秒·公顷。");
        // atJunction is set only when interval > 0, so interval − 1 names the law that ends short
        // of the jump.
        if (period.atJunction)
            lines.push_back("注：观测雨强落在 " + NumberText(period.years) +
                            " 年处两段对数律之间的跳跃内（前一段止于 " +
                            FormatThreeDecimals(LawIntensity(LawsOf(district, period.interval - 1),
                                                             period.years, t)) +
                            "），取达到观测值的最小 P。");
    }
    lines.push_back("资料：" + std::string(DocumentOf(district).title) + "。");
    return lines;
}

} // namespace tavrelon::design
