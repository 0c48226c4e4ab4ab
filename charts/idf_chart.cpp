#include "idf_chart.h"

#include "style.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace tavrelon::charts {
namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The methods the cells actually used, in the order they first appear: an
// automatic table names its sources rather than "自动".
QString MethodsUsed(const design::Table &table)
{
    std::vector<design::Method> used;
    for (const design::TableCell &cell : table.cells) {
        if (std::find(used.begin(), used.end(), cell.method) == used.end())
            used.push_back(cell.method);
    }
    if (used.empty())
        used.push_back(table.method);
    QStringList labels;
    for (const design::Method method : used)
        labels << Text(design::MethodLabel(method));
    return labels.join(QStringLiteral("、"));
}

// Each fixed period keeps its own style, whichever of them are drawn. The
// central group's eleven come first, so that its curves take the first
// eleven styles in order; 30 years, which only the others publish, last.
constexpr std::array<double, 12> StyledPeriods = {0.25, 0.33, 0.5, 1, 2, 3, 5, 10, 20, 50, 100, 30};

// Any other period takes a place worked out from its value alone, so adding
// a period leaves the others as they are; when two land on one place, the
// longer takes the next free one, so no two curves are ever drawn alike.
std::vector<std::size_t> PeriodStyles(const std::vector<design::TableColumn> &columns)
{
    std::vector<std::size_t> styles(columns.size(), 0);
    std::vector<bool> taken(style::DistinctStyles, false);
    std::vector<std::size_t> others;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto fixed = std::find(StyledPeriods.begin(), StyledPeriods.end(), columns[i].period);
        if (fixed == StyledPeriods.end()) {
            others.push_back(i);
            continue;
        }
        styles[i] = static_cast<std::size_t>(fixed - StyledPeriods.begin());
        taken[styles[i]] = true;
    }
    std::sort(others.begin(), others.end(),
              [&](std::size_t a, std::size_t b) { return columns[a].period < columns[b].period; });
    const std::size_t free = style::DistinctStyles - StyledPeriods.size();
    for (const std::size_t i : others) {
        // Hundredths of a year tell the periods a user types apart; scattered
        // (Knuth's multiplicative hash) so that round periods seldom meet.
        const auto hundredths = static_cast<std::uint32_t>(std::llround(columns[i].period * 100));
        const std::uint32_t scattered = hundredths * 2654435761u;
        std::size_t place = StyledPeriods.size() + scattered % free;
        for (std::size_t tries = 0; taken[place] && tries < free; ++tries)
            place = StyledPeriods.size() + (place - StyledPeriods.size() + 1) % free;
        styles[i] = place;
        taken[place] = true;
    }
    return styles;
}

QString PeriodText(const design::TableColumn &column)
{
    QString label = Text(column.label);
    if (design::IsExtrapolatedPeriod(column.period))
        label += QStringLiteral("（外推）");
    return label;
}

} // namespace

Chart IdfChart(const design::Table &table, bool logAxes)
{
    const AxisScale scale = logAxes ? AxisScale::Log : AxisScale::Linear;
    Chart chart;
    chart.title = Text(table.district->name) + QStringLiteral("暴雨强度曲线（") +
                  MethodsUsed(table) + QStringLiteral("）");
    chart.x = {QStringLiteral("历时 t（分钟）"), scale, std::nullopt};
    chart.y = {QStringLiteral("暴雨强度 q（升/秒·公顷）"), scale, std::nullopt};
    chart.styles = PeriodStyles(table.columns);
    for (std::size_t column = 0; column < table.columns.size(); ++column) {
        Series series;
        series.label = PeriodText(table.columns[column]);
        if (design::IsExtrapolatedPeriod(table.columns[column].period))
            chart.notes << Text(design::ExtrapolationNote(table.columns[column].period));
        for (std::size_t row = 0; row < table.durations.size(); ++row)
            series.points.emplace_back(table.durations[row], table.cell(row, column).value);
        chart.series.push_back(std::move(series));
    }
    return chart;
}

} // namespace tavrelon::charts
