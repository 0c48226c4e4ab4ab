/*
 * Builds a chart of intensity against duration from a calculation table, with one series per
 * column (return period) and, as its points, that column's values at each row's duration. Both
 * axes are logarithmic or both are linear. The title names the district and the methods the cells
 * used. Extrapolated periods get a label suffix and a chart note, and line styles come from
 * style::PeriodStyles over the columns' periods.
 */
#include "idf_chart.h"

#include "style.h"

#include <algorithm>

namespace tavrelon::charts {
namespace {

// The methods the cells actually used, in the order they first appear: an
// automatic table names its sources rather than "自动".
QString MethodsUsed(const design::Table &table)
{
    // Duplicates are dropped by linear search, keeping the order of first appearance.
    std::vector<design::Method> used;
    for (const design::TableCell &cell : table.cells) {
        if (std::find(used.begin(), used.end(), cell.method) == used.end())
            used.push_back(cell.method);
    }
    // With no cells, the table's own method stands in, so the parentheses in the title are never
    // empty.
    if (used.empty())
        used.push_back(table.method);
    QStringList labels;
    for (const design::Method method : used)
        labels << style::Utf8(design::MethodLabel(method));
    return labels.join(QStringLiteral("、"));
}

std::vector<std::size_t> PeriodStyles(const std::vector<design::TableColumn> &columns)
{
    std::vector<double> periods;
    for (const design::TableColumn &column : columns)
        periods.push_back(column.period);
    return style::PeriodStyles(periods);
}

QString PeriodText(const design::TableColumn &column)
{
    QString label = style::Utf8(column.label);
    if (design::IsExtrapolatedPeriod(column.period))
        label += QStringLiteral("（外推）");
    return label;
}

} // namespace

Chart IdfChart(const design::Table &table, bool logAxes)
{
    const AxisScale scale = logAxes ? AxisScale::Log : AxisScale::Linear;
    Chart chart;
    chart.title = style::Utf8(table.district->name) + QStringLiteral("暴雨强度曲线（") +
                  MethodsUsed(table) + QStringLiteral("）");
    chart.x = {QStringLiteral("历时 t（分钟）"), scale, std::nullopt};
    chart.y = {QStringLiteral("暴雨强度 q（升/秒·公顷）"), scale, std::nullopt};
    // Styles are indexed by column, in the same order in which the series are pushed.
    chart.styles = PeriodStyles(table.columns);
    for (std::size_t column = 0; column < table.columns.size(); ++column) {
        Series series;
        series.label = PeriodText(table.columns[column]);
        if (design::IsExtrapolatedPeriod(table.columns[column].period))
            chart.notes << style::Utf8(design::ExtrapolationNote(table.columns[column].period));
        for (std::size_t row = 0; row < table.durations.size(); ++row)
            series.points.emplace_back(table.durations[row], table.cell(row, column).value);
        chart.series.push_back(std::move(series));
    }
    return chart;
}

} // namespace tavrelon::charts
