#pragma once

#include "outcome.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The columns a batch reads, found by their header names in any order,
// English or Chinese, case and surrounding blanks ignored.
namespace tavrelon::batch {

enum class Column { District, Period, Duration, Method, Psi, Area };

struct ColumnInfo {
    Column column;
    std::array<std::string_view, 3> names; // accepted header names; "" ends the list
    std::string_view label;                // in messages: "重现期 P"
    bool required;
};

inline constexpr std::array<ColumnInfo, 6> Columns = {{
    {Column::District, {"district", "地区", ""}, "地区", true},
    {Column::Period, {"P", "重现期", ""}, "重现期 P", true},
    {Column::Duration, {"t", "降雨历时", "历时"}, "降雨历时 t", true},
    {Column::Method, {"method", "方法", ""}, "方法", false},
    {Column::Psi, {"psi", "径流系数", ""}, "径流系数 ψ", false},
    {Column::Area, {"area", "汇水面积", ""}, "汇水面积 F", false},
}};

const ColumnInfo &InfoOf(Column column);

// Where each column is in the header (counted from 0), and how many fields
// the header has.
struct ColumnMap {
    std::array<std::optional<std::size_t>, Columns.size()> at;
    std::size_t width = 0;
    bool chinese = false; // some column found by its Chinese name

    std::optional<std::size_t> operator[](Column column) const
    {
        return at[static_cast<std::size_t>(column)];
    }
};

// Refuses a header without a required column, with a column named twice,
// or with only one of psi and area; the message says which.
design::Outcome<ColumnMap> MapColumns(std::span<const std::string_view> header);

// Columns of another kind of table, found by the same rules, a unit in
// brackets after a name ignored ("管长（米）", "length (m)").
struct NamedColumn {
    std::array<std::string_view, 4> names; // "" ends the list
    std::string_view label;                // in messages
    bool required;
};

// Where each of columns is in the header, in the order of columns; refuses
// a header without a required column or with one named twice.
design::Outcome<std::vector<std::optional<std::size_t>>>
LocateColumns(std::span<const std::string_view> header, std::span<const NamedColumn> columns);

// Blanks around a field: ASCII spaces and tabs, and the full-width space.
std::string_view TrimBlanks(std::string_view text);

} // namespace tavrelon::batch
