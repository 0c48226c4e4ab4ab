// What the picture of a rain-gauge record shows, worked out once: the
// stretch of the record, its bars, axes and title, and the table's texts.
// The steps' arithmetic, the stretch shown and the bars are the library's
// (design/rain_series.h, design/record_view.h).
#include "event_parts.h"
#include "style.h"

#include "record_view.h"
#include "ticks.h"

#include <algorithm>

namespace tavrelon::charts {
namespace {

using record::Bar;
using record::TableText;
using record::XUnit;

constexpr std::int64_t SecondsPerMinute = 60;
constexpr std::int64_t SecondsPerHour = 3600;
constexpr std::int64_t SecondsPerDay = 86400;
constexpr std::int64_t MinutesPerDay = 1440;

// Beyond these spans minutes, then hours, make unreadably long tick labels.
constexpr std::int64_t LongestMinuteAxis = 12 * SecondsPerHour;
constexpr std::int64_t LongestHourAxis = 10 * SecondsPerDay;

// The columns of design::EventColumns the picture has room for.
constexpr std::array<std::size_t, TableText::Columns> ShownColumns = {0, 1, 2, 4, 6};
static_assert(ShownColumns[TableText::StartColumn] == 2, "StartColumn shows the start time");

QString Timestamp(std::int64_t seconds)
{
    return style::Utf8(design::TimestampText(seconds));
}

QString Minutes(int minutes)
{
    return QString::number(minutes) + QStringLiteral(" 分钟");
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

// The library's bars along the axis.
std::vector<Bar> Bars(const design::RainEvent &event, const EventSpan &span, const XUnit &unit)
{
    const auto along = [&](std::int64_t seconds) {
        return static_cast<double>(seconds - span.from) / static_cast<double>(unit.seconds);
    };
    std::vector<Bar> bars;
    for (const design::RecordBar &bar :
         design::RecordBars(event, {span.from, span.to, span.binSteps}))
        bars.push_back({along(bar.start), along(bar.end), bar.depth});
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
        const QString name = style::Utf8(design::EventColumns[ShownColumns[c]]);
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
            row.cells[c] = cell.empty() ? TableText::Dash() : style::Utf8(cell);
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
    return style::Utf8(event.district->name) + QStringLiteral("降雨过程与各历时最大雨量（") +
           Timestamp(span.from) + QStringLiteral(" 至 ") + Timestamp(span.to) +
           QStringLiteral("）");
}

} // namespace

EventSpan ShownSpan(const design::RainEvent &event)
{
    const design::RecordView view = design::ShownRecord(event);
    return {view.from, view.to, view.binSteps};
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
