/*
 * Computes a design rain intensity for a district, a period P in years and a duration t in
 * minutes, by one of four methods: the general formula, the single-period formula, the interval
 * laws, or the published table. ComputeIntensityValue first refuses non-positive or non-finite P
 * and t, then resolves Auto through AutoMethod and dispatches. Each method checks its own ranges
 * and returns a Failure tagged with the field to blame. The anomaly-period positions are built
 * once per process, and interval parameters are cached per thread. ComputeIntensity then adds the
 * text, rounded by a rule chosen by method.
 */
#include "intensity.h"

#include "anomaly_lookup.h"
#include "general_formula.h"
#include "interval_formula.h"
#include "numeric_text.h"
#include "single_period.h"
#include "sources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace tavrelon::design {
namespace {

std::string Text(std::string_view view)
{
    return std::string(view);
}

std::string Quoted(Method method)
{
    // The label followed by the command name in full-width brackets, as every message quotes a
    // method.
    return Text(MethodLabel(method)) + "（" + Text(MethodName(method)) + "）";
}

std::string YearsText(double P)
{
    return NumberText(P) + " 年";
}

std::string GroupPeriodsText(const District &district)
{
    std::string text;
    for (double P : FixedPeriodsOf(district))
        text += (text.empty() ? "" : "、") + NumberText(P);
    return text;
}

// The position of P in the district's single-period list.
std::optional<Position> SinglePeriodPosition(const District &district, double P)
{
    const auto list = SinglePeriodList(district.chosen);
    // Doubles are compared exactly: P must equal the listed years exactly, so 2.0000001 is no
    // fixed period.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->years == P)
            return static_cast<Position>(i);
    return std::nullopt;
}

// The position of each fixed period in the anomaly calculator's period
// list, by district position and index into FixedPeriods; worked out once
// from the calculator's choice texts, so a lookup compares no texts.
using AnomalyPositions =
    std::array<std::array<std::optional<Position>, FixedPeriods.size()>, EightDistricts.size()>;

const AnomalyPositions &AnomalyPositionTable()
{
    // A function-local static, so the table is built once on first use, even when several threads
    // call at once.
    static const AnomalyPositions table = [] {
        AnomalyPositions positions{};
        for (std::size_t district = 0; district < EightDistricts.size(); ++district) {
            const auto choices = AnomalyPeriodChoices(static_cast<Position>(district));
            for (std::size_t i = 0; i < choices.size(); ++i)
                for (std::size_t period = 0; period < FixedPeriods.size(); ++period)
                    if (FixedPeriods[period].choiceText == choices[i])
                        positions[district][period] = static_cast<Position>(i);
        }
        return positions;
    }();
    return table;
}

// The position of P in the anomaly calculator's period list, where the
// published table has a series of its own.
std::optional<Position> AnomalyPeriodPosition(const District &district, double P)
{
    // General-only districts have chosen −1 and no anomaly list.
    if (district.chosen < 0)
        return std::nullopt;
    const auto &positions = AnomalyPositionTable()[static_cast<std::size_t>(district.chosen)];
    for (std::size_t period = 0; period < FixedPeriods.size(); ++period)
        if (FixedPeriods[period].years == P)
            return positions[period];
    return std::nullopt;
}

// The interval laws give A1, b and n from P with logarithms and powers; a
// table or a batch asks for the same few districts and periods over and
// over. A small direct-mapped cache per thread (Python's element loops run
// on several) keeps the doubles the laws gave.
std::optional<IntervalParameters> IntervalParametersOf(Position district, Position interval,
                                                       double P)
{
    // The defaults −1 match no district with published tables, so an untouched slot always misses.
    struct Entry {
        Position district = -1;
        Position interval = -1;
        double P = 0;
        std::optional<IntervalParameters> parameters;
    };
    // 256 slots; a collision simply replaces the older entry.
    constexpr std::size_t Entries = 256;
    // Each thread has its own slots, so no lock is needed.
    thread_local std::array<Entry, Entries> cache;
    // memcpy, not std::bit_cast: emscripten's libc++ has none.
    std::uint64_t bits = 0;
    // The double's bits, so equal periods give equal hashes.
    std::memcpy(&bits, &P, sizeof bits);
    const std::size_t slot =
        static_cast<std::size_t>((bits ^ (bits >> 29) ^ (bits >> 43)) * 31 + district) % Entries;
    Entry &entry = cache[slot];
    if (entry.district != district || entry.interval != interval || !(entry.P == P))
        entry = {district, interval, P, ComputeIntervalParameters(district, interval, P)};
    return entry.parameters;
}

bool IsTableDuration(double t)
{
    // For example, 5 qualifies, while 5.5, 0.5 and anything above DurationChoiceCount do not.
    return t >= 1 && t <= DurationChoiceCount && std::trunc(t) == t;
}

Failure OnlyEightDistricts(const District &district, Method method)
{
    return {"地区：" + Quoted(method) +
                "只用于越秀区、荔湾区、海珠区、天河区、白云区、南沙区、花都区、从化区；" +
                Text(district.name) + "只有" + Quoted(Method::General) + "。",
            Field::District};
}

Failure NotAFixedPeriod(const District &district, double P, Method method)
{
    return {"重现期 P：" + Quoted(method) + "下" + Text(district.name) + "的重现期只能取 " +
                GroupPeriodsText(district) + " 年，" + YearsText(P) + "不在其中；其他重现期请用" +
                Quoted(Method::Interval) + "。",
            Field::Period};
}

// The general formula's factor 1 + C·L(P) falls to 0 and below for small
// P, whatever t: no rain, so no design intensity. The period named is the
// threshold rounded up to four significant figures, checked to give rain.
double SmallestRainyPeriod(const District &district, const GeneralParameters &parameters, double t)
{
    // Solves 1 + C·L(P) = 0: P = 10^(−1/C) for the central group's common logarithm, e^(−1/C)
    // otherwise.
    const double threshold = InCentralGroup(district.general) ? std::pow(10.0, -1 / parameters.C)
                                                              : std::exp(-1 / parameters.C);
    // The unit at the fourth significant figure: a threshold of 0.36788 has floor(log10) = −1, so
    // the unit is 0.0001 and P starts at 0.3679.
    const double unit = std::pow(10.0, std::floor(std::log10(threshold)) - 3);
    double P = std::ceil(threshold / unit) * unit;
    // Stepping by the unit until the formula itself gives rain covers a rounded threshold that
    // still lands at or below zero.
    while (!(ComputeGeneralIntensity(district.general, parameters, P, t) > 0))
        P += unit;
    return P;
}

Failure NoRain(const District &district, const GeneralParameters &parameters, double P, double t,
               double q)
{
    return {"重现期 P：" + Quoted(Method::General) + "在" + Text(district.name) + "、重现期 " +
                YearsText(P) + "、历时 " + NumberText(t) + " 分钟时给出的雨强为 " +
                FormatThreeDecimals(q) + " 升/秒·公顷，不大于 0，即没有降雨；重现期应不小于 " +
                YearsText(SmallestRainyPeriod(district, parameters, t)) + "。",
            Field::Period};
}

Outcome<IntensityValue> General(const District &district, double P, double t)
{
    const GeneralParameters parameters = SelectGeneralParameters(district.general);
    const GeneralEvaluation evaluation = EvaluateGeneralFormula(district.general, parameters, P, t);
    switch (evaluation.fault) {
    case InputFault::None:
        break;
    case InputFault::PeriodNotPositive:
    case InputFault::PeriodTooLarge:
        return Failure{"重现期 P：超出" + Quoted(Method::General) + "的适用范围。", Field::Period};
    case InputFault::DurationOutsideFormula:
        return Failure{"降雨历时 t：超出" + Quoted(Method::General) + "的适用范围。",
                       Field::Duration};
    }
    const double q = evaluation.q;
    // !(q > 0) also catches a NaN q, not only zero and negatives.
    if (!(q > 0))
        return NoRain(district, parameters, P, t, q);
    return IntensityValue{q, Method::General};
}

Outcome<IntensityValue> Single(const District &district, double P, double t)
{
    // The order of checks decides which message is shown: district first, then period, then
    // duration.
    if (!HasPublishedTables(district))
        return OnlyEightDistricts(district, Method::Single);
    const auto period = SinglePeriodPosition(district, P);
    if (!period)
        return NotAFixedPeriod(district, P, Method::Single);
    const double q = ComputeSinglePeriodFormula(*SinglePeriodRowOf(district.chosen, *period), t);
    return IntensityValue{q, Method::Single};
}

Outcome<IntensityValue> Interval(const District &district, double P, double t)
{
    if (!HasPublishedTables(district))
        return OnlyEightDistricts(district, Method::Interval);
    // Inclusive limits: 0.25 and 100 are accepted, while 0.2 and 101 are refused.
    if (P < 0.25 || P > 100)
        return Failure{"重现期 P：" + Quoted(Method::Interval) +
                           "的重现期应在 0.25 至 100 年之间，" + YearsText(P) + "不在其中。",
                       Field::Period};
    // A fixed period is refused here, so its value comes from the single formula or the table and
    // never from the interval laws.
    if (IsFixedPeriod(district, P))
        return Failure{"重现期 P：" + YearsText(P) + "是" + Text(district.name) +
                           "的固定重现期，请用" + Quoted(Method::Single) + "或" +
                           Quoted(Method::Table) + "。",
                       Field::Period};
    const Position interval = IntervalOfPeriod(P).value_or(-1);
    const auto parameters = IntervalParametersOf(district.chosen, interval, P);
    // Missing parameters and a duration the parameters don't cover both produce the duration
    // message.
    if (!parameters || CheckIntervalDuration(*parameters, t) != InputFault::None)
        return Failure{"降雨历时 t：超出" + Quoted(Method::Interval) + "的适用范围。",
                       Field::Duration};
    const double q = ComputeIntervalIntensity(*parameters, t);
    return IntensityValue{q, Method::Interval};
}

Outcome<IntensityValue> Tabulated(const District &district, double P, double t)
{
    if (!HasPublishedTables(district))
        return OnlyEightDistricts(district, Method::Table);
    if (!IsFixedPeriod(district, P))
        return NotAFixedPeriod(district, P, Method::Table);
    if (!IsTableDuration(t))
        return Failure{"降雨历时 t：" + Quoted(Method::Table) +
                           "的降雨历时应为 1 至 200 的整数分钟，" + NumberText(t) +
                           " 分钟不在其中。",
                       Field::Duration};
    // IsTableDuration has ensured whole minutes, so the cast loses nothing; minutes − 1 turns 1..N
    // into a zero-based row.
    const auto minutes = static_cast<std::int16_t>(t);
    std::optional<double> q;
    // A period with its own published series reads the published value. Other fixed periods use
    // the single-period computation at that minute, which is what their table column holds.
    if (const auto anomaly = AnomalyPeriodPosition(district, P))
        q = LookupAnomalyIntensity(district.chosen, *anomaly, static_cast<Position>(minutes - 1));
    else
        q = ComputeSinglePeriodIntensity(district.chosen, *SinglePeriodPosition(district, P),
                                         minutes);
    return IntensityValue{*q, Method::Table};
}

} // namespace

std::string_view MethodName(Method method)
{
    // Every Method must appear in Methods, since the found entry is dereferenced.
    return std::find_if(Methods.begin(), Methods.end(),
                        [&](const MethodInfo &m) { return m.method == method; })
        ->name;
}

std::string_view MethodLabel(Method method)
{
    return std::find_if(Methods.begin(), Methods.end(),
                        [&](const MethodInfo &m) { return m.method == method; })
        ->label;
}

Outcome<Method> ParseMethod(std::string_view name)
{
    // Accepts the ASCII name or the Chinese label, compared exactly, with no trimming or case
    // folding.
    for (const MethodInfo &info : Methods)
        if (name == info.name || name == info.label)
            return info.method;
    return Failure{"方法“" + Text(name) +
                       "”不是可选的方法；可选：auto、table、single、interval、general。",
                   Field::Method};
}

std::vector<Method> MethodsOf(const District &district)
{
    if (!HasPublishedTables(district))
        return {Method::General};
    return {Method::Table, Method::Single, Method::Interval, Method::General};
}

bool IsFixedPeriod(const District &district, double P)
{
    return HasPublishedTables(district) && SinglePeriodPosition(district, P).has_value();
}

std::vector<double> FixedPeriodsOf(const District &district)
{
    std::vector<double> periods;
    // A general-only district falls back to the full FixedPeriods list.
    if (!HasPublishedTables(district)) {
        for (const FixedPeriod &period : FixedPeriods)
            periods.push_back(period.years);
        return periods;
    }
    for (const FixedPeriod *period : SinglePeriodList(district.chosen))
        periods.push_back(period->years);
    return periods;
}

std::string PeriodLabel(double P)
{
    // A fixed period uses its report label; any other P prints as its number followed by 年.
    for (const FixedPeriod &period : FixedPeriods)
        if (period.years == P)
            return Text(period.reportLabel);
    return YearsText(P);
}

bool HasTabulatedSeries(const District &district, double P)
{
    return HasPublishedTables(district) && AnomalyPeriodPosition(district, P).has_value();
}

Method AutoMethod(const District &district, double P, double t)
{
    if (!HasPublishedTables(district))
        return Method::General;
    // For a fixed period, whole minutes 1..N go to the table and other durations to the single
    // formula; 5.5 minutes, for example, goes to Single.
    if (IsFixedPeriod(district, P))
        return IsTableDuration(t) ? Method::Table : Method::Single;
    // A non-fixed period in [0.25, 100] uses the interval laws; outside it only the general
    // formula remains.
    if (P >= 0.25 && P <= 100)
        return Method::Interval;
    return Method::General;
}

Outcome<IntensityValue> ComputeIntensityValue(const District &district, double P, double t,
                                              Method method)
{
    // !(P > 0) also rejects NaN and isfinite rejects infinity, so no method sees either.
    if (!(P > 0) || !std::isfinite(P))
        return Failure{"重现期 P：应为大于 0 的有限数（年），" + NumberText(P) + " 不是。",
                       Field::Period};
    if (!(t > 0) || !std::isfinite(t))
        return Failure{"降雨历时 t：应为大于 0 的有限数（分钟），" + NumberText(t) + " 不是。",
                       Field::Duration};
    // Auto is resolved after validation, so AutoMethod sees only positive finite values.
    if (method == Method::Auto)
        method = AutoMethod(district, P, t);
    switch (method) {
    case Method::Table:
        return Tabulated(district, P, t);
    case Method::Single:
        return Single(district, P, t);
    case Method::Interval:
        return Interval(district, P, t);
    case Method::General:
    // Auto cannot arrive here after resolution; the case keeps the switch complete.
    case Method::Auto:
        break;
    }
    return General(district, P, t);
}

std::string IntensityTextOf(double value, Method method)
{
    // The general and interval windows round by their own tie rule; the
    // single-period and table windows show the value's shortest text rounded.
    if (method == Method::General || method == Method::Interval)
        return IntensityText(value);
    return PlainIntensityText(value);
}

Outcome<Intensity> ComputeIntensity(const District &district, double P, double t, Method method)
{
    // A failure passes through and_then untouched; only a value becomes an Intensity with its
    // text.
    return ComputeIntensityValue(district, P, t, method).and_then([](const IntensityValue &q) {
        return Outcome<Intensity>(Intensity{q.value, IntensityTextOf(q.value, q.method), q.method});
    });
}

} // namespace tavrelon::design
