#pragma once

#include "intensity.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// A calculation table of one district: rows are durations, columns return
// periods, as the published calculation tables lay them out.
namespace tavrelon::design {

struct TableColumn {
    double period;     // years
    std::string label; // "1 年"
    bool tabulated;    // some cell comes from the published anomaly series
};

struct TableCell {
    double value;     // 升/秒·公顷
    std::string text; // three decimals
    Method method;    // the method that gave it
};

struct Table {
    const District *district;
    Method method;                 // as asked; Auto when each cell picked its own
    std::vector<double> durations; // minutes, one per row
    std::vector<TableColumn> columns;
    std::vector<TableCell> cells; // row by row: cells[row * columns.size() + column]

    const TableCell &cell(std::size_t row, std::size_t column) const
    {
        return cells[row * columns.size() + column];
    }
};

// 1, 2, ... 200 minutes: the published layout.
std::vector<double> DefaultDurations();

// The group's fixed periods; the general-formula districts get all twelve.
std::vector<double> DefaultPeriods(const District &district);

// Fails with the first cell's message when a cell is outside the method's
// domain. Empty lists take the defaults.
Outcome<Table> BuildTable(const District &district, Method method,
                          std::span<const double> periods = {},
                          std::span<const double> durations = {});

// A title line: "越秀区暴雨强度计算表（升/秒·公顷，按公布计算图表取值）".
std::string TableTitle(const Table &table);

// What the values of a table rest on: the documents named, one sentence.
std::string TableSource(const Table &table);

// The note on a tabulated column: where its values come from.
std::string TabulatedNote(const Table &table, const TableColumn &column);

// The heading of a table's first column, wherever a table is written or shown.
inline constexpr std::string_view TableDurationHeading = "历时（分钟）";

// The one mark of a tabulated column, after its label and before its note,
// wherever a table is written or shown.
inline constexpr std::string_view TabulatedMark = "※";

// A column's heading: "10 年 ※" when tabulated, the label alone otherwise.
std::string ColumnHeading(const TableColumn &column);

// The footnote under a table for a tabulated column: "※ " and its note.
std::string TabulatedFootnote(const Table &table, const TableColumn &column);

// The one line under a table whose periods or durations go beyond the
// published range, naming them, wherever a table is written or shown: ""
// when every column and row is within it. "外推：重现期 150 年超出公布的
// 100 年，…"
std::string TableExtrapolationNote(const Table &table);

} // namespace tavrelon::design
