/*
 * Builds a district's intensity calculation table and the lines written around it. BuildTable
 * fills a Table row by row, one ComputeIntensity call per cell, and marks a column as tabulated
 * while it fills. The text helpers then read the finished Table: the title from the cells'
 * methods, the source sentence from the columns' periods and Interval cells, and the footnotes and
 * extrapolation note from the columns and durations. Cells are stored row-major, so they must be
 * pushed with durations in the outer loop and columns in the inner loop.
 */
#include "table.h"

#include "interval_formula.h"
#include "numeric_text.h"
#include "sources.h"

#include <algorithm>
#include <iterator>

namespace tavrelon::design {
namespace {

// A table beyond this many cells is a typing slip, not a report.
constexpr std::size_t MaxTableCells = 1'000'000;

// True on a table with no cells, since all_of over an empty range is true; TableTitle therefore
// checks for emptiness first.
bool AllCells(const Table &table, Method method)
{
    return std::all_of(table.cells.begin(), table.cells.end(),
                       [&](const TableCell &cell) { return cell.method == method; });
}

// "150、200 年", or past a few "201、202 … 400 分钟（共 200 个）": a table
// may have any number of rows beyond 200 minutes.
std::string ValuesText(const std::vector<double> &values, std::string_view unit)
{
    // Up to five values are listed in full. Past that only the first two, an ellipsis, the last
    // and the count are written: six values 201…206 give "201、202 … 206 分钟（共 6 个）".
    constexpr std::size_t Listed = 5;
    std::string text;
    if (values.size() <= Listed) {
        for (std::size_t i = 0; i < values.size(); ++i)
            text += (i == 0 ? "" : "、") + NumberText(values[i]);
        return text + std::string(unit);
    }
    return NumberText(values[0]) + "、" + NumberText(values[1]) + " … " +
           NumberText(values.back()) + std::string(unit) + "（共 " +
           std::to_string(values.size()) + " 个）";
}

} // namespace

// Each whole minute from 1 to DurationChoiceCount, in ascending order.
std::vector<double> DefaultDurations()
{
    std::vector<double> durations;
    for (int minutes = 1; minutes <= DurationChoiceCount; ++minutes)
        durations.push_back(minutes);
    return durations;
}

std::vector<double> DefaultPeriods(const District &district)
{
    return FixedPeriodsOf(district);
}

Outcome<Table> BuildTable(const District &district, Method method, std::span<const double> periods,
                          std::span<const double> durations)
{
    // The method is kept as asked, even when cells end up with other methods.
    Table table{&district, method, {}, {}, {}};
    table.durations = durations.empty() ? DefaultDurations()
                                        : std::vector<double>(durations.begin(), durations.end());
    const std::vector<double> columns = periods.empty()
                                            ? DefaultPeriods(district)
                                            : std::vector<double>(periods.begin(), periods.end());
    // Checked before any cell is computed, so an oversized request costs nothing.
    if (table.durations.size() * columns.size() > MaxTableCells)
        return Failure{"表格：" + std::to_string(table.durations.size()) + " 行 × " +
                       std::to_string(columns.size()) + " 列超过上限 " +
                       std::to_string(MaxTableCells) + " 格，请减少重现期或降雨历时。"};
    // Every column starts untabulated; the cell loop below may set the flag.
    for (double P : columns)
        table.columns.push_back({P, PeriodLabel(P), false});
    table.cells.reserve(table.durations.size() * columns.size());
    for (double t : table.durations) {
        for (TableColumn &column : table.columns) {
            // Any failing cell aborts the whole table with that cell's failure; no partial table
            // is returned.
            auto intensity = ComputeIntensity(district, column.period, t, method);
            if (!intensity)
                return intensity.failure();
            // Once set, the flag stays set: one Table cell in a column whose period has a
            // tabulated series is enough to mark the column.
            if (intensity->method == Method::Table && HasTabulatedSeries(district, column.period))
                column.tabulated = true;
            // The text is moved because intensity is not read again.
            table.cells.push_back(
                {intensity->value, std::move(intensity->text), intensity->method});
        }
    }
    return table;
}

std::string TableTitle(const Table &table)
{
    std::string how;
    // Every cell from the tables gives the fixed phrase. One shared other method gives that
    // method's label. Mixed methods, or no cells at all, give the automatic phrase.
    if (!table.cells.empty() && AllCells(table, Method::Table))
        how = "按公布计算图表取值";
    else if (!table.cells.empty() && AllCells(table, table.cells.front().method))
        how = std::string(MethodLabel(table.cells.front().method));
    else
        how = "自动：各格取最精确的来源";
    return std::string(table.district->name) + "暴雨强度计算表（升/秒·公顷，" + how + "）";
}

std::string TableSource(const Table &table)
{
    const std::string source = "数据来源：" + std::string(DocumentOf(*table.district).title);
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        // A period with no interval position gets -1, which is left for IntervalNoteApplies to
        // judge.
        const Position interval = IntervalOfPeriod(table.columns[c].period).value_or(-1);
        if (!IntervalNoteApplies(table.district->chosen, interval))
            continue;
        // The correction clause is added at most once: the search returns at the first Interval
        // cell in any qualifying column.
        for (std::size_t r = 0; r < table.durations.size(); ++r)
            if (table.cell(r, c).method == Method::Interval)
                return source + "；参数 n 按" + std::string(CorrectionDocument.title) + "修正。";
    }
    return source + "。";
}

std::string TabulatedNote(const Table &table, const TableColumn &column)
{
    return "重现期 " + column.label + "一列为" + std::string(DocumentOf(*table.district).title) +
           "计算图表中的表列值，与单一重现期公式的计算值不同。";
}

std::string ColumnHeading(const TableColumn &column)
{
    return column.tabulated ? column.label + " " + std::string(TabulatedMark) : column.label;
}

std::string TabulatedFootnote(const Table &table, const TableColumn &column)
{
    return std::string(TabulatedMark) + " " + TabulatedNote(table, column);
}


std::string TableExtrapolationNote(const Table &table)
{
    std::vector<double> periods;
    for (const TableColumn &column : table.columns)
        if (IsExtrapolatedPeriod(column.period))
            periods.push_back(column.period);
    std::vector<double> durations;
    std::copy_if(table.durations.begin(), table.durations.end(), std::back_inserter(durations),
                 IsExtrapolatedDuration);
    // Empty when nothing is extrapolated, so a caller can skip the line.
    if (periods.empty() && durations.empty())
        return {};
    std::string note = "外推：";
    if (!periods.empty())
        note += "重现期 " + ValuesText(periods, " 年") + "超出公布的 " +
                NumberText(LongestPublishedPeriod) + " 年，";
    if (!durations.empty())
        note += "降雨历时 " + ValuesText(durations, " 分钟") + "超出公布的 " +
                NumberText(LongestPublishedDuration) + " 分钟，";
    // Beyond 100 years only the general formula gives a value.
    if (durations.empty())
        return note + "这些列由总公式外推，未经公布图表校核。";
    if (periods.empty())
        return note + "这些行由公式外推，未经公布图表校核。";
    return note + "这些列与行由公式外推，未经公布图表校核。";
}

} // namespace tavrelon::design
