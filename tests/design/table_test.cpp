/*
 * Checks BuildTable, which lays out intensity cells by return-period column and duration row, each
 * cell carrying its value, text and method. With Method::Auto a district with published tables
 * gets 200 one-minute rows whose tabulated columns come from AnomalyTable and whose other columns
 * equal the single-period formula. A general-only district gets twelve general-formula columns
 * instead. Explicit period and duration lists make Auto choose a source per cell, and explicit
 * methods refuse cells they cannot serve. TableTitle and TableSource are checked for the sources
 * the values rest on.
 */
#include "table.h"

#include "anomaly_table_values.h"
#include "numeric_text.h"

#include <gtest/gtest.h>

namespace {

using namespace tavrelon;
using design::Method;

// Unwraps the lookup twice unchecked; every name used here must be a known district.
const design::District &District(std::string_view name)
{
    return **design::FindDistrict(name);
}

// Matches periods by exact equality. A missing period records a failure and returns column 0, so
// the test goes on.
std::size_t ColumnOf(const design::Table &table, double P)
{
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        if (table.columns[c].period == P)
            return c;
    ADD_FAILURE() << "no column for " << P;
    return 0;
}

// series maps each tabulated period to its row of AnomalyTable; periods not listed must equal the
// single-period formula.
struct PublishedCase {
    std::string_view district;
    std::size_t columns;
    std::vector<std::pair<double, std::size_t>> series; // period, index into AnomalyTable
};

TEST(BuildTable, PublishedTableHoldsTheLookupSeriesAndElsewhereTheFormula)
{
    const PublishedCase cases[] = {
        {"越秀区", 11, {{1, 0}, {10, 1}}},
        {"天河区", 11, {{1, 0}, {10, 1}}},
        {"花都区", 12, {{30, 2}}},
        {"从化区", 12, {{30, 3}}},
    };
    for (const PublishedCase &c : cases) {
        SCOPED_TRACE(std::string(c.district));
        const auto table = design::BuildTable(District(c.district), Method::Auto);
        ASSERT_TRUE(table) << table.message();
        // Rows are durations 1 to 200 minutes, so row r holds t = r + 1.
        ASSERT_EQ(table->durations.size(), 200u);
        ASSERT_EQ(table->columns.size(), c.columns);
        for (std::size_t col = 0; col < table->columns.size(); ++col) {
            const double P = table->columns[col].period;
            const auto series = std::find_if(c.series.begin(), c.series.end(),
                                             [&](const auto &s) { return s.first == P; });
            EXPECT_EQ(table->columns[col].tabulated, series != c.series.end()) << P;
            for (std::size_t row = 0; row < 200; ++row) {
                const design::TableCell &cell = table->cell(row, col);
                // Every cell of the default published table reports Method::Table, even where its
                // value comes from the formula.
                EXPECT_EQ(cell.method, Method::Table);
                const double expected =
                    series != c.series.end()
                        ? AnomalyTable[series->second][row]
                        : design::ComputeIntensity(District(c.district), P,
                                                   static_cast<double>(row + 1), Method::Single)
                              ->value;
                // Equality is exact: tabulated entries are taken unchanged and computed cells must
                // equal ComputeIntensity's value to the bit.
                ASSERT_EQ(cell.value, expected) << "P=" << P << " t=" << row + 1;
                ASSERT_EQ(cell.text, PlainIntensityText(expected));
            }
        }
    }
}

TEST(BuildTable, GeneralOnlyDistrictsGetTheTwelvePeriodsThroughTheGeneralFormula)
{
    const auto table = design::BuildTable(District("番禺区"), Method::Auto);
    ASSERT_TRUE(table) << table.message();
    ASSERT_EQ(table->columns.size(), 12u);
    EXPECT_EQ(table->columns.front().label, "0.25 年");
    EXPECT_EQ(table->columns.back().label, "100 年");
    for (const design::TableCell &cell : table->cells)
        EXPECT_EQ(cell.method, Method::General);
    EXPECT_EQ(design::TableTitle(*table), "番禺区暴雨强度计算表（升/秒·公顷，总公式）");
}

// Across rows, a whole-minute duration at P = 2 takes the lookup while 5.5 minutes takes the
// single-period formula. Across columns, 2.5 years takes the interval formula at both durations
// and 150 years the general formula.
TEST(BuildTable, AutoPicksPerCell)
{
    const std::vector<double> periods = {2, 2.5, 150};
    const std::vector<double> durations = {5, 5.5};
    const auto table = design::BuildTable(District("越秀区"), Method::Auto, periods, durations);
    ASSERT_TRUE(table) << table.message();
    const Method expected[2][3] = {{Method::Table, Method::Interval, Method::General},
                                   {Method::Single, Method::Interval, Method::General}};
    for (std::size_t row = 0; row < 2; ++row)
        for (std::size_t col = 0; col < 3; ++col)
            EXPECT_EQ(table->cell(row, col).method, expected[row][col]) << row << "," << col;
    EXPECT_EQ(table->columns[ColumnOf(*table, 2.5)].label, "2.5 年");
    EXPECT_EQ(design::TableTitle(*table),
              "越秀区暴雨强度计算表（升/秒·公顷，自动：各格取最精确的来源）");
}

TEST(BuildTable, TitleAndSourceSayWhatTheValuesRestOn)
{
    const auto published = design::BuildTable(District("越秀区"), Method::Auto);
    EXPECT_EQ(design::TableTitle(*published),
              "越秀区暴雨强度计算表（升/秒·公顷，按公布计算图表取值）");
    EXPECT_NE(design::TableSource(*published).find("穗水〔2011〕214号"), std::string::npos);
    EXPECT_EQ(design::TableSource(*published).find("穗水规字〔2018〕5号"), std::string::npos);
    // The central group's first interval has its n corrected by the 2018 document.
    const std::vector<double> firstInterval = {0.6};
    const auto corrected = design::BuildTable(District("越秀区"), Method::Interval, firstInterval);
    ASSERT_TRUE(corrected) << corrected.message();
    EXPECT_NE(design::TableSource(*corrected).find("穗水规字〔2018〕5号"), std::string::npos);
    const auto huadu = design::BuildTable(District("花都区"), Method::Auto);
    EXPECT_NE(design::TableSource(*huadu).find("穗水规划〔2014〕38 号"), std::string::npos);
}

// Three refusals: the single-period formula with a period it lacks (2.5), the lookup with a
// fractional minute, and 101 × 10 000 = 1 010 000 cells, which must name the size limit.
TEST(BuildTable, RefusesCellsOutsideAnExplicitMethodAndOversizedTables)
{
    const std::vector<double> notFixed = {2, 2.5};
    const auto single = design::BuildTable(District("越秀区"), Method::Single, notFixed);
    ASSERT_FALSE(single);
    EXPECT_EQ(single.message().rfind("重现期 P", 0), 0u) << single.message();

    const std::vector<double> fractional = {5, 5.5};
    const auto table = design::BuildTable(District("越秀区"), Method::Table, {}, fractional);
    ASSERT_FALSE(table);
    EXPECT_EQ(table.message().rfind("降雨历时 t", 0), 0u) << table.message();

    const std::vector<double> manyPeriods(101, 2.0);
    const std::vector<double> manyDurations(10000, 5.0);
    const auto huge =
        design::BuildTable(District("越秀区"), Method::Auto, manyPeriods, manyDurations);
    ASSERT_FALSE(huge);
    EXPECT_NE(huge.message().find("上限"), std::string::npos) << huge.message();
}

} // namespace
