// What the picture of a rain-gauge record shows, worked out once: the
// stretch of the record, its bars, axes and title, and the table's texts.
// The steps' arithmetic is the library's (design/rain_series.h).
#include "event_parts.h"

#include "ticks.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavrelon::charts {
namespace {

using record::Bar;
using record::TableText;
using record::XUnit;

constexpr std::int64_t SecondsPerMinute = 60;
constexpr std::int64_t SecondsPerHour = 3600;
constexpr std::int64_t SecondsPerDay = 86400;
constexpr std::int64_t MinutesPerDay = 1440;

// More bars than this are thinner than a pixel at the usual sizes.
constexpr std::int64_t MostBars = 600;
// Beyond these spans minutes, then hours, make unreadably long tick labels.
constexpr std::int64_t LongestMinuteAxis = 12 * SecondsPerHour;
constexpr std::int64_t LongestHourAxis = 10 * SecondsPerDay;

// The columns of design::EventColumns the picture has room for.
constexpr std::array<std::size_t, TableText::Columns> ShownColumns = {0, 1, 2, 4, 6};
static_assert(ShownColumns[TableText::StartColumn] == 2, "StartColumn shows the start time");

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

std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    return a / b + (a % b != 0 && (a < 0) == (b < 0));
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

// What a bar holds, as a unit under a stroke: "分钟", "5 分钟", "小时".
QString PerBar(std::int64_t minutes)
{
    const auto counted = [](std::int64_t count, const QString &unit) {
        return count == 1 ? unit : QString::number(count) + QLatin1Char(' ') + unit;
    };
    if (minutes % MinutesPerDay == 0)
        return counted(minutes / MinutesPerDay, QStringLiteral("天"));
    if (minutes % 60 == 0)
        return counted(minutes / 60, QStringLiteral("小时"));
    return counted(minutes, QStringLiteral("分钟"));
}

XUnit UnitOf(const EventSpan &span)
{
    const std::int64_t length = span.to - span.from;
    if (length <= LongestMinuteAxis)
        return {SecondsPerMinute};
    if (length <= LongestHourAxis)
        return {SecondsPerHour};
    return {SecondsPerDay};
}

// "时刻（2026-06-01）" when the stretch lies within a day; the ticks carry
// the dates otherwise.
QString TimeAxisTitle(const EventSpan &span)
{
    const QString from = Timestamp(span.from).left(10);
    return from == Timestamp(span.to - 1).left(10)
               ? QStringLiteral("时刻（") + from + QStringLiteral("）")
               : QStringLiteral("时刻");
}

// The readings in the span, summed per bar; bars of only empty readings are
// left out, so gaps in the record stay gaps.
std::vector<Bar> Bars(const design::RainEvent &event, const EventSpan &span, const XUnit &unit)
{
    const std::int64_t bin = StepSeconds(event) * span.binSteps;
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
        const std::int64_t start = design::StepStart(event, reading.time);
        if (std::isnan(reading.depth) || start < span.from || start >= span.to)
            continue;
        const std::int64_t binStart = design::BinEdgeAtOrBefore(event, start, span.binSteps);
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

Chart BarsChart(const design::RainEvent &event, const EventSpan &span, const XUnit &unit,
                const std::vector<Bar> &bars)
{
    Chart chart;
    chart.x = {
        TimeAxisTitle(span), AxisScale::Linear,
        AxisRange{0, static_cast<double>(span.to - span.from) / static_cast<double>(unit.seconds)}};
    chart.xClock = ClockTime{span.from, unit.seconds};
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
        row.found = w.found;
        for (std::size_t c = 0; c < TableText::Columns; ++c) {
            const std::string &cell = cells[ShownColumns[c]];
            row.cells[c] = cell.empty() ? TableText::Dash() : Text(cell);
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

QString TitleOf(const design::RainEvent &event, const EventSpan &span)
{
    return Text(event.district->name) + QStringLiteral("降雨过程与各历时最大雨量（") +
           Timestamp(span.from) + QStringLiteral(" 至 ") + Timestamp(span.to) +
           QStringLiteral("）");
}

} // namespace

EventSpan ShownSpan(const design::RainEvent &event)
{
    const std::int64_t step = StepSeconds(event);
    const std::int64_t coverFrom = design::StepStart(event, event.first);
    const std::int64_t coverTo = design::StepStart(event, event.last) + step;
    EventSpan span{coverFrom, coverTo, 1};
    std::optional<std::int64_t> low;
    std::optional<std::int64_t> high;
    for (const design::WindowMaximum &w : event.windows) {
        if (w.found) {
            low = std::min(low.value_or(w.start), w.start);
            high = std::max(high.value_or(w.end), w.end);
        }
    }
    if (low) {
        // The windows fill the plot but for a margin of whole steps, so
        // that none sits on the frame.
        const std::int64_t pad = CeilDiv(std::max(step, (*high - *low) / 20), step) * step;
        span.from = std::max(coverFrom, *low - pad);
        span.to = std::min(coverTo, *high + pad);
    }
    span.binSteps = BinSteps(CeilDiv(span.to - span.from, step), event.stepMinutes);
    if (span.binSteps > 1) {
        // Bars on round clock times where the steps allow it, whole at both
        // ends unless the record ends there.
        span.from = std::max(coverFrom, design::BinEdgeAtOrBefore(event, span.from, span.binSteps));
        span.to = std::min(coverTo, design::BinEdgeAtOrAfter(event, span.to, span.binSteps));
    }
    return span;
}

QString EventPictureTitle(const design::RainEvent &event)
{
    return TitleOf(event, ShownSpan(event));
}

namespace record {

const QString &TableText::Dash()
{
    static const QString dash = QStringLiteral("—");
    return dash;
}

EventPicture DescribeEvent(const design::RainEvent &event)
{
    EventPicture picture;
    picture.span = ShownSpan(event);
    picture.unit = UnitOf(picture.span);
    picture.title = TitleOf(event, picture.span);
    picture.bars = Bars(event, picture.span, picture.unit);
    picture.chart = BarsChart(event, picture.span, picture.unit, picture.bars);
    picture.table = TableOf(event);
    for (const design::WindowMaximum &w : event.windows)
        picture.laneLabels << Minutes(w.minutes);
    return picture;
}

} // namespace record
} // namespace tavrelon::charts
