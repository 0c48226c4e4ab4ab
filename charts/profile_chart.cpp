// The longitudinal profile laid out (LayOutProfile) and painted
// (DrawProfile) in the charts' shared style. Every value drawn is the
// library's (design::BuildSewerProfile); only its texts are made here.
#include "profile_chart.h"

#include "style.h"
#include "ticks.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace tavrelon::charts {
namespace {

using namespace style;

constexpr double LabelPad = 3; // above and below a row's labels
constexpr double LabelGap = 4; // least room between neighbouring labels
constexpr double SmallestLabelSize = 9;   // pixels; crowded labels get no smaller
constexpr double InsetShare = 0.1;        // of the plot's width at most, before the first manhole
constexpr double HeadroomShare = 0.04;    // of the elevations' spread, above and below them
constexpr double SmallestHeadroom = 0.05; // m
constexpr double SmallestPlot = 40;
constexpr double ManholeWidth = 5;
constexpr double PipeFillOpacity = 0.22;
constexpr double GroundWidth = 1.6;
constexpr double PipeEdgeWidth = 1.2;
constexpr double LegendSample = 28;
constexpr std::size_t PipeColour = 0; // the first series colour of every chart

// Levels to the millimetre, as the table prints them.
QString Level(double metres)
{
    QString text = QString::number(metres, 'f', 3);
    if (text == QStringLiteral("-0.000"))
        text.remove(0, 1);
    return text;
}

// ‰ to one decimal: slope units of 0.0001 are tenths of ‰.
QString Slope(design::SlopeUnits units)
{
    return QString::number(units / 10) + QLatin1Char('.') + QString::number(units % 10);
}

// 桩号 as kilometres + metres: "0+050", "1+234.5".
QString Chainage(double metres)
{
    const auto millimetres = static_cast<long long>(std::llround(metres * 1000));
    const long long km = millimetres / 1000000;
    const long long rest = millimetres % 1000000;
    QString text = QString::number(km) + QLatin1Char('+') +
                   QStringLiteral("%1").arg(rest / 1000, 3, 10, QLatin1Char('0'));
    if (rest % 1000 != 0) {
        QString decimals = QStringLiteral("%1").arg(rest % 1000, 3, 10, QLatin1Char('0'));
        while (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        text += QLatin1Char('.') + decimals;
    }
    return text;
}

// The invert at station k: one level, or the upstream pipe's end and the
// downstream pipe's start where they differ (a drop).
QStringList Inverts(const design::SewerProfile &profile, std::size_t k)
{
    const auto &pipes = profile.pipes;
    if (k == 0)
        return {Level(pipes.front().invertFrom)};
    if (k == pipes.size())
        return {Level(pipes.back().invertTo)};
    const QString up = Level(pipes[k - 1].invertTo);
    const QString down = Level(pipes[k].invertFrom);
    return up == down ? QStringList{up} : QStringList{up, down};
}

double LowestInvert(const design::SewerProfile &profile, std::size_t k)
{
    const auto &pipes = profile.pipes;
    double lowest = std::numeric_limits<double>::infinity();
    if (k > 0)
        lowest = std::min(lowest, pipes[k - 1].invertTo);
    if (k < pipes.size())
        lowest = std::min(lowest, pipes[k].invertFrom);
    return lowest;
}

struct Texts {
    QString heading;
    ProfileRowKind kind;
    std::vector<QStringList> cells; // per station or pipe; two texts at a drop
};

std::vector<Texts> BandTexts(const design::SewerProfile &profile)
{
    Texts diameter{QStringLiteral("管径（毫米）"), ProfileRowKind::Pipes, {}};
    Texts slope{QStringLiteral("坡度（‰）"), ProfileRowKind::Pipes, {}};
    Texts length{QStringLiteral("管长（米）"), ProfileRowKind::Pipes, {}};
    for (const design::ProfilePipe &pipe : profile.pipes) {
        diameter.cells.push_back({style::PlainNumber(pipe.diameter)});
        slope.cells.push_back({Slope(pipe.slopeUnits)});
        length.cells.push_back({style::PlainNumber(pipe.length)});
    }
    Texts ground{QStringLiteral("地面标高（米）"), ProfileRowKind::Stations, {}};
    Texts invert{QStringLiteral("管内底标高（米）"), ProfileRowKind::Stations, {}};
    Texts chainage{QStringLiteral("桩号"), ProfileRowKind::Stations, {}};
    for (std::size_t k = 0; k < profile.stations.size(); ++k) {
        ground.cells.push_back({Level(profile.stations[k].ground)});
        invert.cells.push_back(Inverts(profile, k));
        chainage.cells.push_back({Chainage(profile.stations[k].chainage)});
    }
    return {diameter, slope, length, ground, invert, chainage};
}

Texts ManholeTexts(const design::SewerProfile &profile)
{
    Texts ids{QStringLiteral("检查井"), ProfileRowKind::Stations, {}};
    for (const design::ProfileStation &station : profile.stations)
        ids.cells.push_back({style::Utf8(station.manhole)});
    return ids;
}

double WidestOf(const QFont &font, const QStringList &texts)
{
    double widest = 0;
    for (const QString &text : texts)
        widest = std::max(widest, TextWidth(font, text));
    return widest;
}

struct Extent {
    double low;
    double high;
};

// The labels of a cell side by side (upright) or one over the other, centred
// on the anchor, with their boxes from the row's top; the row's height.
double PlaceCell(const QFont &font, const QStringList &texts, std::size_t index, double anchor,
                 bool upright, std::vector<ProfileLabel> &labels)
{
    const double height = TextHeight(font);
    const auto count = static_cast<double>(texts.size());
    double used = 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const double width = TextWidth(font, texts[i]);
        const auto at = static_cast<double>(i);
        QRectF box =
            upright ? QRectF(anchor - count * height / 2 + at * height, LabelPad, height, width)
                    : QRectF(anchor - width / 2, LabelPad + at * height, width, height);
        used = std::max(used, box.bottom() + LabelPad);
        labels.push_back({texts[i], index, anchor, box, upright});
    }
    return used;
}

Extent ExtentOf(const QFont &font, const QStringList &texts, double anchor, bool upright)
{
    const double half =
        (upright ? TextHeight(font) * static_cast<double>(texts.size()) : WidestOf(font, texts)) /
            2 +
        LabelGap / 2;
    return {anchor - half, anchor + half};
}

// Greedy from the first manhole: a label that would touch the last one kept
// is left out; the last manhole's always shows, in place of those before it
// that it would touch.
std::vector<std::size_t> Thinned(const std::vector<Extent> &extents)
{
    std::vector<std::size_t> kept;
    for (std::size_t k = 0; k < extents.size(); ++k)
        if (kept.empty() || extents[k].low >= extents[kept.back()].high)
            kept.push_back(k);
    const std::size_t last = extents.size() - 1;
    if (!kept.empty() && kept.back() != last) {
        while (!kept.empty() && extents[kept.back()].high > extents[last].low)
            kept.pop_back();
        kept.push_back(last);
    }
    return kept;
}

// One row's labels, their boxes from the row's top. A manholes' row reads
// across when every label fits between its neighbours and inside the
// plot's width, else upright, in smaller type down to SmallestLabelSize
// while they still crowd, and then thinned. A pipe's label reads across
// when it fits its pipe, else upright; the row's type gets smaller until
// every pipe has its label, and at the smallest a pipe too short for
// either has none.
ProfileRow PlaceRow(const Texts &texts, const std::vector<double> &stations, double left,
                    double right)
{
    ProfileRow row;
    row.heading = texts.heading;
    row.kind = texts.kind;
    const auto fitsBetween = [&](const std::vector<Extent> &extents) {
        bool fits = extents.front().low >= left - LabelGap / 2 &&
                    extents.back().high <= right + LabelGap / 2;
        for (std::size_t k = 1; k < extents.size() && fits; ++k)
            fits = extents[k].low >= extents[k - 1].high;
        return fits;
    };
    const auto extents = [&](const QFont &font, bool upright) {
        std::vector<Extent> all;
        for (std::size_t k = 0; k < texts.cells.size(); ++k)
            all.push_back(ExtentOf(font, texts.cells[k], stations[k], upright));
        return all;
    };
    // Pipe k's label at this size: across, upright, or none.
    enum class Fit { Across, Upright, None };
    const auto pipeFit = [&](const QFont &font, std::size_t k) {
        const double room = stations[k + 1] - stations[k] - LabelGap;
        const QStringList &cell = texts.cells[k];
        if (WidestOf(font, cell) <= room)
            return Fit::Across;
        return TextHeight(font) * static_cast<double>(cell.size()) <= room ? Fit::Upright
                                                                           : Fit::None;
    };

    double size = TickSize;
    bool upright = false;
    if (texts.kind == ProfileRowKind::Pipes) {
        for (; size > SmallestLabelSize; --size) {
            const QFont font = Font(size);
            bool all = true;
            for (std::size_t k = 0; k < texts.cells.size() && all; ++k)
                all = pipeFit(font, k) != Fit::None;
            if (all)
                break;
        }
    } else if (!fitsBetween(extents(Font(size), false))) {
        upright = true;
        while (size > SmallestLabelSize && !fitsBetween(extents(Font(size), true)))
            --size;
    }
    row.textSize = size;
    const QFont font = Font(size);
    double height = TextHeight(Font(TickSize)) + 2 * LabelPad; // the heading's
    if (texts.kind == ProfileRowKind::Pipes) {
        for (std::size_t k = 0; k < texts.cells.size(); ++k) {
            const Fit fit = pipeFit(font, k);
            if (fit != Fit::None)
                height = std::max(height, PlaceCell(font, texts.cells[k], k,
                                                    (stations[k] + stations[k + 1]) / 2,
                                                    fit == Fit::Upright, row.labels));
        }
    } else {
        for (const std::size_t k : Thinned(extents(font, upright)))
            height = std::max(height,
                              PlaceCell(font, texts.cells[k], k, stations[k], upright, row.labels));
    }
    // Each cell's labels in the middle of the row's height: upright ones
    // each, those across as the block of their lines.
    std::vector<double> blocks;
    for (const ProfileLabel &label : row.labels) {
        double block = label.box.height();
        if (!label.upright)
            for (const ProfileLabel &other : row.labels)
                if (other.index == label.index)
                    block = std::max(block, other.box.bottom() - LabelPad);
        blocks.push_back(block);
    }
    for (std::size_t i = 0; i < row.labels.size(); ++i)
        row.labels[i].box.translate(0, (height - 2 * LabelPad - blocks[i]) / 2);
    row.box = QRectF(left, 0, right - left, height);
    return row;
}

void MoveRow(ProfileRow &row, double top)
{
    row.box.moveTop(top);
    for (ProfileLabel &label : row.labels)
        label.box.translate(0, top);
}

AxisLayout ElevationAxis(const design::SewerProfile &profile, double bottom, double top)
{
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const design::ProfileStation &station : profile.stations)
        high = std::max(high, station.ground);
    for (const design::ProfilePipe &pipe : profile.pipes) {
        low = std::min({low, pipe.invertFrom, pipe.invertTo});
        high = std::max({high, pipe.crownFrom, pipe.crownTo});
    }
    const double headroom = std::max(SmallestHeadroom, (high - low) * HeadroomShare);
    const QFont tick = Font(TickSize);
    const int room = std::max(2, static_cast<int>((bottom - top) / (TextHeight(tick) * 2.2)));
    const LinearScale scale = NiceLinearScale(low - headroom, high + headroom, room);
    AxisLayout axis;
    axis.min = scale.min;
    axis.max = scale.max;
    axis.pixelAtMin = bottom;
    axis.pixelAtMax = top;
    for (const double value : LinearTicks(scale))
        axis.ticks.push_back({value, QString::fromStdString(TickText(value, scale.step))});
    return axis;
}

double WidestTick(const AxisLayout &axis)
{
    const QFont tick = Font(TickSize);
    double widest = 0;
    for (const auto &t : axis.ticks)
        widest = std::max(widest, TextWidth(tick, t.text));
    return widest;
}

struct LegendItem {
    QString text;
    int sample; // 0 ground, 1 pipe, 2 manhole
};

const std::array<LegendItem, 3> &LegendItems()
{
    static const std::array<LegendItem, 3> items = {{
        {QStringLiteral("地面线"), 0},
        {QStringLiteral("管道（管顶至管内底）"), 1},
        {QStringLiteral("检查井"), 2},
    }};
    return items;
}

double LegendWidth(const QFont &font)
{
    double width = 0;
    for (const LegendItem &item : LegendItems())
        width += LegendSample + Gap + TextWidth(font, item.text) + 3 * Gap;
    return width - 3 * Gap;
}

// The whole layout for a given room for the elevation labels, which the
// plot's height decides in turn.
ProfileLayout Arrange(const design::SewerProfile &profile, const QRectF &area, double tickRoom)
{
    const Fonts fonts;
    ProfileLayout layout;
    layout.title = style::Utf8(profile.title);
    const double inner = area.width() - 2 * Padding;
    const QFont titleFont = FittedTitleFont(layout.title, inner);
    double top = area.top() + Padding;
    layout.titleBox = QRectF(area.left() + Padding, top, inner, TextHeight(titleFont));
    top = layout.titleBox.bottom() + Gap;
    const double legendWidth = std::min(inner, LegendWidth(fonts.legend));
    layout.legend =
        QRectF(area.center().x() - legendWidth / 2, top, legendWidth, TextHeight(fonts.legend));
    top = layout.legend.bottom() + Gap;

    const Texts ids = ManholeTexts(profile);
    const std::vector<Texts> band = BandTexts(profile);
    const QFont &font = fonts.tick;

    // The headings' column holds the rows' names and the elevation axis.
    double headings = TextWidth(font, ids.heading);
    for (const Texts &texts : band)
        headings = std::max(headings, TextWidth(font, texts.heading));
    const double axis = TextHeight(fonts.axisTitle) + Gap + tickRoom + Gap + TickLength;
    const double column = std::max(headings + 2 * Gap, axis);
    const double left = area.left() + Padding + column;
    const double right = std::max(left + 1, area.right() - Padding);

    // The first and last manholes stand in from the frame by half their
    // widest label, so that it reads across without leaving the drawing.
    double inset = TextHeight(font) / 2 + LabelGap;
    for (const Texts *texts : {&ids, &band[3], &band[4], &band[5]})
        for (const QStringList &cell : {texts->cells.front(), texts->cells.back()})
            inset = std::max(inset, WidestOf(font, cell) / 2 + LabelGap);
    inset = std::min(inset, (right - left) * InsetShare);
    const double total = profile.stations.back().chainage;
    for (const design::ProfileStation &station : profile.stations)
        layout.stations.push_back(
            left + inset + (total > 0 ? station.chainage / total : 0) * (right - left - 2 * inset));

    layout.manholes = PlaceRow(ids, layout.stations, left, right);
    MoveRow(layout.manholes, top);
    double bandHeight = 0;
    for (const Texts &texts : band) {
        layout.band.push_back(PlaceRow(texts, layout.stations, left, right));
        bandHeight += layout.band.back().box.height();
    }
    // Half a tick label clear above and below the plot, where the highest
    // and lowest elevation labels reach.
    const double clearance = TextHeight(fonts.tick) / 2;
    const double plotTop = layout.manholes.box.bottom() + clearance;
    const double plotBottom =
        std::max(plotTop + SmallestPlot, area.bottom() - Padding - bandHeight - clearance);
    layout.plot = QRectF(QPointF(left, plotTop), QPointF(right, plotBottom));
    double rowTop = plotBottom + clearance;
    for (ProfileRow &row : layout.band) {
        MoveRow(row, rowTop);
        rowTop = row.box.bottom();
    }
    layout.headings =
        QRectF(QPointF(area.left() + Padding, layout.manholes.box.top()), QPointF(left, rowTop));
    layout.y = ElevationAxis(profile, plotBottom, plotTop);
    return layout;
}

void DrawUpright(QPainter &painter, const QRectF &box, const QString &text)
{
    painter.save();
    painter.translate(box.center());
    painter.rotate(-90);
    painter.drawText(QRectF(-box.height() / 2, -box.width() / 2, box.height(), box.width()),
                     Qt::AlignCenter, text);
    painter.restore();
}

void DrawLabels(QPainter &painter, const ProfileRow &row)
{
    painter.setFont(Font(row.textSize));
    for (const ProfileLabel &label : row.labels) {
        if (label.upright)
            DrawUpright(painter, label.box, label.text);
        else
            painter.drawText(label.box, Qt::AlignCenter, label.text);
    }
}

QColor PipeFill()
{
    QColor fill = SeriesColour(PipeColour);
    fill.setAlphaF(PipeFillOpacity);
    return fill;
}

void DrawManhole(QPainter &painter, double x, double top, double bottom, double width)
{
    painter.setPen(QPen(QColor::fromRgb(Ink), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(QPointF(x - width / 2, top), QPointF(x + width / 2, bottom)));
}

void DrawLegend(QPainter &painter, const QRectF &box, const QFont &font)
{
    painter.setFont(font);
    double x = box.left();
    const double y = box.center().y();
    const double half = box.height() / 2;
    for (const LegendItem &item : LegendItems()) {
        const QRectF sample(x, box.top(), LegendSample, box.height());
        if (item.sample == 0) {
            painter.setPen(QPen(QColor::fromRgb(Ink), GroundWidth));
            painter.drawLine(QPointF(sample.left(), y), QPointF(sample.right(), y));
        } else if (item.sample == 1) {
            painter.setPen(QPen(SeriesColour(PipeColour), PipeEdgeWidth));
            painter.setBrush(PipeFill());
            painter.drawRect(sample.adjusted(0, half * 0.45, 0, -half * 0.45));
        } else {
            DrawManhole(painter, sample.center().x(), sample.top() + 1, sample.bottom() - 1,
                        ManholeWidth);
        }
        x = sample.right() + Gap;
        const double width = TextWidth(font, item.text);
        painter.setPen(QColor::fromRgb(Ink));
        painter.drawText(QRectF(x, box.top(), width + 1, box.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, item.text);
        x += width + 3 * Gap;
    }
}

void Draw(QPainter &painter, const QRectF &area, const design::SewerProfile &profile,
          const ProfileLayout &layout)
{
    const Fonts fonts;
    const QRectF &plot = layout.plot;
    const AxisLayout &y = layout.y;
    const auto &stations = layout.stations;
    const auto at = [&](std::size_t k, double level) {
        return QPointF(stations[k], y.toPixel(level));
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(area, Qt::white);

    painter.setFont(FittedTitleFont(layout.title, layout.titleBox.width()));
    painter.setPen(QColor::fromRgb(Ink));
    painter.drawText(layout.titleBox, Qt::AlignCenter, layout.title);
    DrawLegend(painter, layout.legend, fonts.legend);

    // Gridlines, and each manhole's line down through the drawing and the
    // pipes' rows of the table, as a drawing's stations run.
    painter.setPen(QPen(QColor::fromRgb(MajorGrid), 1));
    for (const auto &tick : y.ticks) {
        const double level = y.toPixel(tick.value);
        painter.drawLine(QPointF(plot.left(), level), QPointF(plot.right(), level));
    }
    double pipeRowsBottom = plot.bottom();
    for (const ProfileRow &row : layout.band)
        if (row.kind == ProfileRowKind::Pipes)
            pipeRowsBottom = std::max(pipeRowsBottom, row.box.bottom());
    for (const double x : stations)
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, pipeRowsBottom));

    // The pipes, each the band between its crown and its invert.
    for (std::size_t k = 0; k < profile.pipes.size(); ++k) {
        const design::ProfilePipe &pipe = profile.pipes[k];
        const QPolygonF band({at(k, pipe.crownFrom), at(k + 1, pipe.crownTo),
                              at(k + 1, pipe.invertTo), at(k, pipe.invertFrom)});
        painter.setPen(Qt::NoPen);
        painter.setBrush(PipeFill());
        painter.drawPolygon(band);
        painter.setPen(QPen(SeriesColour(PipeColour), PipeEdgeWidth));
        painter.drawLine(band[0], band[1]);
        painter.drawLine(band[3], band[2]);
    }

    // The manholes over the pipes' ends, narrower where they crowd.
    double spacing = std::numeric_limits<double>::infinity();
    for (std::size_t k = 1; k < stations.size(); ++k)
        spacing = std::min(spacing, stations[k] - stations[k - 1]);
    const double width = std::clamp(spacing / 3, 1.0, ManholeWidth);
    for (std::size_t k = 0; k < stations.size(); ++k)
        DrawManhole(painter, stations[k], y.toPixel(profile.stations[k].ground),
                    y.toPixel(LowestInvert(profile, k)), width);

    QPolygonF ground;
    for (std::size_t k = 0; k < stations.size(); ++k)
        ground << at(k, profile.stations[k].ground);
    painter.setPen(
        QPen(QColor::fromRgb(Ink), GroundWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(ground);

    // The frame, the elevation axis and its title.
    painter.setPen(QPen(QColor::fromRgb(Ink), 1));
    painter.drawRect(plot);
    painter.setFont(fonts.tick);
    const double tickHeight = TextHeight(fonts.tick);
    for (const auto &tick : y.ticks) {
        const double level = y.toPixel(tick.value);
        painter.drawLine(QPointF(plot.left(), level), QPointF(plot.left() - TickLength, level));
        const double textWidth = TextWidth(fonts.tick, tick.text) + 2;
        painter.drawText(QRectF(plot.left() - TickLength - Gap - textWidth, level - tickHeight / 2,
                                textWidth, tickHeight),
                         Qt::AlignRight | Qt::AlignVCenter, tick.text);
    }
    painter.setFont(fonts.axisTitle);
    const double titleHeight = TextHeight(fonts.axisTitle);
    painter.save();
    painter.translate(layout.headings.left() + titleHeight / 2, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, -titleHeight / 2, plot.height(), titleHeight),
                     Qt::AlignCenter, QStringLiteral("标高（米）"));
    painter.restore();

    // The table: a rule under each row across the headings' column, the
    // headings, the labels.
    painter.setFont(fonts.tick);
    const double tableLeft = layout.headings.left();
    const auto heading = [&](const ProfileRow &row) {
        painter.setFont(fonts.tick);
        painter.drawText(
            QRectF(tableLeft + Gap, row.box.top(), plot.left() - tableLeft - Gap, row.box.height()),
            Qt::AlignLeft | Qt::AlignVCenter, row.heading);
    };
    heading(layout.manholes);
    DrawLabels(painter, layout.manholes);
    if (!layout.band.empty()) {
        const double top = layout.band.front().box.top();
        painter.drawLine(QPointF(tableLeft, top), QPointF(plot.right(), top));
    }
    for (const ProfileRow &row : layout.band) {
        painter.drawLine(QPointF(tableLeft, row.box.bottom()),
                         QPointF(plot.right(), row.box.bottom()));
        heading(row);
        DrawLabels(painter, row);
    }
    if (!layout.band.empty()) {
        const double top = layout.band.front().box.top();
        const double bottom = layout.band.back().box.bottom();
        for (const double x : {tableLeft, plot.left(), plot.right()})
            painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
    painter.restore();
}

} // namespace

ProfileLayout LayOutProfile(const design::SewerProfile &profile, const QRectF &area)
{
    // The elevation labels' width depends on how many fit the plot's height,
    // which the table under it decides: laid out again if they need more.
    const QFont tick = Font(TickSize);
    double room = TextWidth(tick, QStringLiteral("00.0"));
    ProfileLayout layout = Arrange(profile, area, room);
    const double needed = WidestTick(layout.y);
    if (needed > room)
        layout = Arrange(profile, area, needed);
    return layout;
}

void DrawProfile(QPainter &painter, const QRectF &area, const design::SewerProfile &profile)
{
    if (profile.pipes.empty() || profile.stations.size() != profile.pipes.size() + 1)
        return;
    Draw(painter, area, profile, LayOutProfile(profile, area));
}

design::Outcome<std::string> RenderProfile(const design::SewerProfile &profile,
                                           writers::Format format, QSize pixels)
{
    if (profile.pipes.empty() || profile.stations.size() != profile.pipes.size() + 1)
        return design::Failure{"纵断面图：路径上没有管段。"};
    return RenderPicture(
        [&](QPainter &painter, const QRectF &area) { DrawProfile(painter, area, profile); },
        style::Utf8(profile.title), format, pixels);
}

} // namespace tavrelon::charts
