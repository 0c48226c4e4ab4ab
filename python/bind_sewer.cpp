// design_pipes(): the storm sewer rule over a table of segments. The
// Python side turns the frame's cells into the texts a CSV would hold (so
// that ground levels and lengths keep their decimals) and builds the frame
// back; every number and sentence comes from the library.
#include "bindings.h"

#include "sewer.h"
#include "sewer_reader.h"
#include "sewer_writers.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;
using namespace pybind11::literals;

namespace tavrelon::python {
namespace {

std::string_view KeywordOf(design::SewerSetting setting)
{
    switch (setting) {
    case design::SewerSetting::District:
        return "district=";
    case design::SewerSetting::Period:
        return "period=";
    case design::SewerSetting::T1:
        return "t1=";
    case design::SewerSetting::Roughness:
        return "n=";
    case design::SewerSetting::MinVelocity:
        return "vmin=";
    case design::SewerSetting::MaxVelocity:
        return "vmax=";
    case design::SewerSetting::Cover:
        return "cover=";
    case design::SewerSetting::LeastDiameter:
        return "dmin=";
    case design::SewerSetting::LeastSlope:
        return "imin=";
    case design::SewerSetting::Diameters:
        return "diameters=";
    }
    return {};
}

constexpr double Missing = std::numeric_limits<double>::quiet_NaN();

// The numbers under design::SewerColumns, unrounded; NaN where a column holds
// text or the row was not designed.
std::vector<double> Numbers(const design::SewerRow &row)
{
    if (row.state != design::SewerState::Designed)
        return std::vector<double>(design::SewerColumns.size(), Missing);
    return {row.sumArea,
            row.sumRunoffArea,
            row.meanPsi,
            row.upstreamTime,
            row.duration,
            row.q.value,
            Missing, // 方法
            row.flow,
            row.diameter,
            static_cast<double>(row.slopeUnits) / 10, // ‰
            row.velocity,
            row.capacity,
            row.travelTime,
            row.fall,
            row.crownFrom,
            row.crownTo,
            row.invertFrom,
            row.invertTo,
            row.depthFrom,
            row.depthTo,
            Missing,  // 说明
            Missing}; // 错误
}

// A float column's cells as a CSV would hold them: the shortest decimals
// that read back as the same double, never an exponent (12.35 stays 12.35
// for the rule's exact ground slope); NaN, pandas' empty cell, as "".
void FloatCells(const py::array_t<double, py::array::forcecast> &column,
                std::vector<std::vector<std::string>> &rows)
{
    const auto values = column.unchecked<1>();
    std::array<char, 400> buffer;
    for (py::ssize_t r = 0; r < values.shape(0); ++r) {
        const double value = values(r);
        if (std::isnan(value)) {
            rows[r].emplace_back();
            continue;
        }
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed)
                             .ptr;
        rows[r].emplace_back(buffer.data(), end);
    }
}

// The rows' texts from the frame's columns: float arrays, int64 arrays, or
// lists of texts the Python side made.
std::vector<std::vector<std::string>> RowsOf(const py::list &columns, std::size_t count)
{
    std::vector<std::vector<std::string>> rows(count);
    for (const py::handle column : columns) {
        if (py::isinstance<py::array_t<double>>(column)) {
            FloatCells(column.cast<py::array_t<double, py::array::forcecast>>(), rows);
        } else if (py::isinstance<py::array_t<std::int64_t>>(column)) {
            const auto values = column.cast<py::array_t<std::int64_t>>().unchecked<1>();
            for (py::ssize_t r = 0; r < values.shape(0); ++r)
                rows[r].push_back(std::to_string(values(r)));
        } else {
            std::size_t r = 0;
            for (const py::handle cell : column)
                rows[r++].push_back(cell.cast<std::string>());
        }
    }
    return rows;
}

py::dict DesignPipes(const std::vector<std::string> &header, const py::list &columnCells,
                     std::size_t count, const std::optional<std::string> &district, double period,
                     double t1, double n, double vmin, double vmax, double cover, double dmin,
                     double imin, const std::optional<std::vector<double>> &diameters)
{
    design::SewerTable table;
    table.settings.period = period;
    table.settings.t1 = t1;
    table.settings.roughness = n;
    table.settings.minVelocity = vmin;
    table.settings.maxVelocity = vmax;
    table.settings.cover = cover;
    table.settings.leastDiameter = dmin;
    table.settings.leastSlope = imin;
    if (diameters)
        table.settings.diameters = *diameters;
    if (district) {
        const auto found = design::FindDistrict(*district);
        if (!found)
            throw py::value_error("district=：" + found.message());
        table.settings.district = *found;
    }
    if (const auto checked = design::CheckSewerSettings(table.settings, KeywordOf); !checked)
        throw py::value_error(checked.message());

    const std::vector<std::string_view> names(header.begin(), header.end());
    const auto columns = Take(batch::MapSewerColumns(names));
    if (!table.settings.district && !columns[batch::SewerColumn::District])
        throw py::value_error("district=：管段表没有“地区”列，要用 district= 给出地区。");
    table.header = header;
    table.rows = RowsOf(columnCells, count);
    const auto &rows = table.rows;
    table.segments.reserve(rows.size());
    std::vector<std::string_view> fields;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        fields.assign(rows[r].begin(), rows[r].end());
        // Named by the line the row has in a CSV with a header, as the
        // command line names it.
        table.segments.push_back(
            batch::ReadSegment(fields, columns, "第 " + std::to_string(r + 2) + " 行"));
    }
    table.design = design::DesignSewers(table.segments, table.settings);

    py::list numbers, texts, states, errors;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const design::SewerRow &row = table.design.rows[r];
        numbers.append(py::cast(Numbers(row)));
        const auto rowTexts = design::SewerRowTexts(row);
        texts.append(py::make_tuple(rowTexts[6], rowTexts[20]));
        states.append(row.state == design::SewerState::Designed  ? "designed"
                      : row.state == design::SewerState::Refused ? "refused"
                                                                 : "blocked");
        errors.append(writers::SewerRowError(table, r));
    }
    std::vector<std::string> computed(design::SewerColumns.begin(), design::SewerColumns.end());
    return py::dict("columns"_a = computed, "numbers"_a = numbers, "texts"_a = texts,
                    "states"_a = states, "errors"_a = errors,
                    "summary"_a = design::SewerSummary(table));
}

} // namespace

void BindSewer(py::module_ &module)
{
    module.def("_design_pipes", &DesignPipes, "header"_a, "columns"_a, "count"_a, "district"_a,
               "period"_a, "t1"_a, "n"_a, "vmin"_a, "vmax"_a, "cover"_a, "dmin"_a, "imin"_a,
               "diameters"_a);
}

} // namespace tavrelon::python
