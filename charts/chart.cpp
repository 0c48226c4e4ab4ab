// The chart routine's painting: grid, series, axes, legend and title, in
// the places ChartLayout gives them (chart_layout.cpp).
#include "chart.h"

#include "chart_measure.h"
#include "style.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace tavrelon::charts {

using namespace style;

// Looks up the same StyleOf entry the painting uses, so a highlight matches the drawn series.
QColor SeriesColour(std::size_t index)
{
    return QColor::fromRgb(StyleOf(index).colour);
}

// An entry in chart.styles wins; a series past its end uses its own index, so with styles {3}
// series 0 takes style 3 and series 1 takes style 1.
std::size_t StyleIndex(const Chart &chart, std::size_t series)
{
    return series < chart.styles.size() ? chart.styles[series] : series;
}

namespace {

// Solid replaces the style's dash with a plain line; colour, width and joins stay the same either
// way.
QPen SeriesPen(const SeriesStyle &look, Strokes strokes)
{
    QPen pen(QColor::fromRgb(look.colour), LineWidth,
             strokes == Strokes::Solid ? Qt::SolidLine : PenStyleOf(look.dash), Qt::FlatCap,
             Qt::RoundJoin);
    return pen;
}

void DrawMarker(QPainter &painter, Marker marker, QPointF at, QRgb colour)
{
    if (marker == Marker::None)
        return;
    // Outline and fill share the series colour, so each marker is a solid shape.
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
        // The apex sits 1.2 half-sizes up, so the triangle is taller than it is wide; the diamond
        // below is stretched 1.3 times vertically.
        painter.drawPolygon(QPolygonF(
            {at + QPointF(0, -half * 1.2), at + QPointF(half, half), at + QPointF(-half, half)}));
        break;
    case Marker::Diamond:
        painter.drawPolygon(QPolygonF({at + QPointF(0, -half * 1.3), at + QPointF(half, 0),
                                       at + QPointF(0, half * 1.3), at + QPointF(-half, 0)}));
        break;
    // The cross is two strokes, so it takes a thicker 2-pixel pen instead of a fill.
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
        // Points that Plottable rejects on either axis scale are dropped, so the polyline joins
        // the surviving neighbours directly.
        if (Plottable(point.x(), layout.x().scale) && Plottable(point.y(), y.scale))
            pixels << layout.toPixel(point, side);
    }
    return pixels;
}

// Markers every MarkerSpacing pixels along x, each series starting at its
// own offset so that neighbouring curves do not stack their markers.
void DrawLineSeries(QPainter &painter, const QPolygonF &pixels, const SeriesStyle &look,
                    std::size_t index, std::size_t count, Strokes strokes)
{
    painter.setPen(SeriesPen(look, strokes));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(pixels);
    // The polyline is drawn first; the check guards pixels.front(), which an empty polygon lacks.
    if (pixels.isEmpty())
        return;
    // Staggers the first marker by series: with two series, series 0 starts 0.25 × MarkerSpacing
    // in and series 1 starts 0.75 × MarkerSpacing in.
    const double offset =
        MarkerSpacing * (static_cast<double>(index) + 0.5) / static_cast<double>(count);
    double next = pixels.front().x() + offset;
    for (const QPointF &pixel : pixels) {
        // Markers land only on data points: the first point at or past next gets one, and the
        // following marker is measured from that point.
        if (pixel.x() >= next) {
            DrawMarker(painter, look.marker, pixel, look.colour);
            next = pixel.x() + MarkerSpacing;
        }
    }
}

void DrawBarSeries(QPainter &painter, const QPolygonF &pixels, const AxisLayout &y,
                   const SeriesStyle &look)
{
    std::vector<double> xs;
    for (const QPointF &pixel : pixels)
        xs.push_back(pixel.x());
    std::sort(xs.begin(), xs.end());
    // Bar width comes from the closest pair of sorted x pixels, so neighbouring bars never
    // overlap.
    const double step = SmallestStep(xs);
    // When the step is not finite, bars fall back to 20 pixels wide.
    const double width = std::isfinite(step) ? step * BarShare : 20;
    // A log axis has no zero, so bars rise from its bottom pixel; a linear axis uses 0, or the
    // axis minimum when that is above 0.
    const double base = y.scale == AxisScale::Log ? y.pixelAtMin : y.toPixel(std::max(0.0, y.min));
    QColor fill = QColor::fromRgb(look.colour);
    fill.setAlphaF(BarOpacity);
    painter.setPen(QPen(QColor::fromRgb(look.colour), 1));
    painter.setBrush(fill);
    // normalized() turns a bar whose top is below its base, a negative value, into a proper
    // rectangle.
    for (const QPointF &pixel : pixels)
        painter.drawRect(
            QRectF(QPointF(pixel.x() - width / 2, pixel.y()), QPointF(pixel.x() + width / 2, base))
                .normalized());
}

void DrawSeries(QPainter &painter, const ChartLayout &layout, const Chart &chart, Strokes strokes)
{
    painter.save();
    // The clip keeps lines and bars outside the axis range from spilling over the axes; restore
    // removes it.
    painter.setClipRect(layout.plot());
    for (std::size_t i = 0; i < chart.series.size(); ++i) {
        const Series &series = chart.series[i];
        // Without a second axis every series uses the left one, whatever its side says.
        const YAxisSide side = chart.y2 ? series.side : YAxisSide::Left;
        const QPolygonF pixels = PixelPoints(layout, series, side);
        if (series.kind == SeriesKind::Bars)
            DrawBarSeries(painter, pixels, layout.y(side), StyleOf(StyleIndex(chart, i)));
        else
            DrawLineSeries(painter, pixels, StyleOf(StyleIndex(chart, i)), i, chart.series.size(),
                           strokes);
    }
    painter.restore();
}

void DrawGrid(QPainter &painter, const ChartLayout &layout)
{
    const QRectF &plot = layout.plot();
    for (const auto &tick : layout.x().ticks) {
        // An unlabelled tick gets the minor grid colour. Only the left y axis draws grid lines.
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
        // Minor ticks are half length, and each label is centred under its tick in a box 2 pixels
        // wider than the text.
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
    // -1 on the left makes ticks and labels point outward from the plot on either side.
    const double direction = onLeft ? -1 : 1;
    for (const auto &tick : axis.ticks) {
        const double y = axis.toPixel(tick.value);
        const double length = tick.text.isEmpty() ? TickLength / 2 : TickLength;
        painter.drawLine(QPointF(edge, y), QPointF(edge + direction * length, y));
        const double width = TextWidth(font, tick.text) + 2;
        const double textEdge = edge + direction * (TickLength + Gap);
        // Left labels end at textEdge and align right; right labels start there and align left.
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
    // After translating to the centre, the text box is centred on the origin, so the rotation
    // pivots on the title's middle.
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
        // Stacks below the tick labels: tick length, a gap, one tick-label height and another gap.
        const QRectF box(plot.left(),
                         plot.bottom() + TickLength + Gap + TextHeight(fonts.tick) + Gap,
                         plot.width(), titleHeight);
        painter.drawText(box, Qt::AlignCenter, chart.x.title);
    }
    if (!chart.y.title.isEmpty()) {
        // The left title sits at a fixed Padding from the area's edge, whatever the width of the
        // left tick labels.
        const QPointF centre(area.left() + Padding + titleHeight / 2, plot.center().y());
        DrawVerticalTitle(painter, chart.y.title, centre, plot.height(), true, fonts.axisTitle);
    }
    if (chart.y2 && !chart.y2->title.isEmpty()) {
        const double labels = WidestTick(fonts.tick, layout.y(YAxisSide::Right));
        // The right title is placed past the widest right tick label, measured with WidestTick.
        const QPointF centre(plot.right() + TickLength + Gap + labels + Gap + titleHeight / 2,
                             plot.center().y());
        DrawVerticalTitle(painter, chart.y2->title, centre, plot.height(), false, fonts.axisTitle);
    }
}

void DrawLegend(QPainter &painter, const ChartLayout &layout, const Chart &chart,
                const Fonts &fonts, Strokes strokes)
{
    const QRectF &box = layout.legend();
    // An empty legend rectangle from the layout means no legend is drawn.
    if (box.isEmpty())
        return;
    painter.setPen(QPen(QColor::fromRgb(MajorGrid), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    painter.setFont(fonts.legend);
    const double rowHeight = LegendRowHeight(fonts);
    for (std::size_t i = 0; i < chart.series.size(); ++i) {
        const SeriesStyle look = StyleOf(StyleIndex(chart, i));
        // Rows start half a Gap below the box top, each centred in its row: row 0 at top + Gap/2 +
        // rowHeight/2.
        const double y = box.top() + Gap / 2 + (static_cast<double>(i) + 0.5) * rowHeight;
        const QPointF from(box.left() + Gap, y);
        const QPointF to = from + QPointF(LegendSampleLength, 0);
        if (chart.series[i].kind == SeriesKind::Bars) {
            QColor fill = QColor::fromRgb(look.colour);
            fill.setAlphaF(BarOpacity);
            painter.setPen(QPen(QColor::fromRgb(look.colour), 1));
            painter.setBrush(fill);
            // A bar sample is half the sample length wide, centred in it, and two thirds of a row
            // tall.
            painter.drawRect(QRectF(from.x() + LegendSampleLength / 4, y - rowHeight / 3,
                                    LegendSampleLength / 2, rowHeight * 2 / 3));
        } else {
            painter.setPen(SeriesPen(look, strokes));
            painter.drawLine(from, to);
            DrawMarker(painter, look.marker, (from + to) / 2, look.colour);
        }
        painter.setPen(QColor::fromRgb(Ink));
        painter.drawText(
            QRectF(to.x() + Gap, y - rowHeight / 2, box.right() - to.x() - Gap, rowHeight),
            Qt::AlignLeft | Qt::AlignVCenter, chart.series[i].label);
    }
}

// The font, smaller where the text would run past the width: a long title
// on a narrow chart shows whole rather than cut at both ends.
QFont FittedFont(QFont font, const QString &text, double width)
{
    const double natural = TextWidth(font, text);
    // With a natural width of 300, room for 200 and pixel size 18, the size becomes floor(18 × 200
    // / 300) = 12; it never drops below 1, and no room at all leaves the font unchanged.
    if (natural > width && width > 0)
        font.setPixelSize(
            std::max(1, static_cast<int>(std::floor(font.pixelSize() * width / natural))));
    return font;
}

// Title and notes stack downward from Padding below the area top, each fitted to the width between
// the paddings.
void DrawTitle(QPainter &painter, const ChartLayout &layout, const Chart &chart, const Fonts &fonts)
{
    const QRectF &area = layout.area();
    const double width = area.width() - 2 * Padding;
    double top = area.top() + Padding;
    if (!chart.title.isEmpty()) {
        painter.setFont(FittedFont(fonts.title, chart.title, width));
        painter.setPen(QColor::fromRgb(Ink));
        painter.drawText(
            QRectF(area.left() + Padding, top, area.width() - 2 * Padding, TextHeight(fonts.title)),
            Qt::AlignCenter, chart.title);
        // Only the title is followed by a Gap; the notes sit directly under one another.
        top += TextHeight(fonts.title) + Gap;
    }
    painter.setPen(QColor::fromRgb(Faint));
    for (const QString &note : chart.notes) {
        painter.setFont(FittedFont(fonts.note, note, width));
        painter.drawText(
            QRectF(area.left() + Padding, top, area.width() - 2 * Padding, TextHeight(fonts.note)),
            Qt::AlignCenter, note);
        top += TextHeight(fonts.note);
    }
}

} // namespace

// Builds a fresh layout from chart and area, the same mapping a widget gets by building
// ChartLayout on that rectangle.
void DrawChart(QPainter &painter, const QRectF &area, const Chart &chart, Strokes strokes)
{
    DrawChart(painter, ChartLayout(chart, area), chart, strokes);
}

// Order sets overlap: grid under series, frame and ticks over them, legend box above all of these,
// title last. Saving and restoring keeps the caller's painter state unchanged.
void DrawChart(QPainter &painter, const ChartLayout &layout, const Chart &chart, Strokes strokes)
{
    const Fonts fonts;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(layout.area(), Qt::white);
    DrawGrid(painter, layout);
    DrawSeries(painter, layout, chart, strokes);
    DrawAxes(painter, layout, chart, fonts);
    DrawLegend(painter, layout, chart, fonts, strokes);
    DrawTitle(painter, layout, chart, fonts);
    painter.restore();
}

} // namespace tavrelon::charts
