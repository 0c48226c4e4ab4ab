// table(): a calculation table as numpy arrays, and as a DataFrame.
#include "bindings.h"

#include "table.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <optional>
#include <vector>

namespace py = pybind11;
using namespace pybind11::literals;

namespace tavrelon::python {
namespace {

// None and an explicitly empty list both reach BuildTable as the same empty vector, so the two
// cannot be told apart there.
std::vector<double> ListOrEmpty(const std::optional<std::vector<double>> &values)
{
    return values.value_or(std::vector<double>{});
}

// Converts the optional lists, then resolves the district and the method by name. Each lookup,
// like BuildTable's own failure, becomes a ValueError carrying the library's message.
design::Table MakeTable(const std::string &district,
                        const std::optional<std::vector<double>> &periods,
                        const std::optional<std::vector<double>> &durations,
                        const std::string &method)
{
    const std::vector<double> P = ListOrEmpty(periods);
    const std::vector<double> t = ListOrEmpty(durations);
    // DistrictNamed and MethodNamed are arguments of one call, so C++ leaves their order
    // unspecified. When both names are wrong, either error may be the one raised.
    return Take(design::BuildTable(DistrictNamed(district), MethodNamed(method), P, t));
}

// array_t built from a size and a pointer, with no base object, copies the durations. The returned
// array therefore does not alias the table.
py::array_t<double> Durations(const design::Table &table)
{
    return py::array_t<double>(static_cast<py::ssize_t>(table.durations.size()),
                               table.durations.data());
}

// One period per column, in the columns' order, matching the DataFrame's column index.
py::array_t<double> Periods(const design::Table &table)
{
    py::array_t<double> periods(static_cast<py::ssize_t>(table.columns.size()));
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        periods.mutable_at(c) = table.columns[c].period;
    return periods;
}

// Fills a C-order (rows, columns) array straight from the flat cells. This relies on cells being
// stored row by row with exactly durations × columns entries. With 3 durations and 2 periods,
// cells[0..1] form row t₀ and cells[2..3] form row t₁.
py::array_t<double> Values(const design::Table &table)
{
    py::array_t<double> values({table.durations.size(), table.columns.size()});
    double *out = values.mutable_data();
    for (std::size_t k = 0; k < table.cells.size(); ++k)
        out[k] = table.cells[k].value;
    return values;
}

// A 2-D str array of the table's shape, one text per cell.
template <class Text> py::array CellTexts(const design::Table &table, Text &&text)
{
    // Texts are gathered in cell order, the same row-major layout that Values assumes.
    std::vector<std::string> texts;
    texts.reserve(table.cells.size());
    for (const design::TableCell &cell : table.cells)
        texts.push_back(text(cell));
    // dtype "str" makes numpy store fixed-width Unicode strings rather than Python objects.
    const py::array array = py::module_::import("numpy").attr("array")(texts, "dtype"_a = "str");
    // The reshape to (rows, columns) mirrors Values, so texts[i, j] and values[i, j] describe the
    // same cell.
    return array.attr("reshape")(table.durations.size(), table.columns.size());
}

// Rows are labelled by t and columns by P. Periods are doubles, so the column labels are floats:
// .loc[5, 2.0] selects t = 5 and P = 2.
py::object ToPandas(const design::Table &table)
{
    const py::module_ pandas = ImportPandas("Table.to_pandas()");
    return pandas.attr("DataFrame")(
        Values(table), "index"_a = pandas.attr("Index")(Durations(table), "name"_a = "t"),
        "columns"_a = pandas.attr("Index")(Periods(table), "name"_a = "P"));
}

// Row and column counts come from durations and columns: a 3×3 table prints "3 行 × 3 列".
std::string Repr(const design::Table &table)
{
    return "<tavrelon.Table " + std::string(table.district->name) + "，" +
           std::to_string(table.durations.size()) + " 行 × " +
           std::to_string(table.columns.size()) + " 列，" +
           std::string(design::MethodName(table.method)) + ">";
}

constexpr const char *TableDoc =
    R"(暴雨强度计算表：行为降雨历时 t（分钟），列为重现期 P（年），值为 q（升/秒·公顷）。
A calculation table of one district, as ``tavrelon-cli table`` writes it:
rows are durations t (minutes), columns return periods P (years), cells q
in L/(s·ha) (升/秒·公顷).

periods: years; None for the district's fixed periods.
durations: minutes; None for 1, 2, ... 200.
method: as in intensity(); "auto" lets each cell pick its own source.
Raises ValueError with the library's message for the first cell outside
its method's domain.

>>> t = tavrelon.table("越秀区", periods=[2, 5, 10], durations=[5, 10, 30])
>>> t.values.shape
(3, 3)
>>> t.to_pandas().loc[5, 2.0]
)";

} // namespace

void BindTable(py::module_ &module)
{
    py::class_<design::Table>(module, "Table",
                              "计算表（由 table() 得到）/ A calculation table, made by table().")
        .def_property_readonly(
            "district", [](const design::Table &t) { return std::string(t.district->name); },
            "地区名 / the district's name, \"越秀区\"")
        .def_property_readonly(
            "method",
            [](const design::Table &t) { return std::string(design::MethodName(t.method)); },
            "所选方法 / the method asked for; \"auto\" when each cell picked its own")
        .def_property_readonly("durations", &Durations, "行：降雨历时 t（分钟）/ rows, minutes")
        .def_property_readonly("periods", &Periods, "列：重现期 P（年）/ columns, years")
        .def_property_readonly(
            "labels",
            [](const design::Table &t) {
                // Copies each column's label into a list, in column order.
                std::vector<std::string> labels;
                for (const design::TableColumn &column : t.columns)
                    labels.push_back(column.label);
                return labels;
            },
            "列标题 / column labels, \"1 年\"")
        .def_property_readonly("values", &Values,
                               "q（升/秒·公顷），形状 (行, 列) / q in L/(s·ha), (rows, columns)")
        .def_property_readonly(
            "texts",
            [](const design::Table &t) {
                // The per-cell text strings, shaped like values.
                return CellTexts(t, [](const design::TableCell &cell) { return cell.text; });
            },
            "三位小数文本 / the three-decimal texts, as the CSV holds them")
        .def_property_readonly(
            "methods",
            [](const design::Table &t) {
                // Each cell's method name, so with "auto" one can see which source every cell
                // used.
                return CellTexts(t, [](const design::TableCell &cell) {
                    return std::string(design::MethodName(cell.method));
                });
            },
            "各格所用方法 / the method of each cell")
        .def_property_readonly("title", &design::TableTitle, "标题行 / the title line")
        .def_property_readonly("source", &design::TableSource, "出处 / what the values rest on")
        .def_property_readonly("extrapolation", &design::TableExtrapolationNote,
                               "表下的外推说明，范围之内为空 / the line on periods beyond 100 "
                               "years and durations beyond 200 minutes, else empty")
        .def("to_pandas", &ToPandas,
             "DataFrame：索引 t（分钟），列 P（年），值 q（升/秒·公顷）。\n"
             "A DataFrame of values: index t (minutes), columns P (years).\n\n"
             ">>> tavrelon.table(\"越秀区\").to_pandas()[2.0].head()")
        .def("__repr__", &Repr);
    // periods and durations default to None, which MakeTable turns into empty vectors; method
    // defaults to "auto".
    module.def("table", &MakeTable, TableDoc, "district"_a, "periods"_a = py::none(),
               "durations"_a = py::none(), "method"_a = "auto");
}

} // namespace tavrelon::python
