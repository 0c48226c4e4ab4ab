#include "chart.h"

#include "ticks.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace tavrelon::charts {
namespace {

// Lengths in pixels of the painter's coordinates.
constexpr double Padding = 12;
constexpr double Gap = 6;
constexpr double TickLength = 5;
constexpr double LineWidth = 2;
constexpr double MarkerSize = 7;
constexpr double MarkerSpacing = 64;
constexpr double LegendSampleLength = 40;
constexpr double BarShare = 0.8; // of the distance between neighbouring bars

constexpr QRgb Ink = 0xff000000;
constexpr QRgb MajorGrid = 0xffd0d0d0;
constexpr QRgb MinorGrid = 0xffececec;

enum class Marker { None, Circle, Square, Triangle, Diamond, Cross };

// Colours apart in hue and in lightness, and each with its own pairing of
// dash and marker, so the series stay apart on a greyscale print.
struct SeriesStyle {
    QRgb colour;
    Qt::PenStyle dash;
    Marker marker;
};

constexpr std::array<SeriesStyle, 12> SeriesStyles = {{
    {0xff0072b2, Qt::SolidLine, Marker::Triangle},
    {0xffd55e00, Qt::DashLine, Marker::Circle},
    {0xff009e73, Qt::DotLine, Marker::Square},
    {0xffcc79a7, Qt::DashDotLine, Marker::Triangle},
    {0xffe69f00, Qt::SolidLine, Marker::Diamond},
    {0xff56b4e9, Qt::DashDotDotLine, Marker::Cross},
    {0xff000000, Qt::SolidLine, Marker::Circle},
    {0xff8c564b, Qt::DotLine, Marker::Triangle},
    {0xff7f7f7f, Qt::DashDotLine, Marker::Square},
    {0xffb8860b, Qt::DashLine, Marker::Diamond},
    {0xff6a3d9a, Qt::SolidLine, Marker::Square},
    {0xff17808a, Qt::DashDotDotLine, Marker::Triangle},
}};

const SeriesStyle &StyleOf(std::size_t index)
{
    return SeriesStyles[index % SeriesStyles.size()];
}

// 微软雅黑 is what the forms ask for; the application substitutes a CJK face
// installed here.
QFont ChartFont(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

struct Fonts {
    QFont title = ChartFont(17, true);
    QFont axisTitle = ChartFont(14);
    QFont tick = ChartFont(12);
    QFont legend = ChartFont(13);
};

double TextWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

double TextHeight(const QFont &font)
{
    return QFontMetricsF(font).height();
}

double WidestTick(const QFont &font, const AxisLayout &axis)
{
    double widest = 0;
    for (const auto &tick : axis.ticks)
        widest = std::max(widest, TextWidth(font, tick.text));
    return widest;
}

int LabelledTicks(const AxisLayout &axis)
{
    return static_cast<int>(std::count_if(axis.ticks.begin(), axis.ticks.end(),
                                          [](const auto &tick) { return !tick.text.isEmpty(); }));
}

bool Plottable(double value, AxisScale scale)
{
    return std::isfinite(value) && (scale == AxisScale::Linear || value > 0);
}

bool OnSide(const Chart &chart, const Series &series, YAxisSide side)
{
    const YAxisSide actual = chart.y2 ? series.side : YAxisSide::Left;
    return actual == side;
}

double SmallestStep(const std::vector<double> &sorted)
{
    double step = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i] > sorted[i - 1])
            step = std::min(step, sorted[i] - sorted[i - 1]);
    }
    return step;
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
        const double step = SmallestStep(xs);
        if (series.kind == SeriesKind::Bars && std::isfinite(step) &&
            chart.x.scale == AxisScale::Linear) {
            low -= step / 2;
            high += step / 2;
        }
        extent = extent ? AxisRange{std::min(extent->min, low), std::max(extent->max, high)}
                        : AxisRange{low, high};
    }
    return extent;
}

std::optional<AxisRange> YExtent(const Chart &chart, const Axis &axis, YAxisSide side)
{
    std::optional<AxisRange> extent;
    const auto include = [&](double value) {
        extent = extent ? AxisRange{std::min(extent->min, value), std::max(extent->max, value)}
                        : AxisRange{value, value};
    };
    for (const Series &series : chart.series) {
        if (!OnSide(chart, series, side))
            continue;
        for (const QPointF &point : series.points) {
            if (Plottable(point.y(), axis.scale) && Plottable(point.x(), chart.x.scale))
                include(point.y());
        }
        if (series.kind == SeriesKind::Bars && axis.scale == AxisScale::Linear && extent)
            include(0);
    }
    return extent;
}

AxisLayout LinearAxis(const Axis &axis, std::optional<AxisRange> extent, int maxLabels)
{
    AxisLayout layout;
    const AxisRange wanted = axis.range.value_or(extent.value_or(AxisRange{0, 1}));
    const LinearScale scale = NiceLinearScale(wanted.min, wanted.max, maxLabels);
    layout.min = axis.range ? axis.range->min : scale.min;
    layout.max = axis.range ? axis.range->max : scale.max;
    const double slack = scale.step * 1e-9;
    for (const double value : LinearTicks(scale)) {
        if (value >= layout.min - slack && value <= layout.max + slack)
            layout.ticks.push_back({value, QString::fromStdString(TickText(value, scale.step))});
    }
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
                     double pixelAtMin, double pixelAtMax)
{
    AxisLayout layout = axis.scale == AxisScale::Log ? LogAxis(axis, extent, maxLabels)
                                                     : LinearAxis(axis, extent, maxLabels);
    layout.pixelAtMin = pixelAtMin;
    layout.pixelAtMax = pixelAtMax;
    return layout;
}

// As many labels as fit along a vertical axis of this length.
int VerticalLabelRoom(double length, const QFont &font)
{
    return std::max(2, static_cast<int>(length / (TextHeight(font) * 2.2)));
}

// Fewer labels until the widest of them fits its share of the width.
AxisLayout HorizontalAxis(const Axis &axis, std::optional<AxisRange> extent, double left,
                          double right, const QFont &font)
{
    const double length = right - left;
    int room = std::max(2, static_cast<int>(length / 50));
    for (;;) {
        AxisLayout layout = BuildAxis(axis, extent, room, left, right);
        const double share = length / std::max(1, LabelledTicks(layout) - 1);
        if (WidestTick(font, layout) + 2 * Gap <= share || room <= 2)
            return layout;
        --room;
    }
}

double LegendWidth(const Chart &chart, const Fonts &fonts)
{
    if (chart.series.empty())
        return 0;
    double widest = 0;
    for (const Series &series : chart.series)
        widest = std::max(widest, TextWidth(fonts.legend, series.label));
    return Gap + LegendSampleLength + Gap + widest + Gap;
}

double LegendRowHeight(const Fonts &fonts)
{
    return TextHeight(fonts.legend) * 1.3;
}

} // namespace

QColor SeriesColour(std::size_t index)
{
    return QColor::fromRgb(StyleOf(index).colour);
}

double AxisLayout::toPixel(double value) const
{
    const double share = scale == AxisScale::Log ? std::log10(value / min) / std::log10(max / min)
                                                 : (value - min) / (max - min);
    return pixelAtMin + share * (pixelAtMax - pixelAtMin);
}

double AxisLayout::toValue(double pixel) const
{
    const double share = (pixel - pixelAtMin) / (pixelAtMax - pixelAtMin);
    return scale == AxisScale::Log ? min * std::pow(max / min, share) : min + share * (max - min);
}

ChartLayout::ChartLayout(const Chart &chart, const QRectF &area) : area_(area)
{
    const Fonts fonts;
    const double tickHeight = TextHeight(fonts.tick);
    const double axisTitleHeight = TextHeight(fonts.axisTitle);

    double top = area.top() + Padding + tickHeight / 2;
    if (!chart.title.isEmpty())
        top += TextHeight(fonts.title) + Gap;
    double bottom = area.bottom() - Padding - TickLength - Gap - tickHeight;
    if (!chart.x.title.isEmpty())
        bottom -= axisTitleHeight + Gap;

    const int yRoom = VerticalLabelRoom(bottom - top, fonts.tick);
    y_ = BuildAxis(chart.y, YExtent(chart, chart.y, YAxisSide::Left), yRoom, bottom, top);
    double left = area.left() + Padding + WidestTick(fonts.tick, y_) + Gap + TickLength;
    if (!chart.y.title.isEmpty())
        left += axisTitleHeight + Gap;

    double right = area.right() - Padding;
    const double legendWidth = LegendWidth(chart, fonts);
    right -= legendWidth;
    if (chart.y2) {
        y2_ = BuildAxis(*chart.y2, YExtent(chart, *chart.y2, YAxisSide::Right), yRoom, bottom, top);
        right -= TickLength + Gap + WidestTick(fonts.tick, *y2_) + Gap;
        if (!chart.y2->title.isEmpty())
            right -= axisTitleHeight + Gap;
    } else {
        right -= Gap; // room for half of the last x label
    }
    right = std::max(right, left + 1);
    bottom = std::max(bottom, top + 1);

    x_ = HorizontalAxis(chart.x, XExtent(chart), left, right, fonts.tick);
    plot_ = QRectF(QPointF(left, top), QPointF(right, bottom));
    const double legendHeight =
        static_cast<double>(chart.series.size()) * LegendRowHeight(fonts) + Gap;
    legend_ = QRectF(area.right() - Padding - legendWidth + Gap, top, legendWidth - Gap,
                     chart.series.empty() ? 0 : legendHeight);
}

const AxisLayout &ChartLayout::y(YAxisSide side) const
{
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

namespace {

QPen SeriesPen(const SeriesStyle &style)
{
    QPen pen(QColor::fromRgb(style.colour), LineWidth, style.dash, Qt::FlatCap, Qt::RoundJoin);
    return pen;
}

void DrawMarker(QPainter &painter, Marker marker, QPointF at, QRgb colour)
{
    if (marker == Marker::None)
        return;
    const double half = MarkerSize / 2;
    painter.setPen(QPen(QColor::fromRgb(colour), 1.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(QColor::fromRgb(colour));
    switch (marker) {
    case Marker::Circle:
        painter.drawEllipse(at, half, half);
        break;
    case Marker::Square:
        painter.drawRect(QRectF(at.x() - half, at.y() - half, MarkerSize, MarkerSize));
        break;
    case Marker::Triangle:
        painter.drawPolygon(QPolygonF(
            {at + QPointF(0, -half * 1.2), at + QPointF(half, half), at + QPointF(-half, half)}));
        break;
    case Marker::Diamond:
        painter.drawPolygon(QPolygonF({at + QPointF(0, -half * 1.3), at + QPointF(half, 0),
                                       at + QPointF(0, half * 1.3), at + QPointF(-half, 0)}));
        break;
    case Marker::Cross:
        painter.setPen(QPen(QColor::fromRgb(colour), 2));
        painter.drawLine(at + QPointF(-half, -half), at + QPointF(half, half));
        painter.drawLine(at + QPointF(-half, half), at + QPointF(half, -half));
        break;
    case Marker::None:
        break;
    }
}

QPolygonF PixelPoints(const ChartLayout &layout, const Series &series, YAxisSide side)
{
    QPolygonF pixels;
    const AxisLayout &y = layout.y(side);
    for (const QPointF &point : series.points) {
        if (Plottable(point.x(), layout.x().scale) && Plottable(point.y(), y.scale))
            pixels << layout.toPixel(point, side);
    }
    return pixels;
}

// Markers every MarkerSpacing pixels along x, each series starting at its
// own offset so that neighbouring curves do not stack their markers.
void DrawLineSeries(QPainter &painter, const QPolygonF &pixels, const SeriesStyle &style,
                    std::size_t index, std::size_t count)
{
    painter.setPen(SeriesPen(style));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(pixels);
    if (pixels.isEmpty())
        return;
    const double offset =
        MarkerSpacing * (static_cast<double>(index) + 0.5) / static_cast<double>(count);
    double next = pixels.front().x() + offset;
    for (const QPointF &pixel : pixels) {
        if (pixel.x() >= next) {
            DrawMarker(painter, style.marker, pixel, style.colour);
            next = pixel.x() + MarkerSpacing;
        }
    }
}

void DrawBarSeries(QPainter &painter, const QPolygonF &pixels, const AxisLayout &y,
                   const SeriesStyle &style)
{
    std::vector<double> xs;
    for (const QPointF &pixel : pixels)
        xs.push_back(pixel.x());
    std::sort(xs.begin(), xs.end());
    const double step = SmallestStep(xs);
    const double width = std::isfinite(step) ? step * BarShare : 20;
    const double base = y.scale == AxisScale::Log ? y.pixelAtMin : y.toPixel(std::max(0.0, y.min));
    QColor fill = QColor::fromRgb(style.colour);
    fill.setAlphaF(0.55);
    painter.setPen(QPen(QColor::fromRgb(style.colour), 1));
    painter.setBrush(fill);
    for (const QPointF &pixel : pixels)
        painter.drawRect(
            QRectF(QPointF(pixel.x() - width / 2, pixel.y()), QPointF(pixel.x() + width / 2, base))
                .normalized());
}

void DrawSeries(QPainter &painter, const ChartLayout &layout, const Chart &chart)
{
    painter.save();
    painter.setClipRect(layout.plot());
    for (std::size_t i = 0; i < chart.series.size(); ++i) {
        const Series &series = chart.series[i];
        const YAxisSide side = chart.y2 ? series.side : YAxisSide::Left;
        const QPolygonF pixels = PixelPoints(layout, series, side);
        if (series.kind == SeriesKind::Bars)
            DrawBarSeries(painter, pixels, layout.y(side), StyleOf(i));
        else
            DrawLineSeries(painter, pixels, StyleOf(i), i, chart.series.size());
    }
    painter.restore();
}

void DrawGrid(QPainter &painter, const ChartLayout &layout)
{
    const QRectF &plot = layout.plot();
    for (const auto &tick : layout.x().ticks) {
        painter.setPen(QPen(QColor::fromRgb(tick.text.isEmpty() ? MinorGrid : MajorGrid), 1));
        const double x = layout.x().toPixel(tick.value);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    for (const auto &tick : layout.y().ticks) {
        painter.setPen(QPen(QColor::fromRgb(tick.text.isEmpty() ? MinorGrid : MajorGrid), 1));
        const double y = layout.y().toPixel(tick.value);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
}

void DrawXTicks(QPainter &painter, const ChartLayout &layout, const QFont &font)
{
    const double tickHeight = TextHeight(font);
    const double bottom = layout.plot().bottom();
    for (const auto &tick : layout.x().ticks) {
        const double x = layout.x().toPixel(tick.value);
        const double length = tick.text.isEmpty() ? TickLength / 2 : TickLength;
        painter.drawLine(QPointF(x, bottom), QPointF(x, bottom + length));
        const double width = TextWidth(font, tick.text) + 2;
        painter.drawText(QRectF(x - width / 2, bottom + TickLength + Gap / 2, width, tickHeight),
                         Qt::AlignCenter, tick.text);
    }
}

void DrawYTicks(QPainter &painter, const AxisLayout &axis, double edge, bool onLeft,
                const QFont &font)
{
    const double tickHeight = TextHeight(font);
    const double direction = onLeft ? -1 : 1;
    for (const auto &tick : axis.ticks) {
        const double y = axis.toPixel(tick.value);
        const double length = tick.text.isEmpty() ? TickLength / 2 : TickLength;
        painter.drawLine(QPointF(edge, y), QPointF(edge + direction * length, y));
        const double width = TextWidth(font, tick.text) + 2;
        const double textEdge = edge + direction * (TickLength + Gap);
        const QRectF box(onLeft ? textEdge - width : textEdge, y - tickHeight / 2, width,
                         tickHeight);
        painter.drawText(box, (onLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                         tick.text);
    }
}

// A vertical axis title reads upwards on the left and downwards on the right.
void DrawVerticalTitle(QPainter &painter, const QString &title, QPointF centre, double length,
                       bool onLeft, const QFont &font)
{
    const double height = TextHeight(font);
    painter.save();
    painter.translate(centre);
    painter.rotate(onLeft ? -90 : 90);
    painter.drawText(QRectF(-length / 2, -height / 2, length, height), Qt::AlignCenter, title);
    painter.restore();
}

void DrawAxes(QPainter &painter, const ChartLayout &layout, const Chart &chart, const Fonts &fonts)
{
    const QRectF &plot = layout.plot();
    const QRectF &area = layout.area();
    painter.setPen(QPen(QColor::fromRgb(Ink), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);

    painter.setFont(fonts.tick);
    DrawXTicks(painter, layout, fonts.tick);
    DrawYTicks(painter, layout.y(), plot.left(), true, fonts.tick);
    if (layout.hasY2())
        DrawYTicks(painter, layout.y(YAxisSide::Right), plot.right(), false, fonts.tick);

    painter.setFont(fonts.axisTitle);
    const double titleHeight = TextHeight(fonts.axisTitle);
    if (!chart.x.title.isEmpty()) {
        const QRectF box(plot.left(),
                         plot.bottom() + TickLength + Gap + TextHeight(fonts.tick) + Gap,
                         plot.width(), titleHeight);
        painter.drawText(box, Qt::AlignCenter, chart.x.title);
    }
    if (!chart.y.title.isEmpty()) {
        const QPointF centre(area.left() + Padding + titleHeight / 2, plot.center().y());
        DrawVerticalTitle(painter, chart.y.title, centre, plot.height(), true, fonts.axisTitle);
    }
    if (chart.y2 && !chart.y2->title.isEmpty()) {
        const double labels = WidestTick(fonts.tick, layout.y(YAxisSide::Right));
        const QPointF centre(plot.right() + TickLength + Gap + labels + Gap + titleHeight / 2,
                             plot.center().y());
        DrawVerticalTitle(painter, chart.y2->title, centre, plot.height(), false, fonts.axisTitle);
    }
}

void DrawLegend(QPainter &painter, const ChartLayout &layout, const Chart &chart,
                const Fonts &fonts)
{
    const QRectF &box = layout.legend();
    if (box.isEmpty())
        return;
    painter.setPen(QPen(QColor::fromRgb(MajorGrid), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    painter.setFont(fonts.legend);
    const double rowHeight = LegendRowHeight(fonts);
    for (std::size_t i = 0; i < chart.series.size(); ++i) {
        const SeriesStyle &style = StyleOf(i);
        const double y = box.top() + Gap / 2 + (static_cast<double>(i) + 0.5) * rowHeight;
        const QPointF from(box.left() + Gap, y);
        const QPointF to = from + QPointF(LegendSampleLength, 0);
        if (chart.series[i].kind == SeriesKind::Bars) {
            QColor fill = QColor::fromRgb(style.colour);
            fill.setAlphaF(0.55);
            painter.setPen(QPen(QColor::fromRgb(style.colour), 1));
            painter.setBrush(fill);
            painter.drawRect(QRectF(from.x() + LegendSampleLength / 4, y - rowHeight / 3,
                                    LegendSampleLength / 2, rowHeight * 2 / 3));
        } else {
            painter.setPen(SeriesPen(style));
            painter.drawLine(from, to);
            DrawMarker(painter, style.marker, (from + to) / 2, style.colour);
        }
        painter.setPen(QColor::fromRgb(Ink));
        painter.drawText(
            QRectF(to.x() + Gap, y - rowHeight / 2, box.right() - to.x() - Gap, rowHeight),
            Qt::AlignLeft | Qt::AlignVCenter, chart.series[i].label);
    }
}

void DrawTitle(QPainter &painter, const ChartLayout &layout, const Chart &chart, const Fonts &fonts)
{
    if (chart.title.isEmpty())
        return;
    const QRectF &area = layout.area();
    painter.setFont(fonts.title);
    painter.setPen(QColor::fromRgb(Ink));
    painter.drawText(QRectF(area.left() + Padding, area.top() + Padding, area.width() - 2 * Padding,
                            TextHeight(fonts.title)),
                     Qt::AlignCenter, chart.title);
}

} // namespace

void DrawChart(QPainter &painter, const QRectF &area, const Chart &chart)
{
    const Fonts fonts;
    const ChartLayout layout(chart, area);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(area, Qt::white);
    DrawGrid(painter, layout);
    DrawSeries(painter, layout, chart);
    DrawAxes(painter, layout, chart, fonts);
    DrawLegend(painter, layout, chart, fonts);
    DrawTitle(painter, layout, chart, fonts);
    painter.restore();
}

} // namespace tavrelon::charts
