#include "event_chart.h"

#include "ticks.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace tavrelon::charts {
namespace {

constexpr std::int64_t SecondsPerMinute = 60;
constexpr std::int64_t SecondsPerHour = 3600;
constexpr std::int64_t SecondsPerDay = 86400;
constexpr std::int64_t MinutesPerDay = 1440;

// More bars than this are thinner than a pixel at the usual sizes.
constexpr std::int64_t MostBars = 600;
// Beyond these spans minutes, then hours, make unreadably long tick labels.
constexpr std::int64_t LongestMinuteAxis = 12 * SecondsPerHour;
constexpr std::int64_t LongestHourAxis = 10 * SecondsPerDay;

// Lengths in pixels, matching the chart routine's.
constexpr double Padding = 12;
constexpr double Gap = 6;
constexpr double TitleSize = 17;
constexpr double SmallestTitleSize = 10;
constexpr double LabelSize = 12;
constexpr double CaptionSize = 14;
constexpr double NoteSize = 11;
constexpr double SmallestLabelSize = 7;
constexpr double SmallestTableSize = 5; // a small picture keeps its bars before its type
constexpr double LargestLane = 17;
constexpr double SmallestLane = 5;
constexpr double LaneShare = 0.3;    // of the height beside the title at most
constexpr double MarkerShare = 0.56; // of a lane's height
constexpr double NarrowestMarker = 4;
constexpr double CellPadding = 6;
constexpr double SmallestBesideChart = 360;

constexpr QRgb Ink = 0xff000000;
constexpr QRgb Faint = 0xff707070;
constexpr QRgb MajorGrid = 0xffd0d0d0;
constexpr QRgb Track = 0xffe4e4e4;
constexpr QRgb RowShade = 0xfff2f2f2;
constexpr std::size_t BarColour = 0;    // the chart routine's first series colour
constexpr std::size_t MarkerColour = 1; // its second, unlike it in hue and lightness

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Timestamp(std::int64_t seconds)
{
    return Text(design::TimestampText(seconds));
}

QString Minutes(int minutes)
{
    return QString::number(minutes) + QStringLiteral(" 分钟");
}

QFont PictureFont(double pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setBold(bold);
    return font;
}

double TextWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

double TextHeight(const QFont &font)
{
    return QFontMetricsF(font).height();
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    return -FloorDiv(-a, b);
}

// Bars of a round length read as "per 10 minutes", "per day".
bool RoundMinutes(std::int64_t minutes)
{
    constexpr std::array<std::int64_t, 13> round = {2,  3,   5,   10,  15,  20, 30,
                                                    60, 120, 180, 240, 360, 720};
    return std::find(round.begin(), round.end(), minutes) != round.end() ||
           minutes % MinutesPerDay == 0;
}

int BinSteps(std::int64_t steps, int stepMinutes)
{
    if (steps <= MostBars)
        return 1;
    const std::int64_t needed = CeilDiv(steps, MostBars);
    for (std::int64_t k = needed; k <= 2 * needed; ++k) {
        if (RoundMinutes(k * stepMinutes))
            return static_cast<int>(k);
    }
    return static_cast<int>(needed);
}

std::int64_t StepSeconds(const design::RainEvent &event)
{
    return std::max<std::int64_t>(event.stepMinutes, 1) * SecondsPerMinute;
}

// The step a reading's depth fell in starts here.
std::int64_t StepStart(const design::RainEvent &event, std::int64_t time)
{
    return event.label == design::DepthLabel::End ? time - StepSeconds(event) : time;
}

// Where the record's steps start within a step of the clock; bars of several
// steps start at a round clock time shifted by this.
std::int64_t Phase(const design::RainEvent &event)
{
    const std::int64_t step = StepSeconds(event);
    const std::int64_t start = StepStart(event, event.first);
    return start - FloorDiv(start, step) * step;
}

QString PerBar(std::int64_t minutes)
{
    if (minutes % MinutesPerDay == 0)
        return minutes == MinutesPerDay ? QStringLiteral("每天")
                                        : QStringLiteral("每 %1 天").arg(minutes / MinutesPerDay);
    if (minutes % 60 == 0)
        return minutes == 60 ? QStringLiteral("每小时")
                             : QStringLiteral("每 %1 小时").arg(minutes / 60);
    return QStringLiteral("每 %1 分钟").arg(minutes);
}

struct XUnit {
    std::int64_t seconds;
    QString name;
};

XUnit UnitOf(const EventSpan &span)
{
    const std::int64_t length = span.to - span.from;
    if (length <= LongestMinuteAxis)
        return {SecondsPerMinute, QStringLiteral("分钟")};
    if (length <= LongestHourAxis)
        return {SecondsPerHour, QStringLiteral("小时")};
    return {SecondsPerDay, QStringLiteral("天")};
}

struct Bar {
    double from; // along x, in the axis unit
    double to;
    double depth; // mm
};

// The readings in the span, summed per bar; bars of only empty readings are
// left out, so gaps in the record stay gaps.
std::vector<Bar> Bars(const design::RainEvent &event, const EventSpan &span, const XUnit &unit)
{
    const std::int64_t step = StepSeconds(event);
    const std::int64_t bin = step * span.binSteps;
    const std::int64_t phase = Phase(event);
    const auto along = [&](std::int64_t seconds) {
        return static_cast<double>(seconds - span.from) / static_cast<double>(unit.seconds);
    };
    std::vector<Bar> bars;
    std::optional<std::int64_t> open;
    double depth = 0;
    const auto close = [&] {
        if (open)
            bars.push_back(
                {along(std::max(*open, span.from)), along(std::min(*open + bin, span.to)), depth});
    };
    for (const design::Reading &reading : event.series) {
        const std::int64_t start = StepStart(event, reading.time);
        if (std::isnan(reading.depth) || start < span.from || start >= span.to)
            continue;
        const std::int64_t binStart = phase + FloorDiv(start - phase, bin) * bin;
        if (open != binStart) {
            close();
            open = binStart;
            depth = 0;
        }
        depth += reading.depth;
    }
    close();
    return bars;
}

Chart BarsChart(const design::RainEvent &event, const EventSpan &span, const std::vector<Bar> &bars)
{
    const XUnit unit = UnitOf(span);
    Chart chart;
    chart.x = {
        QStringLiteral("时间（自 ") + Timestamp(span.from) + QStringLiteral(" 起，") + unit.name +
            QStringLiteral("）"),
        AxisScale::Linear,
        AxisRange{0, static_cast<double>(span.to - span.from) / static_cast<double>(unit.seconds)}};
    double highest = 0;
    for (const Bar &bar : bars)
        highest = std::max(highest, bar.depth);
    // A little headroom so that the tallest bar does not run into the frame.
    const LinearScale y = NiceLinearScale(0, highest > 0 ? highest * 1.04 : 1, 6);
    chart.y = {QStringLiteral("雨量（毫米/") +
                   PerBar(std::int64_t{span.binSteps} * event.stepMinutes) + QStringLiteral("）"),
               AxisScale::Linear, AxisRange{0, y.max}};
    return chart;
}

// The columns of the maxima table the picture has room for: duration,
// depth, start, mm/h and return period.
constexpr std::array<std::size_t, 5> ShownColumns = {0, 1, 2, 4, 6};
constexpr std::size_t StartColumn = 2;

// The table's texts: the same as every other front end writes.
struct TableText {
    static constexpr std::size_t Columns = ShownColumns.size();
    std::array<std::array<QString, 2>, Columns> header; // name, then unit
    std::vector<std::array<QString, Columns>> rows;
    QStringList notes;
};

const QString &None()
{
    static const QString none = QStringLiteral("—");
    return none;
}

TableText TableOf(const design::RainEvent &event)
{
    TableText table;
    for (std::size_t c = 0; c < TableText::Columns; ++c) {
        // The unit on a line of its own keeps the columns narrow.
        const QString name = Text(design::EventColumns[ShownColumns[c]]);
        const auto unit = name.indexOf(QStringLiteral("（"));
        table.header[c] = unit < 0 ? std::array<QString, 2>{name, QString()}
                                   : std::array<QString, 2>{name.left(unit), name.mid(unit)};
    }
    bool missing = false;
    bool outside = false;
    bool extrapolated = false;
    for (const design::WindowMaximum &w : event.windows) {
        const auto cells = design::EventRow(w);
        auto &row = table.rows.emplace_back();
        for (std::size_t c = 0; c < TableText::Columns; ++c) {
            const std::string &cell = cells[ShownColumns[c]];
            row[c] = cell.empty() ? None() : Text(cell);
        }
        missing |= !w.found;
        outside |= w.found && w.period.side != design::PeriodSide::Within && !w.period.extrapolated;
        extrapolated |= w.found && w.period.extrapolated;
    }
    if (missing)
        table.notes << QStringLiteral("“—”：记录中没有不含缺测的完整窗口。");
    if (outside)
        table.notes << QStringLiteral("“<”“>”：超出公式适用的重现期范围。");
    if (extrapolated)
        table.notes << QStringLiteral("“~”：公式外推值。");
    return table;
}

struct TableGeometry {
    QFont caption;
    QFont bold;
    QFont body;
    QFont note;
    std::array<double, TableText::Columns> widths{};
    double captionHeight = 0;
    double headerHeight = 0;
    double rowHeight = 0;
    double notesHeight = 0;
    double width = 0;
    double height = 0;
};

TableGeometry MeasureTable(const TableText &table, double size)
{
    const double scale = size / LabelSize;
    TableGeometry g;
    g.caption = PictureFont(CaptionSize * scale, true);
    g.bold = PictureFont(size, true);
    g.body = PictureFont(size);
    g.note = PictureFont(NoteSize * scale);
    const double padding = CellPadding * scale;
    for (std::size_t c = 0; c < TableText::Columns; ++c) {
        double widest =
            std::max(TextWidth(g.bold, table.header[c][0]), TextWidth(g.bold, table.header[c][1]));
        for (const auto &row : table.rows)
            widest = std::max(widest, TextWidth(g.body, row[c]));
        g.widths[c] = widest + 2 * padding;
        g.width += g.widths[c];
    }
    g.captionHeight = TextHeight(g.caption) * 1.4;
    g.headerHeight = TextHeight(g.bold) * 2.3;
    g.rowHeight = TextHeight(g.body) * 1.45;
    const QFontMetricsF notes(g.note);
    for (const QString &note : table.notes)
        g.notesHeight +=
            notes.boundingRect(QRectF(0, 0, g.width, 1e6), Qt::TextWordWrap, note).height();
    if (!table.notes.isEmpty())
        g.notesHeight += Gap * scale;
    g.height = g.captionHeight + g.headerHeight +
               g.rowHeight * static_cast<double>(table.rows.size()) + Gap * scale + g.notesHeight;
    return g;
}

// The largest type up to LabelSize with which the table fits the room.
TableGeometry FitTable(const TableText &table, QSizeF room)
{
    TableGeometry g = MeasureTable(table, LabelSize);
    const double shrink = std::min({1.0, room.width() / g.width, room.height() / g.height});
    if (shrink < 1)
        g = MeasureTable(table, std::max(SmallestTableSize, LabelSize * shrink * 0.98));
    return g;
}

QFont TitleFont(const QString &title, double width)
{
    QFont font = PictureFont(TitleSize, true);
    const double natural = TextWidth(font, title);
    if (natural > width && natural > 0)
        font = PictureFont(std::max(SmallestTitleSize, TitleSize * width / natural), true);
    return font;
}

double TitleBottom(const QString &title, const QRectF &area)
{
    return area.top() + Padding + TextHeight(TitleFont(title, area.width() - 2 * Padding)) + Gap;
}

QString LaneLabel(const design::WindowMaximum &w)
{
    return Minutes(w.minutes);
}

QFont LaneFont(double laneHeight)
{
    return PictureFont(std::clamp(laneHeight * 0.85, SmallestLabelSize, LabelSize));
}

// Every how many lanes a label fits.
std::size_t LabelEvery(double laneHeight)
{
    const double label = TextHeight(LaneFont(laneHeight)) * 0.9;
    return static_cast<std::size_t>(std::max(1.0, std::ceil(label / laneHeight)));
}

struct Arrangement {
    EventLayout layout;
    std::vector<Bar> bars;
    TableGeometry table;
};

Arrangement Arrange(const design::RainEvent &event, const QRectF &area)
{
    EventLayout layout;
    layout.span = ShownSpan(event);
    std::vector<Bar> bars = Bars(event, layout.span, UnitOf(layout.span));
    layout.chart = BarsChart(event, layout.span, bars);

    const double top = TitleBottom(EventPictureTitle(event), area);
    const double height = std::max(1.0, area.bottom() - Padding - top);
    const TableText table = TableOf(event);
    TableGeometry g = MeasureTable(table, LabelSize);
    // Beside the chart when that leaves the chart room, else below it.
    QRectF region;
    const double besideWidth = area.width() - 2 * Padding - g.width - 2 * Gap;
    if (besideWidth >= std::max(SmallestBesideChart, area.width() / 2)) {
        g = FitTable(table, QSizeF(g.width, height));
        layout.table = QRectF(area.right() - Padding - g.width, top + Gap, g.width, g.height);
        region =
            QRectF(QPointF(area.left(), top), QPointF(layout.table.left() - Gap, area.bottom()));
    } else {
        g = FitTable(table, QSizeF(area.width() - 2 * Padding, height * 0.45));
        layout.table = QRectF(area.center().x() - g.width / 2, area.bottom() - Padding - g.height,
                              g.width, g.height);
        region = QRectF(QPointF(area.left(), top), QPointF(area.right(), layout.table.top()));
    }

    const std::size_t lanes = event.windows.size();
    const double laneHeight =
        lanes == 0 ? 0
                   : std::clamp(region.height() * LaneShare / static_cast<double>(lanes),
                                SmallestLane, LargestLane);
    const double lanesTop = region.top() + Gap;
    const double lanesBottom = lanesTop + laneHeight * static_cast<double>(lanes);

    // The chart routine leaves room above its plot for a tick label; the
    // lanes sit in that room, just above the plot.
    QRectF chartArea(QPointF(region.left(), lanesBottom), region.bottomRight());
    const double above = ChartLayout(layout.chart, chartArea).plot().top() - chartArea.top();
    // Clear of the top y label, which reaches half its height above the plot.
    chartArea.setTop(lanesBottom + TextHeight(PictureFont(LabelSize)) / 2 + 2 - above);
    // The lane labels go left of the plot, where the y labels are.
    double labels = 0;
    const QFont laneFont = LaneFont(laneHeight);
    for (const design::WindowMaximum &w : event.windows)
        labels = std::max(labels, TextWidth(laneFont, LaneLabel(w)));
    const double margin = ChartLayout(layout.chart, chartArea).plot().left() - region.left();
    const double wanted = Padding + labels + Gap;
    if (margin < wanted)
        chartArea.setLeft(chartArea.left() + wanted - margin);
    layout.chartArea = chartArea;

    const ChartLayout mapping(layout.chart, chartArea);
    const QRectF &plot = mapping.plot();
    layout.lanes = QRectF(plot.left(), lanesTop, plot.width(), lanesBottom - lanesTop);
    const auto along = [&](std::int64_t seconds) {
        const double unit = static_cast<double>(UnitOf(layout.span).seconds);
        return std::clamp(
            mapping.x().toPixel(static_cast<double>(seconds - layout.span.from) / unit),
            plot.left(), plot.right());
    };
    for (std::size_t i = 0; i < lanes; ++i) {
        const design::WindowMaximum &w = event.windows[i];
        if (!w.found) {
            layout.markers.emplace_back();
            continue;
        }
        const double row = static_cast<double>(lanes - 1 - i);
        const double y = lanesTop + (row + 0.5) * laneHeight;
        double left = along(w.start);
        double right = along(w.end);
        if (right - left < NarrowestMarker) {
            const double middle = (left + right) / 2;
            left = middle - NarrowestMarker / 2;
            right = middle + NarrowestMarker / 2;
        }
        const double thickness = laneHeight * MarkerShare;
        layout.markers.emplace_back(QPointF(left, y - thickness / 2),
                                    QPointF(right, y + thickness / 2));
    }
    return {std::move(layout), std::move(bars), std::move(g)};
}

} // namespace

EventSpan ShownSpan(const design::RainEvent &event)
{
    const std::int64_t step = StepSeconds(event);
    const std::int64_t coverFrom = StepStart(event, event.first);
    const std::int64_t coverTo = StepStart(event, event.last) + step;
    EventSpan span{coverFrom, coverTo, 1};
    std::int64_t longest = 0;
    std::optional<std::int64_t> low;
    std::optional<std::int64_t> high;
    for (const design::WindowMaximum &w : event.windows) {
        longest = std::max<std::int64_t>(longest, w.minutes);
        if (w.found) {
            low = std::min(low.value_or(w.start), w.start);
            high = std::max(high.value_or(w.end), w.end);
        }
    }
    if (low) {
        // Windows days from each other would otherwise sit on the frame.
        const std::int64_t pad = std::max(longest * SecondsPerMinute, (*high - *low) / 20);
        span.from = std::max(coverFrom, *low - pad);
        span.to = std::min(coverTo, *high + pad);
    }
    span.binSteps = BinSteps(CeilDiv(span.to - span.from, step), event.stepMinutes);
    if (span.binSteps > 1) {
        // Bars on round clock times where the steps allow it, whole at both
        // ends unless the record ends there.
        const std::int64_t bin = step * span.binSteps;
        const std::int64_t phase = Phase(event);
        span.from = std::max(coverFrom, phase + FloorDiv(span.from - phase, bin) * bin);
        span.to = std::min(coverTo, phase + CeilDiv(span.to - phase, bin) * bin);
    }
    return span;
}

QString EventPictureTitle(const design::RainEvent &event)
{
    const EventSpan span = ShownSpan(event);
    return Text(event.district->name) + QStringLiteral("降雨过程与各历时最大雨量（") +
           Timestamp(span.from) + QStringLiteral(" 至 ") + Timestamp(span.to) +
           QStringLiteral("）");
}

EventLayout LayOutEvent(const design::RainEvent &event, const QRectF &area)
{
    return Arrange(event, area).layout;
}

namespace {

void DrawBars(QPainter &painter, const ChartLayout &layout, const std::vector<Bar> &bars)
{
    const QColor line = SeriesColour(BarColour);
    QColor fill = line;
    fill.setAlphaF(0.55);
    const double base = layout.y().toPixel(0);
    painter.save();
    painter.setClipRect(layout.plot());
    for (const Bar &bar : bars) {
        if (!(bar.depth > 0))
            continue; // an outline alone would thicken the axis
        double left = layout.x().toPixel(bar.from);
        double right = layout.x().toPixel(bar.to);
        const double width = right - left;
        // A gap between wide bars as in the other charts; narrow ones touch,
        // and none is thinner than a pixel.
        if (width >= 4) {
            left += width * 0.1;
            right -= width * 0.1;
        } else if (width < 1) {
            left -= (1 - width) / 2;
            right = left + 1;
        }
        const QRectF box(QPointF(left, layout.y().toPixel(bar.depth)), QPointF(right, base));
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
    painter.setPen(QPen(QColor::fromRgb(Ink), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(layout.plot());
}

void DrawLanes(QPainter &painter, const EventLayout &layout, const ChartLayout &bars,
               const design::RainEvent &event)
{
    const QRectF &lanes = layout.lanes;
    const std::size_t count = event.windows.size();
    if (count == 0)
        return;
    const double laneHeight = lanes.height() / static_cast<double>(count);
    painter.save();
    painter.setPen(QPen(QColor::fromRgb(MajorGrid), 1));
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
        const double row = static_cast<double>(count - 1 - i);
        const double y = lanes.top() + (row + 0.5) * laneHeight;
        painter.setPen(QPen(QColor::fromRgb(Track), 1));
        painter.drawLine(QPointF(lanes.left(), y), QPointF(lanes.right(), y));
        if (w.found) {
            const QRectF &box = layout.markers[i];
            painter.setPen(Qt::NoPen);
            painter.setBrush(marker);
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
        if (i % every != 0)
            continue;
        painter.setPen(QColor::fromRgb(w.found ? Ink : Faint));
        const double width = TextWidth(font, LaneLabel(w)) + 2;
        painter.drawText(QRectF(lanes.left() - Gap - width, y - laneHeight, width, 2 * laneHeight),
                         Qt::AlignRight | Qt::AlignVCenter, LaneLabel(w));
    }
    painter.restore();
}

void DrawTable(QPainter &painter, const QRectF &box, const TableGeometry &g,
               const design::RainEvent &event)
{
    const TableText table = TableOf(event);
    const double scale = g.body.pixelSize() / LabelSize;
    const double padding = CellPadding * scale;
    const double left = box.left();
    const double right = left + g.width;
    double y = box.top();

    painter.save();
    painter.setPen(QColor::fromRgb(Ink));
    painter.setFont(g.caption);
    painter.drawText(QRectF(left, y, g.width, g.captionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("各历时最大雨量"));
    y += g.captionHeight;

    const auto cell = [&](std::size_t column, double top, double height) {
        double x = left;
        for (std::size_t c = 0; c < column; ++c)
            x += g.widths[c];
        return QRectF(x + padding, top, g.widths[column] - 2 * padding, height);
    };
    painter.setPen(QPen(QColor::fromRgb(Ink), 1.2));
    painter.drawLine(QPointF(left, y), QPointF(right, y));
    painter.setFont(g.bold);
    const double line = g.headerHeight / 2;
    for (std::size_t c = 0; c < TableText::Columns; ++c) {
        const auto &[name, unit] = table.header[c];
        if (unit.isEmpty()) {
            painter.drawText(cell(c, y, g.headerHeight), Qt::AlignCenter, name);
        } else {
            painter.drawText(cell(c, y, line), Qt::AlignHCenter | Qt::AlignBottom, name);
            painter.drawText(cell(c, y + line, line), Qt::AlignHCenter | Qt::AlignTop, unit);
        }
    }
    y += g.headerHeight;
    painter.setPen(QPen(QColor::fromRgb(Ink), 0.6));
    painter.drawLine(QPointF(left, y), QPointF(right, y));

    painter.setFont(g.body);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        if (r % 2 == 1)
            painter.fillRect(QRectF(left, y, g.width, g.rowHeight), QColor::fromRgb(RowShade));
        painter.setPen(QColor::fromRgb(event.windows[r].found ? Ink : Faint));
        for (std::size_t c = 0; c < TableText::Columns; ++c) {
            const QString &text = table.rows[r][c];
            // Times read best centred; figures right-aligned on their decimals.
            const int align =
                c == StartColumn || text == None() ? Qt::AlignHCenter : Qt::AlignRight;
            painter.drawText(cell(c, y, g.rowHeight), align | Qt::AlignVCenter, text);
        }
        y += g.rowHeight;
    }
    painter.setPen(QPen(QColor::fromRgb(Ink), 1.2));
    painter.drawLine(QPointF(left, y), QPointF(right, y));
    y += Gap * scale;

    painter.setFont(g.note);
    painter.setPen(QColor::fromRgb(Faint));
    for (const QString &note : table.notes) {
        QRectF used;
        painter.drawText(QRectF(left, y, g.width, box.bottom() - y),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, note, &used);
        y += used.height();
    }
    painter.restore();
}

} // namespace

void DrawEvent(QPainter &painter, const QRectF &area, const design::RainEvent &event)
{
    const Arrangement arranged = Arrange(event, area);
    const EventLayout &layout = arranged.layout;
    const ChartLayout bars(layout.chart, layout.chartArea);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(area, Qt::white);
    DrawChart(painter, layout.chartArea, layout.chart);
    DrawBars(painter, bars, arranged.bars);
    DrawLanes(painter, layout, bars, event);
    DrawTable(painter, layout.table, arranged.table, event);

    const QString title = EventPictureTitle(event);
    painter.setFont(TitleFont(title, area.width() - 2 * Padding));
    painter.setPen(QColor::fromRgb(Ink));
    painter.drawText(QRectF(area.left() + Padding, area.top() + Padding, area.width() - 2 * Padding,
                            TextHeight(painter.font())),
                     Qt::AlignCenter, title);
    painter.restore();
}

design::Outcome<std::string> RenderEvent(const design::RainEvent &event, writers::Format format,
                                         QSize pixels)
{
    if (event.district == nullptr || event.stepMinutes < 1 || event.series.empty())
        return design::Failure{"无法画出降雨过程：没有保留读数序列。"};
    return RenderPicture(
        [&event](QPainter &painter, const QRectF &area) { DrawEvent(painter, area, event); },
        EventPictureTitle(event), format, pixels);
}

} // namespace tavrelon::charts
