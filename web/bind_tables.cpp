// The library's calls for the page's tab 计算图表 and 公式与图表对照: the intensity table, its
// curves and the comparison of the published series with the formula. Nothing is decided here:
// arguments converted, the library called, what it gives converted back.
#include "bind_values.h"

#include "comparison.h"
#include "number_list.h"
#include "numeric_text.h"
#include "product.h"
#include "series_styles.h"
#include "table.h"
#include "text_writers.h"

#include <emscripten/bind.h>

#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

using emscripten::val;
using namespace tavrelon;
using web::TextArray;

// { failure: { message, field } } for a refusal; the field by the library's
// own name ("地区", "历时起点" …) so the page finds the input it concerns.
val FailureObject(const design::Failure &failure)
{
    val object = val::object();
    val refused = val::object();
    refused.set("message", failure.message);
    refused.set("field", std::string(design::FieldLabel(failure.field)));
    object.set("failure", refused);
    return object;
}

std::vector<double> Numbers(const val &array)
{
    return emscripten::convertJSArrayToNumberVector<double>(array);
}

val NumberArray(const std::vector<double> &values)
{
    return val::global("Float64Array")
        .new_(emscripten::typed_memory_view(values.size(), values.data()))
        .call<val>("slice");
}

val ValuesObject(const design::Outcome<std::vector<double>> &values)
{
    if (!values)
        return FailureObject(values.failure());
    val object = val::object();
    object.set("values", NumberArray(*values));
    return object;
}

const design::District &DistrictAt(int index)
{
    return design::Districts[static_cast<std::size_t>(index)];
}

val DistrictNames()
{
    std::vector<std::string_view> names;
    for (const design::District &district : design::Districts)
        names.push_back(district.name);
    return TextArray(names);
}

// [{ name: "auto", label: "自动" }, …]: 自动, then the district's own methods.
val DistrictMethodsBinding(int district)
{
    std::vector<design::Method> methods{design::Method::Auto};
    for (const design::Method method : design::MethodsOf(DistrictAt(district)))
        methods.push_back(method);
    val array = val::array();
    for (const design::Method method : methods) {
        val entry = val::object();
        entry.set("name", std::string(design::MethodName(method)));
        entry.set("label", std::string(design::MethodLabel(method)));
        array.call<void>("push", entry);
    }
    return array;
}

// [{ period, label }]: the district's group's fixed periods.
val FixedPeriodsBinding(int district)
{
    val array = val::array();
    for (const double period : design::DefaultPeriods(DistrictAt(district))) {
        val entry = val::object();
        entry.set("period", period);
        entry.set("label", design::PeriodLabel(period));
        array.call<void>("push", entry);
    }
    return array;
}

val ChosenPeriodsBinding(const val &ticked, const std::string &typed)
{
    return ValuesObject(design::ChosenPeriods(Numbers(ticked), typed));
}

val TypedDurationsBinding(const std::string &from, const std::string &to, const std::string &step)
{
    return ValuesObject(design::TypedDurationRange(from, to, step));
}

// { table } or { failure }; the table is the library's, to be deleted.
val BuildTableBinding(int district, const std::string &method, const val &periods,
                      const val &durations)
{
    const auto chosen = design::ParseMethod(method);
    if (!chosen)
        return FailureObject(chosen.failure());
    auto table =
        design::BuildTable(DistrictAt(district), *chosen, Numbers(periods), Numbers(durations));
    if (!table)
        return FailureObject(table.failure());
    val object = val::object();
    object.set("table", val(std::move(*table)));
    return object;
}

std::string TitleOf(const design::Table &table)
{
    return design::TableTitle(table);
}
std::string SourceOf(const design::Table &table)
{
    return design::TableSource(table);
}
// The one line under a table beyond the published range, else "".
std::string ExtrapolationOf(const design::Table &table)
{
    return design::TableExtrapolationNote(table);
}
std::string DistrictOf(const design::Table &table)
{
    return std::string(table.district->name);
}

// [{ period, label, heading, tabulated, note, footnote, extrapolation }]:
// the column's heading (marked where tabulated), the library's sentences on
// a tabulated column and on a period beyond the published ones, else empty.
val ColumnsOf(const design::Table &table)
{
    val array = val::array();
    for (const design::TableColumn &column : table.columns) {
        val entry = val::object();
        entry.set("period", column.period);
        entry.set("label", column.label);
        entry.set("heading", design::ColumnHeading(column));
        entry.set("tabulated", column.tabulated);
        entry.set("note", column.tabulated ? design::TabulatedNote(table, column) : std::string());
        entry.set("footnote",
                  column.tabulated ? design::TabulatedFootnote(table, column) : std::string());
        entry.set("extrapolation", design::IsExtrapolatedPeriod(column.period)
                                       ? design::ExtrapolationNote(column.period)
                                       : std::string());
        array.call<void>("push", entry);
    }
    return array;
}

val DurationsOf(const design::Table &table)
{
    return NumberArray(table.durations);
}

val DurationTextsOf(const design::Table &table)
{
    std::vector<std::string> texts;
    texts.reserve(table.durations.size());
    for (const double t : table.durations)
        texts.push_back(writers::NumberCell(t));
    return TextArray(texts);
}

// Row by row, as the table holds them.
val CellTextsOf(const design::Table &table)
{
    val array = val::array();
    for (const design::TableCell &cell : table.cells)
        array.call<void>("push", cell.text);
    return array;
}

// The double nearest to each shown text, as the workbook holds it, so that
// "0.000" shows the program's digits whatever rule made them.
val ShownValuesOf(const design::Table &table)
{
    std::vector<double> values;
    values.reserve(table.cells.size());
    for (const design::TableCell &cell : table.cells)
        values.push_back(ParseNumber(cell.text));
    return NumberArray(values);
}

val CellValuesOf(const design::Table &table)
{
    std::vector<double> values;
    values.reserve(table.cells.size());
    for (const design::TableCell &cell : table.cells)
        values.push_back(cell.value);
    return NumberArray(values);
}

// What tavrelon-cli table writes for this table, byte for byte. The CSV's
// byte order mark is the page's to add: a JavaScript string made from
// UTF-8 loses it.
std::string TableText(const design::Table &table, writers::Format format)
{
    const auto product = writers::Produce(writers::TablesArtifact{{&table, 1}}, format, {}, {});
    return product ? std::get<std::string>(*product) : std::string();
}

std::string TableCsvBinding(const design::Table &table)
{
    return TableText(table, writers::Format::Csv);
}

std::string TableMarkdownBinding(const design::Table &table)
{
    return TableText(table, writers::Format::Markdown);
}

// The marker kinds by the names ECharts gives its symbols; a cross has none,
// so the page draws it as a path.
constexpr std::array<std::string_view, 6> MarkerNames = {"none",     "circle",  "rect",
                                                         "triangle", "diamond", "cross"};

std::string ColourText(std::uint32_t colour)
{
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "#%06x", static_cast<unsigned>(colour & 0xffffffu));
    return text.data();
}

// { colour: "#0072b2", dash: [line widths], marker: "triangle" }: the style
// at this place in the sequence.
val SeriesStyleBinding(std::size_t index)
{
    const charts::style::SeriesStyle look = charts::style::StyleOf(index);
    const auto dash = charts::style::DashPattern(look.dash);
    val entry = val::object();
    entry.set("colour", ColourText(look.colour));
    entry.set("dash", NumberArray({dash.begin(), dash.end()}));
    entry.set("marker", std::string(MarkerNames[static_cast<std::size_t>(look.marker)]));
    return entry;
}

// One style per period, as the desktop's curves draw them.
val PeriodStylesBinding(const val &periods)
{
    val array = val::array();
    for (const std::size_t index : charts::style::PeriodStyles(Numbers(periods)))
        array.call<void>("push", SeriesStyleBinding(index));
    return array;
}

val SeriesLabels()
{
    std::vector<std::string> labels;
    for (const design::PublishedSeries &series : design::DifferingSeries)
        labels.push_back(design::SeriesLabel(series));
    return TextArray(labels);
}

// { title, largest, largestRow, source, headings, csv, rows: [{ duration,
// published, formula, difference, percent, texts: [as headings] }] } or
// { failure }.
val CompareBinding(int series)
{
    const design::PublishedSeries &chosen = design::DifferingSeries[static_cast<std::size_t>(series)];
    const auto comparison = design::CompareWithFormula(chosen);
    if (!comparison)
        return FailureObject(comparison.failure());
    val object = val::object();
    object.set("title", design::ComparisonTitle(chosen));
    object.set("largest", design::LargestDifference(*comparison));
    object.set("largestRow", comparison->largest);
    object.set("source", design::ComparisonSource(*comparison));
    object.set("headings", TextArray(design::ComparisonHeadings));
    object.set("csv", writers::ComparisonCsv(*comparison));
    val rows = val::array();
    for (const design::ComparisonRow &row : comparison->rows) {
        val entry = val::object();
        entry.set("duration", row.duration);
        entry.set("difference", row.difference);
        entry.set("percent", row.percent);
        entry.set("published", row.published.value);
        entry.set("formula", row.formula.value);
        const std::string texts[] = {writers::NumberCell(row.duration), row.published.text,
                                     row.formula.text, row.differenceText, row.percentText};
        entry.set("texts", TextArray(texts));
        rows.call<void>("push", entry);
    }
    object.set("rows", rows);
    return object;
}

} // namespace

EMSCRIPTEN_BINDINGS(tavrelon_tables)
{
    using namespace emscripten;

    function("tableDistricts", &DistrictNames);
    function("districtMethods", &DistrictMethodsBinding);
    function("fixedPeriods", &FixedPeriodsBinding);
    function("chosenPeriods", &ChosenPeriodsBinding);
    function("typedDurations", &TypedDurationsBinding);
    function("buildTable", &BuildTableBinding);
    class_<design::Table>("CalculationTable")
        .function("title", &TitleOf)
        .function("source", &SourceOf)
        .function("extrapolation", &ExtrapolationOf)
        .function("district", &DistrictOf)
        .function("columns", &ColumnsOf)
        .function("durations", &DurationsOf)
        .function("durationTexts", &DurationTextsOf)
        .function("cellTexts", &CellTextsOf)
        .function("cellValues", &CellValuesOf)
        .function("shownValues", &ShownValuesOf)
        .function("csv", &TableCsvBinding)
        .function("markdown", &TableMarkdownBinding);

    constant("tableDurationHeading", std::string(design::TableDurationHeading));

    function("seriesStyle", &SeriesStyleBinding);
    function("periodStyles", &PeriodStylesBinding);
    constant("seriesLineWidth", charts::style::LineWidth);
    constant("seriesMarkerSize", charts::style::MarkerSize);

    function("differingSeries", &SeriesLabels);
    function("compareWithFormula", &CompareBinding);
}
