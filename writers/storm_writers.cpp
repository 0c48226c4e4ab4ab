/*
 * Writes one computed design storm three ways: as CSV, as a Markdown report, and as a SWMM rain
 * gage with its time series. The CSV and Markdown tables share Row, which prints a step's six
 * values to three decimals in StormColumns order. SwmmSeriesName builds one name from the storm's
 * inputs, and StormSwmm uses it both for the gage's series and for every time-series line.
 * SwmmClock decides once from the step whether every time prints as H:MM or as decimal hours.
 */
#include "storm_writers.h"
#include "tavrelon_info.h"

#include "numeric_text.h"
#include "text_writers.h"

#include <cmath>

namespace tavrelon::writers {
namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr double MinutesPerHour = 60;

std::string Text(std::string_view view)
{
    return std::string(view);
}

std::string Minutes(double x)
{
    return NumberText(x) + " 分钟";
}

std::array<std::string, StormColumns.size()> Row(const design::StormStep &step)
{
    return {FormatThreeDecimals(step.start),     FormatThreeDecimals(step.end),
            FormatThreeDecimals(step.depth),     FormatThreeDecimals(step.millimetresPerHour),
            FormatThreeDecimals(step.intensity), FormatThreeDecimals(step.cumulative)};
}

// SWMM reads a time as H:MM or as decimal hours. Whole-minute steps keep
// every boundary whole (T·k/N with T = N·Δt), so they all read as H:MM; any
// other step writes every time, and the interval, in decimal hours.
class SwmmClock {
public:
    // The step alone decides the format: every boundary is a multiple of it, so a whole step keeps
    // all of them whole.
    explicit SwmmClock(double step) : wholeMinutes_(step == std::floor(step)) {}

    std::string operator()(double minutes) const
    {
        if (!wholeMinutes_)
            return NumberText(minutes / MinutesPerHour);
        // For example, with a 5-minute step, 125 minutes rounds to 125 and prints as "2:05". With
        // a 2.5-minute step, the same 125 minutes is written as 125/60 hours through NumberText.
        const auto whole = static_cast<long long>(std::llround(minutes));
        const long long hours = whole / 60;
        const long long rest = whole % 60;
        return std::to_string(hours) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
    }

private:
    bool wholeMinutes_;
};

} // namespace

std::string StormCsv(const design::Storm &storm)
{
    std::string out;
    const auto append = [&out](const auto &fields) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            out += (i > 0 ? "," : "") + CsvField(fields[i]);
        out += LineEnd;
    };
    append(StormColumns);
    for (const design::StormStep &step : storm.steps)
        append(Row(step));
    return out;
}

std::string StormMarkdown(const design::Storm &storm)
{
    const design::StormInputs &in = storm.inputs;
    // This requires a district; a storm without one would be dereferenced here.
    const design::District &district = *storm.district;
    std::string out = "## " + Text(district.name) + "设计暴雨\n\n";
    out += "- 地区：" + Text(district.name) + "（" + Text(district.pinyin) + "）\n";
    out += "- 重现期 P：" + design::PeriodLabel(in.P) + "\n";
    out += "- 降雨历时 T：" + Minutes(in.duration) + "\n";
    out += "- 时间步长 Δt：" + Minutes(in.step) + "\n";
    out += "- 雨峰系数 r：" + NumberText(in.peak) + "\n";
    out += "- 雨型：" + Text(design::StormPatternLabel(in.pattern)) + "（" +
           Text(design::StormPatternName(in.pattern)) + "）\n";
    out += "- 公式：" + Text(design::MethodLabel(storm.method)) + "（" +
           Text(design::MethodName(storm.method)) + "）\n\n";
    const design::StormStep &peak = storm.peak();
    out += "总雨量 " + FormatThreeDecimals(storm.totalDepth) + " 毫米；雨峰在第 " +
           std::to_string(storm.peakStep + 1) + " 个时段（" + NumberText(peak.start) + "–" +
           Minutes(peak.end) + "），雨量 " + FormatThreeDecimals(peak.depth) + " 毫米，雨强 " +
           FormatThreeDecimals(peak.millimetresPerHour) + " 毫米/小时（" +
           FormatThreeDecimals(peak.intensity) + " 升/秒·公顷）。\n\n";
    std::string header = "|";
    std::string rule = "|";
    for (std::string_view column : StormColumns) {
        header += " " + Text(column) + " |";
        // Every column is right-aligned, since all cells are numbers.
        rule += "---:|";
    }
    out += header + "\n" + rule + "\n";
    for (const design::StormStep &step : storm.steps) {
        out += "|";
        for (const std::string &cell : Row(step))
            out += " " + cell + " |";
        out += "\n";
    }
    return out;
}

std::string SwmmSeriesName(const design::Storm &storm)
{
    const design::StormInputs &in = storm.inputs;
    // The district's pinyin and each input go into the name, so storms with different inputs get
    // different series names.
    return Text(storm.district->pinyin) + "_P" + NumberText(in.P) + "_T" + NumberText(in.duration) +
           "_dt" + NumberText(in.step) + "_r" + NumberText(in.peak) + "_" +
           Text(design::StormPatternName(in.pattern));
}

std::string StormSwmm(const design::Storm &storm)
{
    const design::StormInputs &in = storm.inputs;
    const SwmmClock clock(in.step);
    const std::string series = SwmmSeriesName(storm);
    std::string out;
    out += "; Tavrelon " TAVRELON_VERSION_TEXT " design storm: " + Text(storm.district->pinyin) +
           ", P = " + NumberText(in.P) + " yr, T = " + NumberText(in.duration) +
           " min, dt = " + NumberText(in.step) + " min, r = " + NumberText(in.peak) + ", pattern " +
           Text(design::StormPatternName(in.pattern)) + ", formula " +
           Text(design::MethodName(storm.method)) + "; intensity in mm/h, total " +
           FormatThreeDecimals(storm.totalDepth) + " mm";
    out += LineEnd;
    out += "[RAINGAGES]";
    out += LineEnd;
    // The gage reads intensities (mm/h) at an interval of one step, with a scale factor of 1.0,
    // from the series named above; the interval is printed by the same clock, so its format
    // matches the times.
    out += "RG_" + series + " INTENSITY " + clock(in.step) + " 1.0 TIMESERIES " + series;
    out += LineEnd;
    out += LineEnd;
    out += "[TIMESERIES]";
    out += LineEnd;
    for (const design::StormStep &step : storm.steps) {
        out +=
            series + " " + clock(step.start) + " " + FormatThreeDecimals(step.millimetresPerHour);
        out += LineEnd;
    }
    // A closing zero at T ends the last step; without it the last intensity would have no end
    // time.
    out += series + " " + clock(in.duration) + " 0";
    out += LineEnd;
    return out;
}

} // namespace tavrelon::writers
