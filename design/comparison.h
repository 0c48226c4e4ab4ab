#pragma once

#include "table.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// Where a published calculation table differs from the single-period
// formula: the two side by side for every tabulated duration, with their
// difference, as the companion's and the page's comparison tabs show it.
namespace tavrelon::design {

struct PublishedSeries {
    std::string_view district;
    double period; // years
};

// The published series that differ from the formula; the central group's
// table is one for its six districts, so 越秀区 stands for them.
inline constexpr std::array<PublishedSeries, 4> DifferingSeries = {{
    {"越秀区", 1},
    {"越秀区", 10},
    {"花都区", 30},
    {"从化区", 30},
}};

// "中心城区（越秀、荔湾、海珠、天河、白云、南沙），重现期 1 年".
std::string SeriesLabel(const PublishedSeries &series);

struct ComparisonRow {
    double duration;     // minutes
    TableCell published; // the table's
    TableCell formula;   // the single-period formula's
    double difference;   // published − formula, 升/秒·公顷
    std::string differenceText;
    double percent; // the difference in per cent of the formula's value
    std::string percentText;
};

struct Comparison {
    const District *district;
    double period;
    std::vector<ComparisonRow> rows; // one per tabulated duration
    std::size_t largest;             // the row of the largest difference either way
};

Outcome<Comparison> CompareWithFormula(const PublishedSeries &series);

// "中心城区，重现期 1 年：公布图表与单一重现期公式之差", "花都区，重现期 30 年：…".
std::string ComparisonTitle(const PublishedSeries &series);

// "最大差值：-1.234 升/秒·公顷，在 t = 5 分钟（图表 …，公式 …）。"
std::string LargestDifference(const Comparison &comparison);

// The documents the published series comes from.
std::string ComparisonSource(const Comparison &comparison);

// The columns' headings, in the order of ComparisonRow's texts.
inline constexpr std::array<std::string_view, 5> ComparisonHeadings = {
    "历时（分钟）", "按公布图表", "单一重现期公式", "差值（图表 − 公式）", "差值（%）"};

} // namespace tavrelon::design
