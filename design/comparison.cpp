/*
 * Compares a published calculation table with the single-period formula for one district and
 * period. It builds both as one-column tables, pairs their cells row by row, and keeps each
 * difference along with the row of the largest one. The text helpers then label the series, title
 * it, state its largest difference and cite its source document.
 */
#include "comparison.h"

#include "numeric_text.h"
#include "sources.h"

#include <cmath>

namespace tavrelon::design {

namespace {

// The central group's six districts share one table: it is named by the
// group, with its districts where there is room for them.
std::string Place(const District &district, bool listed)
{
    // A district outside the central group is named on its own.
    if (!InCentralGroup(district.general))
        return std::string(district.name);
    return listed ? "中心城区（越秀、荔湾、海珠、天河、白云、南沙）" : "中心城区";
}

} // namespace

std::string SeriesLabel(const PublishedSeries &series)
{
    // The FindDistrict result is dereferenced unchecked, so the series must name a known district,
    // as every entry of DifferingSeries does.
    return Place(**FindDistrict(series.district), true) + "，重现期 " + PeriodLabel(series.period);
}

Outcome<Comparison> CompareWithFormula(const PublishedSeries &series)
{
    const auto district = FindDistrict(series.district);
    if (!district)
        return district.failure();
    // A single period makes each table one column wide, so cell(row, 0) reads it.
    const std::vector<double> periods{series.period};
    const auto published = BuildTable(**district, Method::Table, periods);
    if (!published)
        return published.failure();
    const auto formula = BuildTable(**district, Method::Single, periods);
    if (!formula)
        return formula.failure();
    // largest starts at row 0, and later rows replace it only when strictly larger in magnitude,
    // so a tie keeps the earlier duration.
    Comparison comparison{*district, series.period, {}, 0};
    for (std::size_t row = 0; row < published->durations.size(); ++row) {
        const TableCell &tabulated = published->cell(row, 0);
        const TableCell &computed = formula->cell(row, 0);
        const double difference = tabulated.value - computed.value;
        // Measured against the formula: published 101 against formula 100 gives a difference of 1
        // and a percent of 1.
        const double percent = difference / computed.value * 100;
        comparison.rows.push_back({published->durations[row], tabulated, computed, difference,
                                   FormatThreeDecimals(difference), percent,
                                   FormatThreeDecimals(percent)});
        if (std::abs(difference) > std::abs(comparison.rows[comparison.largest].difference))
            comparison.largest = row;
    }
    return comparison;
}

std::string ComparisonTitle(const PublishedSeries &series)
{
    return Place(**FindDistrict(series.district), false) + "，重现期 " +
           PeriodLabel(series.period) + "：公布图表与单一重现期公式之差";
}

std::string LargestDifference(const Comparison &comparison)
{
    // Without rows, largest would index nothing, so the text is left empty.
    if (comparison.rows.empty())
        return {};
    const ComparisonRow &row = comparison.rows[comparison.largest];
    return "最大差值：" + row.differenceText + " 升/秒·公顷（" + row.percentText +
           "%），在 t = " + NumberText(row.duration) + " 分钟（图表 " + row.published.text +
           "，公式 " + row.formula.text + "）。";
}

std::string ComparisonSource(const Comparison &comparison)
{
    return "数据来源：" + std::string(DocumentOf(*comparison.district).title) + "。";
}

} // namespace tavrelon::design
