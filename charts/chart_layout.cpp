// Where a chart's parts go: the axes' ranges and ticks, the plot and the
// legend in an area. The painting is in chart.cpp.
#include "chart.h"

#include "chart_measure.h"
#include "style.h"
#include "ticks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrelon::charts {

using namespace style;

// Returns the width of the widest tick label, or 0 when the axis has no ticks. The constructor
// uses it to reserve room beside the plot for the y labels, and HorizontalAxis uses it to test
// whether the x labels fit.
double WidestTick(const QFont &font, const AxisLayout &axis)
{
    double widest = 0;
    for (const auto &tick : axis.ticks)
        widest = std::max(widest, TextWidth(font, tick.text));
    return widest;
}

// A log axis needs positive values because toPixel takes log10 of value / min. For example, -3 or
// 0 is rejected on a log scale but accepted on a linear one, and NaN or infinity is rejected on
// both.
bool Plottable(double value, AxisScale scale)
{
    return std::isfinite(value) && (scale == AxisScale::Linear || value > 0);
}

// The input must already be sorted in ascending order. Equal neighbours are skipped so that
// duplicates cannot give a zero step: {1, 1, 3, 4} gives 1. Callers test the result with isfinite.
double SmallestStep(const std::vector<double> &sorted)
{
    double step = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i] > sorted[i - 1])
            step = std::min(step, sorted[i] - sorted[i - 1]);
    }
    return step;
}

double LegendRowHeight(const Fonts &fonts)
{
    // The row pitch is 1.3 text heights. The constructor multiplies it by the series count to get
    // the legend's height.
    return TextHeight(fonts.legend) * 1.3;
}

namespace {

// Unlabelled ticks, such as the log axis's minor ticks, are left out of the count. HorizontalAxis
// therefore shares the width among gaps between labels only.
int LabelledTicks(const AxisLayout &axis)
{
    return static_cast<int>(std::count_if(axis.ticks.begin(), axis.ticks.end(),
                                          [](const auto &tick) { return !tick.text.isEmpty(); }));
}

bool OnSide(const Chart &chart, const Series &series, YAxisSide side)
{
    // Without a second y axis every series counts as left, so a series marked Right still feeds
    // the left axis's extent. ChartLayout::y maps it the same way.
    const YAxisSide actual = chart.y2 ? series.side : YAxisSide::Left;
    return actual == side;
}

// The span of the data an axis shows; bars reach down to zero and, along x,
// half a bar beyond the first and last point.
std::optional<AxisRange> XExtent(const Chart &chart)
{
    std::optional<AxisRange> extent;
    for (const Series &series : chart.series) {
        std::vector<double> xs;
        for (const QPointF &point : series.points) {
            if (Plottable(point.x(), chart.x.scale))
                xs.push_back(point.x());
        }
        if (xs.empty())
            continue;
        std::sort(xs.begin(), xs.end());
        double low = xs.front();
        double high = xs.back();
        // With one point the step is infinite and no padding is added. Bars at x 0, 1 and 2 have a
        // step of 1 and span -0.5 to 2.5.
        const double step = SmallestStep(xs);
        if (series.kind == SeriesKind::Bars && std::isfinite(step) &&
            chart.x.scale == AxisScale::Linear) {
            low -= step / 2;
            high += step / 2;
        }
        // Each series widens the union of the spans seen so far. A series with no plottable x is
        // skipped, so the result stays empty when no series has one.
        extent = extent ? AxisRange{std::min(extent->min, low), std::max(extent->max, high)}
                        : AxisRange{low, high};
    }
    return extent;
}

std::optional<AxisRange> YExtent(const Chart &chart, const Axis &axis, YAxisSide side)
{
    std::optional<AxisRange> extent;
    // The first value seeds min and max with itself, and each later value only widens them.
    const auto include = [&](double value) {
        extent = extent ? AxisRange{std::min(extent->min, value), std::max(extent->max, value)}
                        : AxisRange{value, value};
    };
    for (const Series &series : chart.series) {
        if (!OnSide(chart, series, side))
            continue;
        for (const QPointF &point : series.points) {
            // A point counts only when its x is plottable too, so points that XExtent drops cannot
            // stretch the y range.
            if (Plottable(point.y(), axis.scale) && Plottable(point.x(), chart.x.scale))
                include(point.y());
        }
        // Zero is added only once the extent holds a value, so a chart with no plottable y still
        // falls back to the axis builders' default range. Bars with depths 3 to 8 give a range of
        // 0 to 8.
        if (series.kind == SeriesKind::Bars && axis.scale == AxisScale::Linear && extent)
            include(0);
    }
    return extent;
}

AxisLayout LinearAxis(const Axis &axis, std::optional<AxisRange> extent, int maxLabels)
{
    AxisLayout layout;
    // An explicit range wins, then the data's extent, then 0 to 1.
    const AxisRange wanted = axis.range.value_or(extent.value_or(AxisRange{0, 1}));
    const LinearScale scale = NiceLinearScale(wanted.min, wanted.max, maxLabels);
    // An explicit range is kept exactly and the nice scale only supplies ticks and the step.
    // Otherwise the nice scale's rounded ends are used.
    layout.min = axis.range ? axis.range->min : scale.min;
    layout.max = axis.range ? axis.range->max : scale.max;
    // A billionth of a step of tolerance keeps end ticks that rounding puts a hair outside the
    // range, such as 0.30000000000000004 against a max of 0.3.
    const double slack = scale.step * 1e-9;
    for (const double value : LinearTicks(scale)) {
        if (value >= layout.min - slack && value <= layout.max + slack)
            layout.ticks.push_back({value, QString::fromStdString(TickText(value, scale.step))});
    }
    return layout;
}

AxisLayout ClockAxis(const ClockTime &clock, const AxisRange &range, int maxLabels)
{
    AxisLayout layout;
    layout.min = range.min;
    layout.max = range.max;
    // Axis values count units from clock.origin. With unitSeconds 60, the value 1.5 is origin + 90
    // s. Each tick's seconds are mapped back the same way.
    const auto unit = static_cast<double>(clock.unitSeconds);
    const auto seconds = [&](double value) {
        return clock.origin + static_cast<std::int64_t>(std::llround(value * unit));
    };
    for (const ClockTick &tick : ClockTicks(seconds(range.min), seconds(range.max), maxLabels))
        layout.ticks.push_back({static_cast<double>(tick.seconds - clock.origin) / unit,
                                QString::fromStdString(tick.text)});
    return layout;
}

AxisLayout LogAxis(const Axis &axis, std::optional<AxisRange> extent, int maxLabels)
{
    AxisLayout layout;
    layout.scale = AxisScale::Log;
    if (axis.range) {
        layout.min = axis.range->min;
        layout.max = axis.range->max;
    } else {
        const AxisRange data = extent.value_or(AxisRange{1, 10});
        const LogRange nice = NiceLogRange(data.min, data.max);
        layout.min = nice.min;
        layout.max = nice.max;
    }
    // The negated test also catches NaN. A degenerate or inverted range is widened by a decade
    // each way, so 5 to 5 becomes 0.5 to 50 and toPixel never divides by log10(1).
    if (!(layout.max > layout.min)) {
        layout.min /= 10;
        layout.max *= 10;
    }
    for (const LogTick &tick : LogTicks(layout.min, layout.max, maxLabels)) {
        layout.ticks.push_back(
            {tick.value,
             tick.labelled ? QString::fromStdString(TickText(tick.value, tick.value)) : QString()});
    }
    return layout;
}

AxisLayout BuildAxis(const Axis &axis, std::optional<AxisRange> extent, int maxLabels,
                     double pixelAtMin, double pixelAtMax,
                     const std::optional<ClockTime> &clock = std::nullopt)
{
    // A log scale takes precedence. Clock ticks need both a clock and an explicit range, so a
    // clock axis without a range falls back to plain linear numbers.
    AxisLayout layout = axis.scale == AxisScale::Log ? LogAxis(axis, extent, maxLabels)
                        : clock && axis.range        ? ClockAxis(*clock, *axis.range, maxLabels)
                                                     : LinearAxis(axis, extent, maxLabels);
    // The pixel ends are set after the ticks. For y the caller passes bottom as pixelAtMin, so
    // larger values sit higher on the picture.
    layout.pixelAtMin = pixelAtMin;
    layout.pixelAtMax = pixelAtMax;
    return layout;
}

// A right axis with as many steps as the left, so that its ticks sit on the
// left's gridlines; only where both are linear and the left runs from tick
// to tick.
std::optional<AxisLayout> AlignedAxis(const Axis &axis, std::optional<AxisRange> extent,
                                      const AxisLayout &left)
{
    // Alignment is skipped when the right axis has its own range or a log scale, or when the left
    // axis's first and last ticks are not its ends. The caller then builds an independent axis.
    if (axis.range || axis.scale != AxisScale::Linear || left.scale != AxisScale::Linear ||
        left.ticks.size() < 2 || left.ticks.front().value != left.min ||
        left.ticks.back().value != left.max)
        return std::nullopt;
    const AxisRange data = extent.value_or(AxisRange{0, 1});
    // The number of steps is one less than the left's tick count, so 6 left ticks give 5 right
    // steps. Both axes share the same pixel ends, so each right tick lands on a left gridline.
    const LinearScale scale = LinearScaleOfSteps(data.min, data.max,
                                                 static_cast<int>(left.ticks.size()) - 1);
    AxisLayout layout;
    layout.min = scale.min;
    layout.max = scale.max;
    for (const double value : LinearTicks(scale))
        layout.ticks.push_back({value, QString::fromStdString(TickText(value, scale.step))});
    layout.pixelAtMin = left.pixelAtMin;
    layout.pixelAtMax = left.pixelAtMax;
    return layout;
}

// As many labels as fit along a vertical axis of this length.
int VerticalLabelRoom(double length, const QFont &font)
{
    // Each label gets 2.2 text heights, with at least 2 labels. A 300 px axis with 15 px text
    // allows 300 / 33 = 9 labels.
    return std::max(2, static_cast<int>(length / (TextHeight(font) * 2.2)));
}

// Fewer labels until the widest of them fits its share of the width.
AxisLayout HorizontalAxis(const Axis &axis, std::optional<AxisRange> extent, double left,
                          double right, const QFont &font, const std::optional<ClockTime> &clock)
{
    const double length = right - left;
    // The first try allows one label per 50 px.
    int room = std::max(2, static_cast<int>(length / 50));
    for (;;) {
        AxisLayout layout = BuildAxis(axis, extent, room, left, right, clock);
        // The max keeps the divisor at least 1 when fewer than two ticks are labelled.
        const double share = length / std::max(1, LabelledTicks(layout) - 1);
        // The loop stops at 2 labels even if they still overlap, so it always ends. Each pass
        // rebuilds the whole axis.
        if (WidestTick(font, layout) + 2 * Gap <= share || room <= 2)
            return layout;
        --room;
    }
}

double LegendWidth(const Chart &chart, const Fonts &fonts)
{
    // A chart without series gets no legend, and the plot runs to the padding.
    if (chart.series.empty())
        return 0;
    double widest = 0;
    for (const Series &series : chart.series)
        widest = std::max(widest, TextWidth(fonts.legend, series.label));
    // Half an em to spare: type scaled with the picture is hinted at its own
    // size and may set a little wider than measured here.
    return Gap + LegendSampleLength + Gap + widest + TextHeight(fonts.legend) / 2 + Gap;
}

} // namespace

double AxisLayout::toPixel(double value) const
{
    // The share is 0 at min and 1 at max. On a log axis from 1 to 100, the value 10 gives a share
    // of 0.5. The mapping requires max != min and, for log, positive values.
    const double share = scale == AxisScale::Log ? std::log10(value / min) / std::log10(max / min)
                                                 : (value - min) / (max - min);
    return pixelAtMin + share * (pixelAtMax - pixelAtMin);
}

double AxisLayout::toValue(double pixel) const
{
    // This is the inverse of toPixel, using the same share.
    const double share = (pixel - pixelAtMin) / (pixelAtMax - pixelAtMin);
    return scale == AxisScale::Log ? min * std::pow(max / min, share) : min + share * (max - min);
}

ChartLayout::ChartLayout(const Chart &chart, const QRectF &area)
    : ChartLayout(chart, area, std::nullopt)
{
}

ChartLayout::ChartLayout(const Chart &chart, const QRectF &area, const PlotPlacement &placement)
    : ChartLayout(chart, area, std::optional(placement))
{
}

// The order matters. Top and bottom come first, then the y axis, since the left margin depends on
// its widest label. The right edge comes next, after the legend and y2. The x axis is built last
// because its label fitting needs the final plot width.
ChartLayout::ChartLayout(const Chart &chart, const QRectF &area,
                         std::optional<PlotPlacement> placement)
    : area_(area)
{
    const Fonts fonts;
    const double tickHeight = TextHeight(fonts.tick);
    const double axisTitleHeight = TextHeight(fonts.axisTitle);

    // Room for half the top y label, and the title.
    const auto plotTop = [&] {
        // Half a tick label's height is left above the plot because the top y label is centred on
        // the plot's top edge.
        double top = area_.top() + Padding + tickHeight / 2;
        if (!chart.title.isEmpty())
            top += TextHeight(fonts.title) + Gap;
        top += static_cast<double>(chart.notes.size()) * TextHeight(fonts.note);
        if (!chart.notes.isEmpty())
            top += Gap;
        return top;
    };
    if (placement)
        area_.setTop(placement->top - (plotTop() - area_.top()));
    const double top = plotTop();
    double bottom = area_.bottom() - Padding - TickLength - Gap - tickHeight;
    if (!chart.x.title.isEmpty())
        bottom -= axisTitleHeight + Gap;

    const int yRoom = VerticalLabelRoom(bottom - top, fonts.tick);
    // The same label room is reused for y2 when it cannot be aligned.
    y_ = BuildAxis(chart.y, YExtent(chart, chart.y, YAxisSide::Left), yRoom, bottom, top);
    // Room for the y labels and the axis title.
    const auto plotLeft = [&] {
        double left = area_.left() + Padding + WidestTick(fonts.tick, y_) + Gap + TickLength;
        if (!chart.y.title.isEmpty())
            left += axisTitleHeight + Gap;
        return left;
    };
    if (placement) {
        const double margin = plotLeft() - area_.left();
        // The area is only ever pushed right, so the plot's left edge lies at least leastLeft from
        // the area's left. A wider margin is kept.
        if (margin < placement->leastLeft)
            area_.setLeft(area_.left() + placement->leastLeft - margin);
    }
    const double left = plotLeft();

    double right = area_.right() - Padding;
    const double legendWidth = LegendWidth(chart, fonts);
    right -= legendWidth;
    if (chart.y2) {
        const auto extent = YExtent(chart, *chart.y2, YAxisSide::Right);
        y2_ = AlignedAxis(*chart.y2, extent, y_);
        if (!y2_)
            y2_ = BuildAxis(*chart.y2, extent, yRoom, bottom, top);
        // Room on the right holds tick marks, y2 labels, gaps and the optional title.
        right -= TickLength + Gap + WidestTick(fonts.tick, *y2_) + Gap;
        if (!chart.y2->title.isEmpty())
            right -= axisTitleHeight + Gap;
    } else {
        right -= Gap; // room for half of the last x label
    }
    // At least a pixel is kept each way so the axis mappings never divide by a zero span when the
    // area is tiny.
    right = std::max(right, left + 1);
    bottom = std::max(bottom, top + 1);

    x_ = HorizontalAxis(chart.x, XExtent(chart), left, right, fonts.tick, chart.xClock);
    plot_ = QRectF(QPointF(left, top), QPointF(right, bottom));
    const double legendHeight =
        static_cast<double>(chart.series.size()) * LegendRowHeight(fonts) + Gap;
    // legendWidth begins with a Gap, so adding Gap here skips that lead-in and starts the box
    // after it. There is no height when there are no series.
    legend_ = QRectF(area_.right() - Padding - legendWidth + Gap, top, legendWidth - Gap,
                     chart.series.empty() ? 0 : legendHeight);
}

const AxisLayout &ChartLayout::y(YAxisSide side) const
{
    // Right falls back to the left axis when there is no y2, matching how OnSide counts such
    // series.
    return side == YAxisSide::Right && y2_ ? *y2_ : y_;
}

QPointF ChartLayout::toPixel(QPointF value, YAxisSide side) const
{
    return {x_.toPixel(value.x()), y(side).toPixel(value.y())};
}

QPointF ChartLayout::toValue(QPointF pixel, YAxisSide side) const
{
    return {x_.toValue(pixel.x()), y(side).toValue(pixel.y())};
}

} // namespace tavrelon::charts
