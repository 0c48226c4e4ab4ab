// The published series against the single-period formula: each differs,
// the difference is the table's less the formula's, and the largest is
// found wherever it lies.
#include "comparison.h"

#include "numeric_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

namespace tavrelon::design {
namespace {

// A series of the central group's table is named by the group, not by the
// district that stands for it.
TEST(CompareWithFormula, NamesTheTableByItsGroup)
{
    const std::array<std::pair<PublishedSeries, std::string_view>, 3> cases = {{
        {{"越秀区", 10}, "中心城区，重现期 10 年：公布图表与单一重现期公式之差"},
        {{"天河区", 1}, "中心城区，重现期 1 年：公布图表与单一重现期公式之差"},
        {{"花都区", 30}, "花都区，重现期 30 年：公布图表与单一重现期公式之差"},
    }};
    for (const auto &[series, title] : cases) {
        EXPECT_EQ(ComparisonTitle(series), title);
    }
}

TEST(CompareWithFormula, EachSeriesIsTheTableLessTheFormula)
{
    for (const PublishedSeries &series : DifferingSeries) {
        SCOPED_TRACE(SeriesLabel(series));
        const auto comparison = CompareWithFormula(series);
        ASSERT_TRUE(comparison) << comparison.message();
        ASSERT_EQ(comparison->rows.size(), DefaultDurations().size());
        const District &district = **FindDistrict(series.district);
        bool differs = false;
        double largest = 0;
        for (const ComparisonRow &row : comparison->rows) {
            const auto published =
                ComputeIntensity(district, series.period, row.duration, Method::Table);
            const auto formula =
                ComputeIntensity(district, series.period, row.duration, Method::Single);
            ASSERT_TRUE(published && formula);
            EXPECT_EQ(row.published.text, published->text);
            EXPECT_EQ(row.formula.text, formula->text);
            EXPECT_EQ(row.difference, published->value - formula->value);
            EXPECT_EQ(row.differenceText, FormatThreeDecimals(row.difference));
            EXPECT_EQ(row.percent, row.difference / formula->value * 100);
            differs = differs || row.published.text != row.formula.text;
            largest = std::max(largest, std::abs(row.difference));
        }
        EXPECT_TRUE(differs);
        EXPECT_EQ(std::abs(comparison->rows[comparison->largest].difference), largest);
        EXPECT_NE(LargestDifference(*comparison)
                      .find(comparison->rows[comparison->largest].differenceText),
                  std::string::npos);
    }
}

} // namespace
} // namespace tavrelon::design
