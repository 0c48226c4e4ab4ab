// The picture of a rain-gauge record laid out and drawn: the title, the
// bars through the chart routine's layout, a lane per duration above them
// and the table of maxima beside or below. What it shows is worked out in
// event_picture.cpp, the table drawn in event_table.cpp.
#include "event_chart.h"

#include "event_parts.h"
#include "style.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tavrelon::charts {
namespace {

using namespace style;
using record::EventPicture;
using record::TableGeometry;

constexpr double SmallestLabelSize = 7;
// Lane heights in pixels are clamped to this range in Arrange.
constexpr double LargestLane = 17;
constexpr double SmallestLane = 5;
constexpr double LaneShare = 0.3;    // of the height beside the title at most
constexpr double MarkerShare = 0.56; // of a lane's height
constexpr double NarrowestMarker = 4;
constexpr double SmallestBesideChart = 360;
constexpr std::size_t BarColour = 0;    // the chart routine's first series colour
constexpr std::size_t MarkerColour = 1; // its second, unlike it in hue and lightness

QFont LaneFont(double laneHeight)
{
    // Type is 0.85 of the lane's height, kept between SmallestLabelSize and TickSize.
    return Font(std::clamp(laneHeight * 0.85, SmallestLabelSize, TickSize));
}

// Every how many lanes a label fits.
std::size_t LabelEvery(double laneHeight)
{
    const double label = TextHeight(LaneFont(laneHeight)) * 0.9;
    // A label 12 px tall over 5 px lanes gives ceil(2.4) = 3, so every third lane is labelled. The
    // result is never below 1.
    return static_cast<std::size_t>(std::max(1.0, std::ceil(label / laneHeight)));
}

// The picture in an area: its layout, and the chart routine's for the bars.
struct Arrangement {
    EventLayout layout;
    ChartLayout bars;
    QFont titleFont;
    // The table's type and sizes at the fitted size. DrawTable takes them with layout.table as its
    // box.
    TableGeometry table;
};

// Both LayOutEvent and Draw use this, so the rectangles reported match what is painted. The order
// matters: the title, then the table, then the lanes, then the placement, then the chart layout,
// then the markers from its x mapping.
Arrangement Arrange(const design::RainEvent &event, const EventPicture &picture, const QRectF &area)
{
    const QFont titleFont = FittedTitleFont(picture.title, area.width() - 2 * Padding);
    const double top = area.top() + Padding + TextHeight(titleFont) + Gap;
    const double height = std::max(1.0, area.bottom() - Padding - top);
    EventLayout layout;
    layout.span = picture.span;
    layout.chart = picture.chart;
    // Beside the chart when that leaves the chart room, else below it.
    const TableGeometry natural = record::NaturalTable(picture.table);
    TableGeometry table;
    QRectF region;
    const double besideWidth = area.width() - 2 * Padding - natural.width - 2 * Gap;
    // The table goes beside only when the chart keeps at least SmallestBesideChart px and half the
    // area. A 1000 px area needs at least 500 px left over.
    if (besideWidth >= std::max(SmallestBesideChart, area.width() / 2)) {
        table = record::FitTable(picture.table, natural, QSizeF(natural.width, height));
        layout.table =
            QRectF(area.right() - Padding - table.width, top + Gap, table.width, table.height);
        region =
            QRectF(QPointF(area.left(), top), QPointF(layout.table.left() - Gap, area.bottom()));
    } else {
        // Below the chart, the table may take at most 45% of the height under the title.
        table = record::FitTable(picture.table, natural,
                                 QSizeF(area.width() - 2 * Padding, height * 0.45));
        layout.table = QRectF(area.center().x() - table.width / 2,
                              area.bottom() - Padding - table.height, table.width, table.height);
        region = QRectF(QPointF(area.left(), top), QPointF(area.right(), layout.table.top()));
    }

    const std::size_t lanes = event.windows.size();
    // Lanes share 30% of the region's height. A 400 px region with 6 lanes gives 20 px, clamped to
    // 17. No windows give zero lanes.
    const double laneHeight =
        lanes == 0 ? 0
                   : std::clamp(region.height() * LaneShare / static_cast<double>(lanes),
                                SmallestLane, LargestLane);
    const double lanesTop = region.top() + Gap;
    const double lanesBottom = lanesTop + laneHeight * static_cast<double>(lanes);

    // The plot just below the lanes, clear of the top y label (half its
    // height above the plot), and room left of it for the lane labels,
    // where the y labels are.
    double labels = 0;
    const QFont laneFont = LaneFont(laneHeight);
    for (const QString &label : picture.laneLabels)
        labels = std::max(labels, TextWidth(laneFont, label));
    // The plot starts half a tick label plus 2 px below the lanes so the top y label clears them.
    // leastLeft leaves room for the lane labels, which sit where the y labels are.
    const PlotPlacement placement{lanesBottom + TextHeight(Font(TickSize)) / 2 + 2,
                                  Padding + labels + Gap};
    const ChartLayout bars(picture.chart,
                           QRectF(QPointF(region.left(), lanesBottom), region.bottomRight()),
                           placement);
    // ChartLayout may move the given area's top and left, so the adjusted area is reported here.
    layout.chartArea = bars.area();

    const QRectF &plot = bars.plot();
    // The lanes span exactly the plot's width so markers line up with the bars below.
    layout.lanes = QRectF(plot.left(), lanesTop, plot.width(), lanesBottom - lanesTop);
    const auto along = [&](std::int64_t seconds) {
        const double unit = static_cast<double>(picture.unit.seconds);
        // Seconds become axis units counted from span.from, then pixels. Clamping stops windows
        // reaching past the shown span at the plot's edges.
        return std::clamp(bars.x().toPixel(static_cast<double>(seconds - picture.span.from) / unit),
                          plot.left(), plot.right());
    };
    for (std::size_t i = 0; i < lanes; ++i) {
        const design::WindowMaximum &w = event.windows[i];
        if (!w.found) {
            // An empty rectangle keeps markers indexed like windows. DrawLanes reads markers[i]
            // only for found windows.
            layout.markers.emplace_back();
            continue;
        }
        // The first window sits in the bottom lane, next to the bars, and later ones stack upward.
        const double row = static_cast<double>(lanes - 1 - i);
        const double y = lanesTop + (row + 0.5) * laneHeight;
        double left = along(w.start);
        double right = along(w.end);
        // Markers narrower than NarrowestMarker are widened about their middle, so 10 to 11
        // becomes 8.5 to 12.5.
        if (right - left < NarrowestMarker) {
            const double middle = (left + right) / 2;
            left = middle - NarrowestMarker / 2;
            right = middle + NarrowestMarker / 2;
        }
        const double thickness = laneHeight * MarkerShare;
        layout.markers.emplace_back(QPointF(left, y - thickness / 2),
                                    QPointF(right, y + thickness / 2));
    }
    return {std::move(layout), bars, titleFont, std::move(table)};
}

void DrawBars(QPainter &painter, const ChartLayout &layout, const std::vector<record::Bar> &bars)
{
    const QColor line = SeriesColour(BarColour);
    QColor fill = line;
    fill.setAlphaF(BarOpacity);
    // Bars grow from the pixel of zero on the left y axis.
    const double base = layout.y().toPixel(0);
    painter.save();
    // Clipping keeps bars beyond the axis range inside the plot.
    painter.setClipRect(layout.plot());
    for (const record::Bar &bar : bars) {
        if (!(bar.depth > 0))
            continue; // an outline alone would thicken the axis
        double left = layout.x().toPixel(bar.from);
        double right = layout.x().toPixel(bar.to);
        const double width = right - left;
        // A gap between wide bars as in the other charts; narrow ones touch,
        // and none is thinner than a pixel.
        if (width >= 4) {
            // Each side loses (1 - BarShare) / 2 of the width, leaving BarShare of it centred on
            // the slot.
            const double gap = width * (1 - BarShare) / 2;
            left += gap;
            right -= gap;
        } else if (width < 1) {
            // A bar under a pixel wide is widened to exactly 1 px about its centre.
            left -= (1 - width) / 2;
            right = left + 1;
        }
        const QRectF box(QPointF(left, layout.y().toPixel(bar.depth)), QPointF(right, base));
        // The trimmed width decides the style, so bars from 1 to 4 px are filled solid.
        if (right - left >= 4) {
            painter.setPen(QPen(line, 1));
            painter.setBrush(fill);
            painter.drawRect(box.normalized());
        } else {
            // Bars of a pixel or less: see-through they would fade away.
            painter.fillRect(box.normalized(), line);
        }
    }
    painter.restore();
    // The frame is drawn after the clip is lifted, so its whole stroke shows over the bars' edges.
    painter.setPen(QPen(QColor::fromRgb(Ink), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(layout.plot());
}

void DrawLanes(QPainter &painter, const Arrangement &arranged, const design::RainEvent &event,
               const QStringList &labels)
{
    const QRectF &lanes = arranged.layout.lanes;
    const ChartLayout &bars = arranged.bars;
    const std::size_t count = event.windows.size();
    // Returning early also keeps the lane height from dividing by zero.
    if (count == 0)
        return;
    // This equals Arrange's lane height, since the lanes rectangle is laneHeight times the count.
    const double laneHeight = lanes.height() / static_cast<double>(count);
    painter.save();
    painter.setPen(QPen(QColor::fromRgb(MajorGrid), 1));
    // Vertical lines run through the lanes at each labelled x tick.
    for (const auto &tick : bars.x().ticks) {
        if (tick.text.isEmpty())
            continue;
        const double x = bars.x().toPixel(tick.value);
        painter.drawLine(QPointF(x, lanes.top()), QPointF(x, lanes.bottom()));
    }
    const QFont font = LaneFont(laneHeight);
    const std::size_t every = LabelEvery(laneHeight);
    const QColor marker = SeriesColour(MarkerColour);
    painter.setFont(font);
    for (std::size_t i = 0; i < count; ++i) {
        const design::WindowMaximum &w = event.windows[i];
        // The rows are ordered as in Arrange, so markers[i] lies in this lane.
        const double row = static_cast<double>(count - 1 - i);
        const double y = lanes.top() + (row + 0.5) * laneHeight;
        painter.setPen(QPen(QColor::fromRgb(Track), 1));
        painter.drawLine(QPointF(lanes.left(), y), QPointF(lanes.right(), y));
        if (w.found) {
            const QRectF &box = arranged.layout.markers[i];
            painter.setPen(Qt::NoPen);
            painter.setBrush(marker);
            // The corner radius is a quarter of the shorter side.
            const double radius = std::min(box.height(), box.width()) / 4;
            painter.drawRoundedRect(box, radius, radius);
            // Upright ends, so that windows of neighbouring lanes compare;
            // on a marker of a few pixels they would hide it.
            if (box.width() >= 2 * NarrowestMarker) {
                painter.setPen(QPen(marker, 1.2));
                const double reach = laneHeight * 0.42;
                painter.drawLine(QPointF(box.left(), y - reach), QPointF(box.left(), y + reach));
                painter.drawLine(QPointF(box.right(), y - reach), QPointF(box.right(), y + reach));
            }
        }
        // Labels start at window 0 and skip windows in between so they do not overlap.
        if (i % every != 0)
            continue;
        // Windows that were not found get a faint label.
        painter.setPen(QColor::fromRgb(w.found ? Ink : Faint));
        // Two spare pixels guard against clipping. The box is two lanes tall, centred on the lane,
        // and ends a Gap left of the lanes.
        const double width = TextWidth(font, labels[static_cast<qsizetype>(i)]) + 2;
        painter.drawText(QRectF(lanes.left() - Gap - width, y - laneHeight, width, 2 * laneHeight),
                         Qt::AlignRight | Qt::AlignVCenter, labels[static_cast<qsizetype>(i)]);
    }
    painter.restore();
}

void Draw(QPainter &painter, const QRectF &area, const design::RainEvent &event,
          const EventPicture &picture)
{
    // The arrangement is computed once and shared by every part drawn below.
    const Arrangement arranged = Arrange(event, picture, area);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(area, Qt::white);
    // The layers are drawn in order: axes and grid, then bars over them, then lanes, table and
    // title.
    DrawChart(painter, arranged.bars, picture.chart);
    DrawBars(painter, arranged.bars, picture.bars);
    DrawLanes(painter, arranged, event, picture.laneLabels);
    record::DrawTable(painter, arranged.layout.table, arranged.table, picture.table);

    painter.setFont(arranged.titleFont);
    painter.setPen(QColor::fromRgb(Ink));
    painter.drawText(QRectF(area.left() + Padding, area.top() + Padding, area.width() - 2 * Padding,
                            TextHeight(painter.font())),
                     Qt::AlignCenter, picture.title);
    painter.restore();
}

} // namespace

EventLayout LayOutEvent(const design::RainEvent &event, const QRectF &area)
{
    // The description is rebuilt from the event, and only the layout is kept.
    return Arrange(event, record::DescribeEvent(event), area).layout;
}

void DrawEvent(QPainter &painter, const QRectF &area, const design::RainEvent &event)
{
    Draw(painter, area, event, record::DescribeEvent(event));
}

design::Outcome<std::string> RenderEvent(const design::RainEvent &event, writers::Format format,
                                         QSize pixels)
{
    // A Failure is returned before any description is built when the event has no district, a step
    // under a minute, or no kept readings.
    if (event.district == nullptr || event.stepMinutes < 1 || event.series.empty())
        return design::Failure{"无法画出降雨过程：没有保留读数序列。"};
    // The description is built once, and each call of the lambda reuses it.
    const EventPicture picture = record::DescribeEvent(event);
    return RenderPicture(
        [&](QPainter &painter, const QRectF &area) { Draw(painter, area, event, picture); },
        picture.title, format, pixels);
}

} // namespace tavrelon::charts
