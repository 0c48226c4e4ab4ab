/*
 * Builds a chart of a computed design storm. The title names the district, the period, the
 * duration, r and the pattern. Each step becomes one left-axis bar at its midpoint and one point
 * of a right-axis cumulative line that starts at the origin. A single note gives the total depth
 * and the peak step.
 */
#include "storm_chart.h"
#include "style.h"

#include "numeric_text.h"

namespace tavrelon::charts {
namespace {

QString Number(double x)
{
    return QString::fromStdString(NumberText(x));
}

QString Decimals(double x)
{
    return QString::fromStdString(FormatThreeDecimals(x));
}

} // namespace

Chart StormChart(const design::Storm &storm)
{
    const design::StormInputs &in = storm.inputs;
    Chart chart;
    // The title dereferences storm.district, so every storm passed here must carry a district.
    chart.title = style::Utf8(storm.district->name) + QStringLiteral("设计暴雨（P = ") +
                  style::Utf8(design::PeriodLabel(in.P)) + QStringLiteral("，T = ") + Number(in.duration) +
                  QStringLiteral(" 分钟，r = ") + Number(in.peak) + QStringLiteral("，") +
                  style::Utf8(design::StormPatternLabel(in.pattern)) + QStringLiteral("）");
    // The x axis is pinned to the storm's duration, while both y ranges are left unset.
    chart.x = {QStringLiteral("时间（分钟）"), AxisScale::Linear, AxisRange{0, in.duration}};
    chart.y = {QStringLiteral("雨强（毫米/小时）"), AxisScale::Linear, std::nullopt};
    chart.y2 = Axis{QStringLiteral("累计雨量（毫米）"), AxisScale::Linear, std::nullopt};

    Series bars{QStringLiteral("雨强"), {}, SeriesKind::Bars, YAxisSide::Left};
    // The leading (0, 0) makes the cumulative line rise from zero. Steps ending at 5 and 10
    // minutes give points at 0, 5 and 10.
    Series cumulative{
        QStringLiteral("累计雨量"), {QPointF(0, 0)}, SeriesKind::Line, YAxisSide::Right};
    for (const design::StormStep &step : storm.steps) {
        // A bar stands at its step's midpoint, so a 0–5 minute step is drawn at x = 2.5.
        bars.points.emplace_back((step.start + step.end) / 2, step.millimetresPerHour);
        cumulative.points.emplace_back(step.end, step.cumulative);
    }
    chart.series = {std::move(bars), std::move(cumulative)};
    // What the window states beside its chart.
    const design::StormStep &peak = storm.peak();
    chart.notes << QStringLiteral("总雨量 ") + Decimals(storm.totalDepth) +
                       QStringLiteral(" 毫米；峰值雨强 ") + Decimals(peak.millimetresPerHour) +
                       QStringLiteral(" 毫米/小时（") + Decimals(peak.intensity) +
                       QStringLiteral(" 升/秒·公顷），在 ") + Number(peak.start) +
                       QStringLiteral("～") + Number(peak.end) + QStringLiteral(" 分钟");
    return chart;
}

} // namespace tavrelon::charts
