#include "storm.h"

#include "numeric_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavrelon::design {
namespace {

// Minutes to hours, and 升/秒·公顷 over minutes to mm: q·d·60/3600·0.36.
constexpr double MinutesPerHour = 60;
constexpr double MillimetresPerUnitMinute = MillimetresPerHourPerUnit / MinutesPerHour;

// T and Δt are typed as decimals, which binary doubles hold only nearly:
// 6.6 / 2.2 is 2.9999999999999996. A quotient this close to a whole number
// is that number; anything a user means differently is off by far more.
constexpr double WholeStepsTolerance = 1e-9;

std::string Text(std::string_view view)
{
    return std::string(view);
}

std::string Minutes(double x)
{
    return NumberText(x) + " 分钟";
}

// D(d) = i(d)·d in mm, from the engine's formula; D(0) = 0.
class DepthCurve {
public:
    DepthCurve(const District &district, double P, Method method)
        : district_(district), P_(P), method_(method)
    {
    }

    Outcome<double> operator()(double d) const
    {
        if (d <= 0)
            return 0.0;
        const auto intensity = ComputeIntensity(district_, P_, d, method_);
        if (!intensity)
            return intensity.failure();
        return intensity->value * d * MillimetresPerUnitMinute;
    }

private:
    const District &district_;
    double P_;
    Method method_;
};

// " ≈ 17.14", " = 8.5": the fewest decimals, at least two, that show the
// quotient is not whole; 15 digits would drown the point in noise.
std::string QuotientText(double quotient)
{
    for (int decimals = 2; decimals < 15; ++decimals) {
        std::string text = fmt::format("{:.{}f}", quotient, decimals);
        if (ParseNumber(text) == std::round(quotient))
            continue;
        while (text.back() == '0')
            text.pop_back();
        return (ParseNumber(text) == quotient ? " = " : " ≈ ") + text;
    }
    return " = " + NumberText(quotient);
}

// "；可取 6 分钟或 8 分钟": the whole-minute steps either side of Δt that
// divide a whole-minute T; nothing when T is not whole.
std::string WholeStepsNear(const StormInputs &in)
{
    if (in.duration != std::round(in.duration))
        return {};
    const auto divides = [&](double step) { return std::fmod(in.duration, step) == 0; };
    double below = std::floor(in.step);
    while (below > ShortestStepMinutes && !divides(below))
        --below;
    double above = std::ceil(in.step);
    while (above < in.duration && !divides(above))
        ++above;
    return "；可取 " + Minutes(below) + "或 " + Minutes(above);
}

std::optional<Failure> CheckStormInputs(const StormInputs &in)
{
    if (!(in.peak > 0 && in.peak < 1))
        return Failure{"雨峰系数 r：应在 0 与 1 之间（不含两端），" + NumberText(in.peak) +
                           " 不在其中；r 是当地雨型的统计值，请按所用资料给出。",
                       Field::Peak};
    if (!std::isfinite(in.step) || !(in.step >= ShortestStepMinutes))
        return Failure{"时间步长 Δt：应为不小于 " + Minutes(ShortestStepMinutes) + "的有限数，" +
                           NumberText(in.step) + " 不是。",
                       Field::StormStep};
    if (!std::isfinite(in.duration) || !(in.duration >= in.step) ||
        !(in.duration <= LongestStormMinutes))
        return Failure{"降雨历时 T：应不小于时间步长 Δt（" + Minutes(in.step) + "）、不超过 " +
                           Minutes(LongestStormMinutes) + "（暴雨公式与计算图表公布到 " +
                           Minutes(LongestStormMinutes) + "），" + NumberText(in.duration) +
                           " 不在其中。",
                       Field::StormDuration};
    const double steps = in.duration / in.step;
    if (std::abs(steps - std::round(steps)) > WholeStepsTolerance)
        return Failure{"时间步长 Δt：降雨历时 T 应为 Δt 的整数倍，" + Minutes(in.duration) + " ÷ " +
                           Minutes(in.step) + QuotientText(steps) + "，不是整数" +
                           WholeStepsNear(in) + "。",
                       Field::StormStep};
    return std::nullopt;
}

// The step boundaries T·k/N: whole minutes stay whole, and the last is T
// itself even where T·N/N is not (6.6 × 3 / 3).
double Boundary(const StormInputs &in, std::size_t k, std::size_t count)
{
    if (k == count)
        return in.duration;
    return in.duration * static_cast<double>(k) / static_cast<double>(count);
}

// The cumulative depth H(τ) of the Keifer–Chu storm: before the peak t_p =
// r·T, time runs towards the peak scaled by r, after it away from the peak
// scaled by 1 − r, so any window split by r around the peak holds D of its
// length. Step depths are differences of H, the exact integrals of the
// instantaneous curve, which keeps the volume; the ends are set to 0 and
// D(T) so that rounding in t_p / r cannot move them.
Outcome<std::vector<double>> ChicagoDepths(const StormInputs &in, std::size_t count,
                                           const DepthCurve &D, double total)
{
    const double r = in.peak;
    const double tp = r * in.duration;
    std::vector<double> H(count + 1);
    H[count] = total;
    for (std::size_t k = 1; k < count; ++k) {
        const double tau = Boundary(in, k, count);
        const bool before = tau <= tp;
        const auto d = D(before ? (tp - tau) / r : (tau - tp) / (1 - r));
        if (!d)
            return d.failure();
        H[k] = before ? r * (total - *d) : r * total + (1 - r) * *d;
    }
    std::vector<double> depths(count);
    for (std::size_t k = 0; k < count; ++k)
        depths[k] = H[k + 1] - H[k];
    return depths;
}

// The step that holds t_p = r·T; on a boundary, the step that starts there.
// The tolerance lets r·N that should be whole (0.3 × 10) count as whole.
std::size_t StepHoldingPeak(const StormInputs &in, std::size_t count)
{
    const double position = std::floor(in.peak * static_cast<double>(count) + WholeStepsTolerance);
    return std::min(static_cast<std::size_t>(std::max(position, 0.0)), count - 1);
}

// Blocks D(kΔt) − D((k − 1)Δt) in the order of k, which is descending since
// D is concave (n < 1, b > 0 in every formula). The first goes in the step
// of the peak, then one after the peak, one before, and so on; when one side
// is full the rest go on the other. After first, because for the usual r
// below one half the peak comes early and the Chicago storm, too, puts the
// larger of its neighbours after the peak. Placed in this order, the first
// k blocks fill a window of k steps around the peak holding D(kΔt).
Outcome<std::vector<double>> AlternatingBlockDepths(const StormInputs &in, std::size_t count,
                                                    const DepthCurve &D)
{
    std::vector<double> depths(count);
    const std::size_t peak = StepHoldingPeak(in, count);
    std::size_t before = peak; // next free step before the peak is before - 1
    std::size_t after = peak + 1;
    bool afterNext = true;
    double previous = 0;
    for (std::size_t k = 1; k <= count; ++k) {
        const auto d = D(Boundary(in, k, count));
        if (!d)
            return d.failure();
        const double block = *d - previous;
        previous = *d;
        if (k == 1) {
            depths[peak] = block;
        } else if ((afterNext && after < count) || before == 0) {
            depths[after++] = block;
        } else {
            depths[--before] = block;
        }
        if (k > 1)
            afterNext = !afterNext;
    }
    return depths;
}

std::string StormHeading(const Storm &storm)
{
    const StormInputs &in = storm.inputs;
    return "设计暴雨：" + Text(storm.district->name) + "，重现期 " + PeriodLabel(in.P) +
           "，降雨历时 T = " + Minutes(in.duration) + "，时间步长 Δt = " + Minutes(in.step) +
           "，雨峰系数 r = " + NumberText(in.peak) + "，" + Text(StormPatternLabel(in.pattern)) +
           "（" + Text(StormPatternName(in.pattern)) + "）";
}

std::string PatternLine(const Storm &storm)
{
    const StormInputs &in = storm.inputs;
    const std::string peak = "r·T = " + Minutes(in.peak * in.duration);
    if (in.pattern == StormPattern::Chicago)
        return "雨型：芝加哥雨型，雨峰在 " + peak +
               "；各时段雨量为累计雨量曲线在时段两端之差，总量等于 D(T)";
    return "雨型：交替区块雨型，区块雨量 D(kΔt) − D((k − 1)Δt) 由大到小，最大者置于含 " + peak +
           "的时段，其余先放其后、再放其前，交替排列，一侧放满后全放另一侧";
}

} // namespace

std::string_view StormPatternName(StormPattern pattern)
{
    return std::find_if(StormPatterns.begin(), StormPatterns.end(),
                        [&](const StormPatternInfo &p) { return p.pattern == pattern; })
        ->name;
}

std::string_view StormPatternLabel(StormPattern pattern)
{
    return std::find_if(StormPatterns.begin(), StormPatterns.end(),
                        [&](const StormPatternInfo &p) { return p.pattern == pattern; })
        ->label;
}

Outcome<StormPattern> ParseStormPattern(std::string_view name)
{
    for (const StormPatternInfo &info : StormPatterns)
        if (name == info.name || name == info.label)
            return info.pattern;
    return Failure{"雨型“" + Text(name) + "”不是可选的雨型；可选：chicago、alternating-block。",
                   Field::Pattern};
}

Method StormMethod(const District &district, double P)
{
    if (IsFixedPeriod(district, P))
        return Method::Single;
    if (HasPublishedTables(district) && P >= 0.25 && P <= 100)
        return Method::Interval;
    return Method::General;
}

Outcome<Storm> BuildStorm(const District &district, const StormInputs &inputs)
{
    if (const auto failure = CheckStormInputs(inputs))
        return *failure;
    const Method method = StormMethod(district, inputs.P);
    const DepthCurve D(district, inputs.P, method);
    const auto total = D(inputs.duration);
    if (!total)
        return total.failure();
    // The general formula's factor 1 + C·L(P) turns negative for very small
    // P; no rain can be built from that.
    if (!(*total > 0))
        return Failure{"重现期 P：" + Text(MethodLabel(method)) + "（" + Text(MethodName(method)) +
                           "）在" + Text(district.name) + "、" + PeriodLabel(inputs.P) +
                           "时给出的雨强不大于 0，不能构成设计暴雨；" + "请取更大的重现期。",
                       Field::Period};

    const auto count = static_cast<std::size_t>(std::round(inputs.duration / inputs.step));
    const auto depths = inputs.pattern == StormPattern::Chicago
                            ? ChicagoDepths(inputs, count, D, *total)
                            : AlternatingBlockDepths(inputs, count, D);
    if (!depths)
        return depths.failure();

    Storm storm{&district, inputs, method, {}, 0, 0};
    storm.steps.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const double start = Boundary(inputs, k, count);
        const double end = Boundary(inputs, k + 1, count);
        const double depth = (*depths)[k];
        const double mmPerHour = depth / (end - start) * MinutesPerHour;
        storm.totalDepth += depth;
        storm.steps.push_back({start, end, depth, mmPerHour, mmPerHour / MillimetresPerHourPerUnit,
                               storm.totalDepth});
        if (depth > storm.steps[storm.peakStep].depth)
            storm.peakStep = k;
    }
    return storm;
}

std::vector<std::string> ExplainStorm(const Storm &storm)
{
    const StormInputs &in = storm.inputs;
    std::vector<std::string> lines = {StormHeading(storm)};
    for (std::string &line : ExplainIntensity(*storm.district, in.P, in.duration, storm.method))
        lines.push_back(std::move(line));
    lines.push_back("雨量：历时 d 分钟的雨量 D(d) = q(d)·d·0.006 毫米（q 以升/秒·公顷计；"
                    "1 升/秒·公顷 = 0.36 毫米/小时）");
    lines.push_back(PatternLine(storm));
    for (std::string &line : StormTotals(storm))
        lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> StormTotals(const Storm &storm)
{
    const StormStep &peak = storm.peak();
    return {"总雨量：" + FormatThreeDecimals(storm.totalDepth) + " 毫米",
            "雨峰：第 " + std::to_string(storm.peakStep + 1) + " 个时段（" +
                NumberText(peak.start) + "–" + Minutes(peak.end) + "），雨量 " +
                FormatThreeDecimals(peak.depth) + " 毫米，雨强 " +
                FormatThreeDecimals(peak.millimetresPerHour) + " 毫米/小时（" +
                FormatThreeDecimals(peak.intensity) + " 升/秒·公顷）"};
}

} // namespace tavrelon::design
