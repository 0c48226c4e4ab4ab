#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

// A chart as plain data, and the one routine that paints it onto any
// QPainter: the screen, a PNG image, an SVG or a PDF page.
namespace tavrelon::charts {

enum class AxisScale { Linear, Log };

struct AxisRange {
    double min;
    double max;
};

// An x axis of clock time: a value v is the time origin + v × unit seconds
// of the record's clock, and the ticks fall on round clock times.
struct ClockTime {
    std::int64_t origin;
    std::int64_t unitSeconds;
};

struct Axis {
    QString title; // with its unit: "历时 t（分钟）"
    AxisScale scale = AxisScale::Linear;
    std::optional<AxisRange> range; // else from the data, widened to tick values
};

enum class SeriesKind { Line, Bars };
enum class YAxisSide { Left, Right };

struct Series {
    QString label;
    std::vector<QPointF> points; // data coordinates
    SeriesKind kind = SeriesKind::Line;
    YAxisSide side = YAxisSide::Left; // Right needs Chart::y2
};

struct Chart {
    QString title;
    Axis x;
    Axis y;
    std::optional<Axis> y2;
    std::vector<Series> series; // the legend lists them in this order
    QStringList notes;          // under the title, one line each: what the picture rests on
    // Each series' place in the style sequence (style::StyleOf), for series
    // that keep their looks whatever else is drawn; where there is none, the
    // series' own place in the chart.
    std::vector<std::size_t> styles;
    // x as clock time, over x's range (which it needs).
    std::optional<ClockTime> xClock;
};

// What one axis shows: its range, its ticks and how values map to pixels.
struct AxisLayout {
    AxisScale scale = AxisScale::Linear;
    double min = 0;
    double max = 1;
    double pixelAtMin = 0; // left end of x, bottom end of y
    double pixelAtMax = 1;
    struct Tick {
        double value;
        QString text; // empty for an unlabelled (minor) tick
    };
    std::vector<Tick> ticks;

    double toPixel(double value) const;
    double toValue(double pixel) const;
};

// For a picture that draws beside the plot, as the gauge record's lanes
// above it and their labels left of it: where the plot's top edge goes, and
// the least room between the area's left edge and the plot.
struct PlotPlacement {
    double top;
    double leastLeft;
};

// The geometry of a chart in an area: where the plot sits and how data maps
// to pixels. A widget computes it for its own rectangle to hit-test the
// pointer with exactly the mapping DrawChart painted with.
class ChartLayout {
public:
    ChartLayout(const Chart &chart, const QRectF &area);
    // The area moves to give the plot its placement; ChartLayout(chart,
    // area()) then lays the chart out the same.
    ChartLayout(const Chart &chart, const QRectF &area, const PlotPlacement &placement);

    const QRectF &area() const { return area_; }
    const QRectF &plot() const { return plot_; }
    const QRectF &legend() const { return legend_; }
    const AxisLayout &x() const { return x_; }
    const AxisLayout &y(YAxisSide side = YAxisSide::Left) const;
    bool hasY2() const { return y2_.has_value(); }

    QPointF toPixel(QPointF value, YAxisSide side = YAxisSide::Left) const;
    QPointF toValue(QPointF pixel, YAxisSide side = YAxisSide::Left) const;

private:
    ChartLayout(const Chart &chart, const QRectF &area, std::optional<PlotPlacement> placement);

    QRectF area_;
    QRectF plot_;
    QRectF legend_;
    AxisLayout x_;
    AxisLayout y_;
    std::optional<AxisLayout> y2_;
};

// The colour of the style at this place in the sequence, for a widget that
// highlights a series.
QColor SeriesColour(std::size_t index);

// The place in the style sequence of the chart's series at this index.
std::size_t StyleIndex(const Chart &chart, std::size_t series);

// How the lines of series are stroked. Printed and exported, each series
// keeps its dash; a screen, which shows colour and repaints at every change,
// may draw them solid, for Qt's dash stroker takes most of a repaint. The
// markers and colours stay, so the series stay apart either way.
enum class Strokes { AsStyled, Solid };

// Paints the whole chart (background, title, axes, series, legend) into
// area, in the painter's current coordinates taken as pixels.
void DrawChart(QPainter &painter, const QRectF &area, const Chart &chart,
               Strokes strokes = Strokes::AsStyled);

// The same into the layout's area, for a picture that has laid it out.
void DrawChart(QPainter &painter, const ChartLayout &layout, const Chart &chart,
               Strokes strokes = Strokes::AsStyled);

} // namespace tavrelon::charts
